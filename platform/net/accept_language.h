#pragma once
// The Accept-Language header a phone's HTTP stack sends with every request.

#include <string>
#include <vector>

#include "platform/net/http_response.h"

namespace platform {

// The user's preferred languages, most preferred first, each later one a tenth less wanted
// ("zh-Hans, en;q=0.9"), down to 0.1 at the least.
std::string acceptLanguageHeader(const std::vector<std::string>& preferredLanguages);

// Names the user's languages in headers that name none. Called on the thread that sends the
// request, before it leaves for the network thread: the languages live in the user's defaults,
// which belong to the application's threads, not to the transfer's.
void nameUserLanguages(HttpHeaders& headers);

}  // namespace platform
