#pragma once
// URLs of the maker's servers as the information file writes them: "$(server:config)/path" names
// the host by its setting (platform::ServerHosts), so the file holds no host of its own and a
// program pointed at another server needs no other file. A host without a setting gives the unset
// marker, which fails at once as "no connection".

#include <string>
#include <string_view>

// The URL with a leading "$(server:NAME)" replaced by the base URL of that host; any other text as
// it is.
std::string resolveServerUrl(std::string_view url);
