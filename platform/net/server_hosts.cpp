#include "platform/net/server_hosts.h"

#include "platform/foundation/ascii.h"
#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

constexpr std::string_view kEnvironmentPrefix = "BATTERYCARE_SERVER_";
constexpr std::string_view kOption = "--server";

// The host part of "scheme://host[:port][/...]"; empty when the text has no "://".
std::string_view hostOf(std::string_view url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  std::size_t at = rest.rfind('@');
  if (at != std::string_view::npos) rest.remove_prefix(at + 1);
  return rest.substr(0, rest.find(':'));
}

// "scheme://host:port" in lower case, with the default port of http and https written out; empty
// when the text has no "://" or no host.
std::string originOf(std::string_view url) {
  std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme == 0) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return {};  // credentials hide the real host
  std::string_view host = rest.substr(0, rest.find(':'));
  if (host.empty()) return {};
  std::string schemeName = asciiLowercase(url.substr(0, scheme));
  std::string port;
  if (std::size_t colon = rest.find(':'); colon != std::string_view::npos) port = std::string(rest.substr(colon + 1));
  if (port.empty()) port = schemeName == "https" ? "443" : schemeName == "http" ? "80" : "";
  return schemeName + "://" + asciiLowercase(host) + ":" + port;
}

}  // namespace

ServerHosts& ServerHosts::shared() {
  static ServerHosts* hosts = [] {
    auto* created = new ServerHosts();
    registerReset("net.ServerHosts", [created] {
      std::lock_guard lock(created->mutex_);
      created->hosts_.clear();
    });
    return created;
  }();
  return *hosts;
}

void ServerHosts::set(std::string_view name, std::string baseUrl) {
  std::lock_guard lock(mutex_);
  hosts_[asciiLowercase(name)] = std::move(baseUrl);
}

std::optional<std::string> ServerHosts::baseUrl(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = hosts_.find(asciiLowercase(name));
  if (it == hosts_.end()) return std::nullopt;
  return it->second;
}

void ServerHosts::setFromDictionary(const Dictionary& hosts) {
  for (const auto& [name, value] : hosts) {
    if (value.isText()) set(name, value.text());
  }
}

void ServerHosts::setAssignment(std::string_view assignment) {
  std::size_t equals = assignment.find('=');
  if (equals == 0 || equals == std::string_view::npos) return;
  set(assignment.substr(0, equals), std::string(assignment.substr(equals + 1)));
}

void ServerHosts::applyEnvironment(const char* const* environment) {
  for (; environment && *environment; ++environment) {
    std::string_view entry = *environment;
    if (entry.starts_with(kEnvironmentPrefix)) setAssignment(entry.substr(kEnvironmentPrefix.size()));
  }
}

void ServerHosts::applyCommandLine(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == kOption && i + 1 < arguments.size()) {
      setAssignment(arguments[++i]);
    } else if (argument.starts_with(kOption) && argument.size() > kOption.size() && argument[kOption.size()] == '=') {
      setAssignment(argument.substr(kOption.size() + 1));
    }
  }
}

std::string ServerHosts::url(std::string_view name, std::string_view path) const {
  std::optional<std::string> base = baseUrl(name);
  if (!base) return "http://" + asciiLowercase(name) + ".unset-host.invalid" + std::string(path);
  if (!base->empty() && base->back() == '/' && path.starts_with('/')) path.remove_prefix(1);
  bool needsSlash = (base->empty() || base->back() != '/') && !path.empty() && path.front() != '/' && path.front() != '?';
  return *base + (needsSlash ? "/" : "") + std::string(path);
}

bool ServerHosts::isConfiguredOrigin(std::string_view url) const {
  const std::string origin = originOf(url);
  if (origin.empty()) return false;
  std::lock_guard lock(mutex_);
  for (const auto& [name, base] : hosts_) {
    if (originOf(base) == origin) return true;
  }
  return false;
}

bool ServerHosts::isUnsetHostUrl(std::string_view url) {
  std::string host = asciiLowercase(hostOf(url));
  return host == "invalid" || host.ends_with(".invalid");
}

}  // namespace platform
