/*
 * Builds a mailto URL from an address, a subject and a body and passes it to the shared URL
 * opener.
 */
#include "common/foundation/mail_functions.h"

#include <string>

#include "common/foundation/percent_escapes.h"
#include "platform/foundation/text_codec.h"
#include "platform/ui/url_opener.h"

namespace {

std::string escaped(std::string_view text) {
  // Text for which escaping gives no result becomes empty, so the URL is still built from the
  // other parts.
  return percent_escapes::escape(text, "", platform::text_codec::kUtf8).value_or(std::string());
}

}  // namespace

void OpenMailtoURL(std::string_view address, std::string_view subject, std::string_view body) {
  std::string url = "mailto:" + std::string(address) + "?subject=" + escaped(subject) + "&body=" + escaped(body);
  platform::UrlOpener::shared().openURL(url);
}
