#include "platform/foundation/languages.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/string_table.h"

namespace platform {

namespace {

std::string lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The subtags of a language tag or locale name, lowercased, up to its encoding or modifier
// ("zh_TW.UTF-8@euro" gives zh, tw).
std::vector<std::string> subtags(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  std::vector<std::string> parts;
  while (!name.empty()) {
    std::size_t end = name.find_first_of("-_");
    parts.push_back(lowercase(name.substr(0, end)));
    name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
  }
  return parts;
}

struct State {
  std::mutex mutex;
  std::vector<std::string> preferred;
};

State& state() {
  static State s;
  static std::once_flag registered;
  std::call_once(registered, [] {
    registerReset("languages", [] {
      std::lock_guard lock(s.mutex);
      s.preferred.clear();
    });
  });
  return s;
}

}  // namespace

std::vector<std::string> Languages::preferred() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.preferred.empty()) return s.preferred;
  return {fromEnvironment()};
}

void Languages::setPreferred(std::vector<std::string> languages) {
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.preferred = std::move(languages);
  }
  dropLocalizedStringCache();
}

std::string Languages::current() { return supported(preferred().front()); }

std::string Languages::supported(std::string_view name) {
  std::vector<std::string> parts = subtags(name);
  if (parts.empty()) return "en";
  if (parts[0] == "ja") return "ja";
  if (parts[0] != "zh") return "en";
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == "hans" || part == "cn" || part == "sg") return "zh-Hans";
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo") return "zh-Hant";
  }
  return "en";
}

std::string Languages::fromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return supported(value);
  }
  return "en";
}

}  // namespace platform
