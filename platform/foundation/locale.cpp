#include "platform/foundation/locale.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/foundation/reset_registry.h"

namespace platform {

namespace {

struct CurrentLocale {
  std::mutex mutex;
  // The environment is read once and again after each reset, so a test that changes it is seen.
  std::optional<std::string> identifier;

  CurrentLocale() {
    registerReset("platform.locale", [this] {
      std::lock_guard lock(mutex);
      identifier.reset();
    });
  }
};

std::string identifierFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return localeIdentifierFromPosix(value);
  }
  return localeIdentifierFromPosix("");
}

CurrentLocale& currentLocale() {
  static CurrentLocale state;
  return state;
}

}  // namespace

Locale Locale::current() {
  CurrentLocale& state = currentLocale();
  std::lock_guard lock(state.mutex);
  if (!state.identifier) state.identifier = identifierFromEnvironment();
  return Locale(*state.identifier);
}

void Locale::setCurrent(std::string identifier) {
  CurrentLocale& state = currentLocale();
  std::lock_guard lock(state.mutex);
  state.identifier = std::move(identifier);
}

std::string localeIdentifierFromPosix(std::string_view posixName) {
  std::string_view name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
  return std::string(name);
}

}  // namespace platform
