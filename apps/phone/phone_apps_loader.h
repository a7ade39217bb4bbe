#pragma once
// The apps of the phone as the memory boost list and the storage scan show them, by name and
// icon: the installed apps of the loader's cache file (icon from the server record's URL) followed
// by the predefined apps among the resources, or, while the remote switch for the cleaning modules
// is off, the review apps among the resources alone. Any thread; it reads files only.

#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "tools/ports/installed_apps_port.h"

// One app of the list: names per language code ("zh-Hans", "zh-Hant", ...), the default name under
// "df" and the icon under "icon", which is an image file among the resources (icon type 0) or
// the address of an image to download (icon type 1).
class PhoneAppInfo {
 public:
  PhoneAppInfo(platform::Dictionary dict, int iconType) : dict_(std::move(dict)), iconType_(iconType) {}

  // The name in the user's first preferred language, else the default name.
  std::string getName() const;
  std::string getIconPath() const;
  int getType() const { return iconType_; }
  const platform::Dictionary& dict() const { return dict_; }
  // The form the device tools' screens take.
  MBAppInfo toToolsApp() const;

 private:
  platform::Dictionary dict_;
  int iconType_ = 0;
};

class PhoneAppsLoader {
 public:
  static constexpr const char* kPredefinedFolder = "predefinedApps";
  static constexpr const char* kReviewFolder = "reviewApps";

  static std::vector<PhoneAppInfo> getAllApps();
  static std::vector<PhoneAppInfo> loadInstalledApps();
  static std::vector<PhoneAppInfo> loadPredefinedApps();
  static std::vector<PhoneAppInfo> loadReviewApps();
  static std::vector<PhoneAppInfo> getMBAppInfos(const std::string& folderName, bool inReview);
  // The resources' folder "<name>.bundle", empty when there is none.
  static std::string getBundle(const std::string& name);
  // The value when it is a non-empty text other than "0", else "APP".
  static std::string getItemString(const platform::Value& value);
  static bool isOS7();
};
