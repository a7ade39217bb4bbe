#pragma once
// The one rule for links that come from outside (server answers, pushes, web pages) and are about
// to be opened: only web links, the store's links and the application's own scheme may reach the
// system opener. Every other scheme ("file:", "javascript:", another application's) is refused, so
// a hostile answer cannot make the application open local files or run script.

#include <string_view>

namespace server_links {

// The application's own URL scheme, which its pushes and pages use to reach its screens.
inline constexpr std::string_view kOwnUrlScheme = "corvane";

// Whether a link from outside may be opened: http, https, itms, itms-apps or the own scheme, in
// any case. Logs nothing; callers log what they drop, with their own context.
bool isOpenableServerLink(std::string_view url);

// The same rule without the own scheme: web and store links only, for links that leave the
// application (a download button, an update alert).
bool isWebOrStoreLink(std::string_view url);

}  // namespace server_links
