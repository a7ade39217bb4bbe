#include "platform/foundation/loggable_url.h"

#include <array>

#include "platform/foundation/ascii.h"

namespace platform {

namespace {

// The links of these schemes have no authority, so no user part: the address after "mailto:" is
// its path. Any other text with an "@" before its path is read as carrying a user part, with or
// without a scheme ("user:secret@host/path" too), so that no password reaches the log.
bool hasNoAuthority(std::string_view url) {
  constexpr std::array<std::string_view, 3> kSchemes = {"mailto", "tel", "sms"};
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string scheme = asciiLowercase(url.substr(0, colon));
  for (std::string_view known : kSchemes) {
    if (scheme == known) return true;
  }
  return false;
}

}  // namespace

std::string loggableUrl(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (hasNoAuthority(url)) return std::string(url);
  const std::size_t schemeEnd = url.find("://");
  const std::size_t authorityStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t pathStart = url.find('/', authorityStart);
  const std::size_t userEnd = url.substr(0, pathStart).rfind('@');
  if (userEnd == std::string_view::npos || userEnd < authorityStart) return std::string(url);
  return std::string(url.substr(0, authorityStart)) + std::string(url.substr(userEnd + 1));
}

}  // namespace platform
