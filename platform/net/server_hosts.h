#pragma once
// The maker's server hosts are settings: a name ("api", "weather"...) stands for a base URL. The
// application fills them from its information file at launch; the environment
// (BATTERYCARE_SERVER_<NAME>=URL) overrides that, and the command line (--server NAME=URL) overrides
// both, so the application can be pointed at a test server. Names ignore case.
//
// A URL built for a name that has no host is a marker on the reserved ".invalid" domain; the HTTP
// client fails a request to it at once, as having no connection, without touching the network.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {

class ServerHosts {
 public:
  static ServerHosts& shared();

  void set(std::string_view name, std::string baseUrl);
  std::optional<std::string> baseUrl(std::string_view name) const;
  // Every text entry of the dictionary becomes a host (name -> base URL).
  void setFromDictionary(const Dictionary& hosts);
  // Reads every "BATTERYCARE_SERVER_<NAME>=URL" of a null-terminated environment block.
  void applyEnvironment(const char* const* environment);
  // Reads "--server NAME=URL" and "--server=NAME=URL"; other arguments are left alone.
  void applyCommandLine(const std::vector<std::string>& arguments);

  // The base URL of the name joined with the path (one "/" between them), or the unset marker.
  std::string url(std::string_view name, std::string_view path) const;
  // Whether the URL's host is on the ".invalid" domain, as every unset marker is.
  static bool isUnsetHostUrl(std::string_view url);
  // Whether the URL has the scheme, host and port of one of the hosts' base URLs (the default
  // port of http and https counts as given). Pages of these origins are the maker's own.
  bool isConfiguredOrigin(std::string_view url) const;

 private:
  ServerHosts() = default;
  void setAssignment(std::string_view assignment);

  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> hosts_;
};

}  // namespace platform
