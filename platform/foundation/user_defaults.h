#pragma once
// The application's persistent settings: a thread-safe store of values by key, kept as a property
// list in Library/Preferences ("user-defaults.plist") and read the way the phone reads its user
// defaults. Registered defaults are a fallback layer that is never written.
//
// Changes are written atomically on the next turn of the main run loop, so a burst of changes costs
// one write (each write waits for the disk); synchronize() writes at once, and a store that goes
// away writes what is pending. A change posts kUserDefaultsDidChangeNotification on the default
// notification center.
// A file that cannot be read at launch leaves the store empty; it stays untouched until the first
// write, which first moves it aside as "user-defaults.plist.damaged" (".damaged.1", ".damaged.2", ... when older copies are kept).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

inline constexpr const char* kUserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

class UserDefaults {
 public:
  // The store in the current sandbox, made on first use and dropped between tests.
  static UserDefaults& standard();
  // A store kept in the given property-list file.
  explicit UserDefaults(std::string path);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::string& path() const;

  // The stored value, else the registered default, else nil.
  Value objectForKey(std::string_view key) const;
  // Numbers are true when not zero; texts by the phone's reading (a leading Y, T or 1 to 9).
  bool boolForKey(std::string_view key) const;
  // Numbers convert; texts give their leading integer or number; anything else is 0.
  std::int64_t integerForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  // A text, or a number's description; nothing for other kinds and when absent.
  std::optional<std::string> stringForKey(std::string_view key) const;
  std::optional<Date> dateForKey(std::string_view key) const;
  // The value when it is of the kind, nil otherwise.
  Value arrayForKey(std::string_view key) const;
  Value dictionaryForKey(std::string_view key) const;

  // Stores the value; nil removes the key. A value a property list cannot hold (the
  // null placeholder, an object) is refused: false, the store unchanged, the reason logged.
  bool setObject(Value value, std::string_view key);
  void setBool(bool value, std::string_view key);
  void setInteger(std::int64_t value, std::string_view key);
  void setFloat(float value, std::string_view key);
  void setDouble(double value, std::string_view key);
  void removeObjectForKey(std::string_view key);

  // Adds fallbacks for absent keys (later registrations win); kept in memory only.
  void registerDefaults(const Dictionary& defaults);

  // Writes pending changes now; true when the file is up to date.
  bool synchronize();

 private:
  struct State;
  std::shared_ptr<State> state_;

  Value lookup(std::string_view key) const;
  void changed(bool scheduleWrite);
};

}  // namespace platform
