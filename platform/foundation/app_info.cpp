/*
 * Serves entries of Info.plist from a copy kept in memory for the current resources root. The
 * accessors go through valueForKey to information(), which reads the file when the root has
 * changed or nothing is loaded; displayName tries the localised strings first. A mutex guards the
 * copy, and a registered reset empties it.
 */
#include "platform/foundation/app_info.h"

#include <mutex>

#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"

namespace platform {

namespace {

struct AppInfoState {
  std::mutex mutex;
  std::string root;  // the resources root the information was read from
  Value information;
};

// call_once registers the reset a single time, however many threads arrive first.
AppInfoState& appInfoState() {
  static AppInfoState s;
  static std::once_flag registered;
  std::call_once(registered, [] {
    registerReset("app info", [] {
      std::lock_guard lock(s.mutex);
      s.root.clear();
      s.information = Value();
    });
  });
  return s;
}

Value information() {
  std::string root = Resources::root();
  AppInfoState& s = appInfoState();
  std::lock_guard lock(s.mutex);
  // Nil means not read yet, so a reset or a new root leads to a fresh read.
  if (s.root != root || s.information.isNil()) {
    std::string path = Resources::pathForResource("Info", "plist");
    s.root = root;
    s.information = readPropertyList(path, PropertyListRoot::Dictionary);
    if (s.information.isNil()) {
      log("resources", "cannot read the application's information file in " + root);
      // An empty dictionary is not nil, so a failed read is logged once and not tried again for
      // this root.
      s.information = Value(Dictionary());
    }
  }
  return s.information;
}

}  // namespace

std::string AppInfo::version() { return valueForKey("CFBundleShortVersionString").stringValue(); }

std::string AppInfo::build() { return valueForKey("CFBundleVersion").stringValue(); }

std::string AppInfo::bundleIdentifier() { return valueForKey("CFBundleIdentifier").stringValue(); }

std::string AppInfo::displayName() {
  if (auto localized = localizedStringIfPresent("CFBundleDisplayName", "InfoPlist")) return *localized;
  return valueForKey("CFBundleDisplayName").stringValue();
}

Value AppInfo::valueForKey(std::string_view key) { return information()[key]; }

}  // namespace platform
