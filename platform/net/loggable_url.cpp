/*
 * Cuts an address down to its scheme, host, port and path, dropping the query, the fragment and
 * any user name or password.
 */
#include "platform/net/loggable_url.h"

namespace platform {

std::string loggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t schemeEnd = url.find("://");
  const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t pathStart = url.find('/', authorityStart);
  const std::size_t userEnd = url.substr(0, pathStart).rfind('@');
  if (userEnd == std::string_view::npos || userEnd < authorityStart) return std::string(url);
  return std::string(url.substr(0, authorityStart)) + std::string(url.substr(userEnd + 1));
}

}  // namespace platform
