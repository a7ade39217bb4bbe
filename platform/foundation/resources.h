#pragma once
// The application's read-only resources. The root is, in order: the BATTERYCARE_RESOURCES
// environment variable; the installed share/batterycare/resources beside the executable's folder;
// the resources folder of the source tree the build was configured from. Tests and the command
// line set it outright.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A folder of resources: the application's root or a "<name>.bundle" folder anywhere, such as a
// downloaded skin.
class ResourceBundle {
 public:
  explicit ResourceBundle(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The path of the regular file "name.type" in the subdirectory (which may pass through bundles,
  // "Foo.bundle/sub"), or empty when there is none. The name may already carry the type; an
  // empty type takes the name as it is. Without a subdirectory, a file the folder lacks is looked
  // for in "<language>.lproj" of the language shown (Languages::current()), as the phone's bundle
  // finds a picture drawn for each language.
  std::string pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory = {}) const;

 private:
  std::string path_;
};

class Resources {
 public:
  static const std::string& root();
  // Replaces the root for the whole process; an empty root puts the default back.
  static void setRoot(std::string root);
  static std::string pathForResource(std::string_view name, std::string_view type, std::string_view subdirectory = {});
  static ResourceBundle mainBundle();
};

namespace detail {

// The default root from the environment variable's value (may be null), the running executable's
// folder (may be empty) and the build's resources folder; empty when none of them holds one.
std::string defaultResourcesRoot(const char* environment, const std::filesystem::path& executableFolder,
                                 const std::string& buildFolder);

}  // namespace detail

}  // namespace platform
