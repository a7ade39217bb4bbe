/*
 * Decides by the scheme alone whether a link may be opened. The wider rule is built on the
 * narrower one, so a scheme added for web or store links becomes openable too.
 */
#include "common/foundation/server_links.h"

#include <string>

#include "platform/ui/url_opener.h"

namespace server_links {

bool isWebOrStoreLink(std::string_view url) {
  const std::string scheme = platform::urlScheme(url);
  return scheme == "http" || scheme == "https" || scheme == "itms" || scheme == "itms-apps";
}

bool isOpenableServerLink(std::string_view url) {
  return isWebOrStoreLink(url) || platform::urlScheme(url) == kOwnUrlScheme;
}

}  // namespace server_links
