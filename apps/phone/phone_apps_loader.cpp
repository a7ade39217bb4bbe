/*
 * Builds the phone's app list from two kinds of source: the records cached by the installed-app
 * loader, whose icons stay addresses (type 1), and the property lists inside resource bundles,
 * whose icons are resolved to files (type 0). The remote switch picks either the installed and
 * predefined lists together or the review list alone. Both roads end in a dictionary keyed by
 * language code, "df" and "icon". Names are looked up in it on each call, so a changed language
 * shows without loading the list again.
 */
#include "apps/phone/phone_apps_loader.h"

#include "apps/info/app_info_data_loader.h"
#include "common/helpers/common.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"

namespace {

// The folder's "png" file of that name; the pictures are drawn at double scale.
std::string phoneAppIconPath(const platform::ResourceBundle& folder, const std::string& name,
                             const std::string& subfolder) {
  std::string path = folder.pathForResource(name, "png", subfolder);
  if (path.empty()) path = folder.pathForResource(name + "@2x", "png", subfolder);
  return path;
}

}  // namespace

std::string PhoneAppInfo::getName() const {
  const std::vector<std::string> languages = platform::Languages::preferred();
  // Only the first preferred language counts; the second is not tried before "df".
  if (!languages.empty()) {
    auto found = dict_.find(languages.front());
    if (found != dict_.end() && found->second.isText()) return found->second.text();
  }
  auto fallback = dict_.find("df");
  return fallback != dict_.end() && fallback->second.isText() ? fallback->second.text() : std::string();
}

std::string PhoneAppInfo::getIconPath() const {
  auto icon = dict_.find("icon");
  return icon != dict_.end() && icon->second.isText() ? icon->second.text() : std::string();
}

MBAppInfo PhoneAppInfo::toToolsApp() const { return MBAppInfo{getName(), getIconPath(), iconType_}; }

std::vector<PhoneAppInfo> PhoneAppsLoader::getAllApps() {
  std::shared_ptr<const RemoteSwitchConfig> config = RemoteSwitchConfigManager::sharedSingleton().config();
  // No configuration at all counts as the switch being off.
  if (!config || !config->isShowClearModule()) return loadReviewApps();
  std::vector<PhoneAppInfo> apps = loadInstalledApps();
  for (PhoneAppInfo& app : loadPredefinedApps()) apps.push_back(std::move(app));
  return apps;
}

std::vector<PhoneAppInfo> PhoneAppsLoader::loadInstalledApps() {
  std::vector<PhoneAppInfo> apps;
  std::shared_ptr<AppInfoDataLoader> loader = AppInfoDataLoader::create();
  for (const AppInfoItem& item : loader->getAppsWithCache(AppInfoDataLoader::kNotRunningApps, false).value_or(
           std::vector<AppInfoItem>())) {
    const platform::Value& record = item.info;
    // getItemString never answers an empty text, so all four keys are filled: a record with an
    // empty "Cn" shows "APP" in simplified Chinese and does not fall back to "df".
    apps.emplace_back(platform::Dictionary{{"icon", platform::Value(getItemString(record["lo"]))},
                                           {"df", platform::Value(getItemString(record["en"]))},
                                           {"zh-Hans", platform::Value(getItemString(record["Cn"]))},
                                           {"zh-Hant", platform::Value(getItemString(record["tw"]))}},
                      1);
  }
  return apps;
}

std::vector<PhoneAppInfo> PhoneAppsLoader::loadPredefinedApps() { return getMBAppInfos(kPredefinedFolder, false); }

std::vector<PhoneAppInfo> PhoneAppsLoader::loadReviewApps() { return getMBAppInfos(kReviewFolder, true); }

std::vector<PhoneAppInfo> PhoneAppsLoader::getMBAppInfos(const std::string& folderName, bool inReview) {
  const std::string folderPath = getBundle(folderName);
  if (folderPath.empty()) return {};
  const platform::ResourceBundle folder(folderPath);
  const platform::Value list =
      platform::readPropertyList(folder.pathForResource("predefined", "plist"), platform::PropertyListRoot::Array);
  std::vector<PhoneAppInfo> apps;
  const std::string subfolder = inReview ? "" : (isOS7() ? "ios7" : "ios6");
  // A list that is not an array is read as an empty one, so a bundle without a usable list gives
  // no apps.
  for (const platform::Value& entry : list.asArray() ? *list.asArray() : platform::Array()) {
    if (!entry.isDictionary()) continue;
    platform::Dictionary dict = entry.dictionaryItems();
    const platform::Value icon = entry["icon"];
    const std::string path = icon.isText() ? phoneAppIconPath(folder, icon.text(), subfolder) : std::string();
    if (path.empty()) {
      // An icon without a file is taken out, so getIconPath() answers an empty text and not a bare
      // resource name.
      dict.erase("icon");
    } else {
      dict["icon"] = platform::Value(path);
    }
    apps.emplace_back(std::move(dict), 0);
  }
  return apps;
}

std::string PhoneAppsLoader::getBundle(const std::string& name) {
  const std::string path = platform::Resources::root() + "/" + name + ".bundle";
  bool isDirectory = false;
  // A plain file of that name does not count as a bundle.
  return platform::files::exists(path, &isDirectory) && isDirectory ? path : std::string();
}

std::string PhoneAppsLoader::getItemString(const platform::Value& value) {
  if (value.isText() && !value.text().empty() && value.text() != "0") return value.text();
  return "APP";
}

bool PhoneAppsLoader::isOS7() { return common::isIos7Later(); }
