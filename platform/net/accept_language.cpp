#include "platform/net/accept_language.h"

#include <algorithm>

#include "platform/foundation/languages.h"

namespace platform {

std::string acceptLanguageHeader(const std::vector<std::string>& preferredLanguages) {
  constexpr int kLeastTenths = 1;
  std::string header;
  int tenths = 10;
  for (const std::string& language : preferredLanguages) {
    if (!header.empty()) header += ", ";
    header += language;
    if (tenths < 10) header += ";q=0." + std::to_string(tenths);
    tenths = std::max(kLeastTenths, tenths - 1);
  }
  return header;
}

void nameUserLanguages(HttpHeaders& headers) {
  if (!headers.contains("Accept-Language")) headers.set("Accept-Language", acceptLanguageHeader(Languages::preferred()));
}

}  // namespace platform
