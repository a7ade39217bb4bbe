/*
 * Cuts a server marker into host name and path and leaves building the URL to the host table.
 */
#include "shell/context/server_url.h"

#include "platform/net/server_hosts.h"

std::string resolveServerUrl(std::string_view url) {
  constexpr std::string_view kPrefix = "$(server:";
  if (!url.starts_with(kPrefix)) return std::string(url);
  std::size_t close = url.find(')', kPrefix.size());
  if (close == std::string_view::npos) return std::string(url);
  std::string_view name = url.substr(kPrefix.size(), close - kPrefix.size());
  // For "$(server:config)/a" the name is "config" and the path "/a", slash included.
  std::string_view path = url.substr(close + 1);
  return platform::ServerHosts::shared().url(name, path);
}
