#include "platform/foundation/languages.h"

#include <cstdlib>

#include "platform/foundation/ascii.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/value.h"

namespace platform {

namespace {

// The subtags of a language tag or locale name, lowercased, up to its encoding or modifier
// ("zh_TW.UTF-8@euro" gives zh, tw).
std::vector<std::string> subtags(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  std::vector<std::string> parts;
  while (!name.empty()) {
    std::size_t end = name.find_first_of("-_");
    parts.push_back(asciiLowercase(name.substr(0, end)));
    name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
  }
  return parts;
}

constexpr const char* kPreferredKey = "AppleLanguages";

}  // namespace

std::vector<std::string> Languages::preferred() {
  std::vector<std::string> languages;
  for (const Value& item : UserDefaults::standard().arrayForKey(kPreferredKey).arrayItems()) {
    if (item.isText() && !item.text().empty()) languages.push_back(item.text());
  }
  if (languages.empty()) languages.push_back(fromEnvironment());
  return languages;
}

void Languages::setPreferred(std::vector<std::string> languages) {
  if (languages.empty()) {
    UserDefaults::standard().removeObjectForKey(kPreferredKey);
  } else {
    UserDefaults::standard().setObject(Value(Array(languages.begin(), languages.end())), kPreferredKey);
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
