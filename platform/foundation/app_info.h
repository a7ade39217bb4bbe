#pragma once
// The application's own information: the Info.plist among the resources, with the display name
// localised by the current language's InfoPlist.strings. Read once per resources root.

#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

class AppInfo {
 public:
  static std::string version();           // CFBundleShortVersionString
  static std::string build();             // CFBundleVersion
  static std::string bundleIdentifier();  // CFBundleIdentifier
  // The current language's name for the application, else Info.plist's CFBundleDisplayName.
  static std::string displayName();
  // Any Info.plist entry; nil when missing or when the file cannot be read.
  static Value valueForKey(std::string_view key);
};

}  // namespace platform
