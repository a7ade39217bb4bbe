#pragma once
// What of an address may go into the log. Queries carry the push token, the advertising and device
// identifiers and login codes, and a user part carries a password, so only the scheme, host, port
// and path are kept: "https://h.example:8080/a/b?token=x#f" gives "https://h.example:8080/a/b".

#include <string>
#include <string_view>

namespace platform {

std::string loggableUrl(std::string_view url);

}  // namespace platform
