#pragma once
// The Accept-Language header a phone's HTTP stack sends with every request.

#include <string>
#include <vector>

namespace platform {

// The user's preferred languages, most preferred first, each later one a tenth less wanted
// ("zh-Hans, en;q=0.9"), down to 0.1 at the least.
std::string acceptLanguageHeader(const std::vector<std::string>& preferredLanguages);

}  // namespace platform
