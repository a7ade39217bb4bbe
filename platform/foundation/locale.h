#pragma once
// Locales by identifier ("zh_CN", "en_US_POSIX"). ICU reads the identifier when a calendar or a
// formatter is built; the locale itself is only the name.

#include <string>
#include <string_view>

namespace platform {

class Locale {
 public:
  explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}

  // The locale set by setCurrent, else the one named by the environment (LC_ALL, LC_TIME, LANG).
  static Locale current();
  // Replaces the current locale for the whole process until the next reset.
  static void setCurrent(std::string identifier);

  const std::string& identifier() const { return identifier_; }
  friend bool operator==(const Locale&, const Locale&) = default;

 private:
  std::string identifier_;
};

// The locale identifier in a POSIX locale name: "zh_CN.UTF-8" and "de_DE@euro" name "zh_CN" and
// "de_DE"; "C", "POSIX" and an empty name fall back to "en_US_POSIX", the fixed English locale.
std::string localeIdentifierFromPosix(std::string_view posixName);

}  // namespace platform
