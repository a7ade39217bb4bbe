#pragma once
// The application's home and its standard folders. The home defaults to the user's data folder
// ($XDG_DATA_HOME/batterycare, else ~/.local/share/batterycare); the command line and tests set
// another one. Each folder is created the first time its path is asked for.

#include <string>

namespace platform {

class Sandbox {
 public:
  static Sandbox& current();
  // Replaces the home for the whole process; an empty home puts the default back.
  static void setHome(std::string home);

  const std::string& home() const;
  std::string documentsPath() const;
  std::string libraryPath() const;
  std::string cachesPath() const;       // Library/Caches
  std::string preferencesPath() const;  // Library/Preferences
  std::string tmpPath() const;

 private:
  Sandbox() = default;
  std::string folder(const char* relative) const;
};

}  // namespace platform
