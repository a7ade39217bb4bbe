#include "apps/blacklist/blacklist_detector.h"

#include "apps/blacklist/remote_black_list_helper.h"
#include "apps/info/app_info_manager_helper.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"

namespace {

// The first preferred language when both dictionaries have it, else "default" when both have
// that; empty when neither.
std::string blacklistLanguage(const platform::Value& names, const platform::Value& warnings) {
  const std::vector<std::string> preferred = platform::Languages::preferred();
  const std::string first = preferred.empty() ? std::string() : preferred.front();
  if (!first.empty() && !names[first].isNil() && !warnings[first].isNil()) return first;
  if (!names["default"].isNil() && !warnings["default"].isNil()) return "default";
  return {};
}

std::string blacklistIconPath(const std::string& folder, const std::string& icon) {
  const platform::ResourceBundle bundle(folder);
  std::string path = bundle.pathForResource(icon, "jpg");
  if (path.empty()) path = bundle.pathForResource(icon + "@2x", "jpg");
  if (path.empty()) path = platform::Resources::pathForResource("mbAppInfoPlaceholder", "png");
  if (path.empty()) path = platform::Resources::pathForResource("mbAppInfoPlaceholder@2x", "png");
  return path;
}

std::optional<BlacklistedApp> detectedApp(const platform::Value& entry, const std::string& folder) {
  if (!entry.isDictionary()) return std::nullopt;
  const platform::Value scheme = entry["scm"];
  const platform::Value names = entry["appname"];
  const platform::Value warnings = entry["dangerinfo"];
  if (!scheme.isText() || !names.isDictionary() || !warnings.isDictionary()) return std::nullopt;
  const std::string language = blacklistLanguage(names, warnings);
  if (language.empty() || !AppInfoManagerHelper::canOpen(scheme.text())) return std::nullopt;
  const platform::Value icon = entry["icon"];
  if (!icon.isText()) return std::nullopt;
  return BlacklistedApp{names[language].stringValue(), warnings[language].stringValue(),
                        blacklistIconPath(folder, icon.text())};
}

}  // namespace

std::shared_ptr<BlacklistDetector> BlacklistDetector::create() {
  return std::shared_ptr<BlacklistDetector>(new BlacklistDetector());
}

std::optional<std::vector<BlacklistedApp>> BlacklistDetector::detect() {
  const std::string folder = RemoteBlackListHelper::sharedInstance().curruntNewestBlackListFolder();
  const platform::Value list = platform::readPropertyList(
      platform::ResourceBundle(folder).pathForResource(RemoteBlackListHelper::kListName, "plist"),
      platform::PropertyListRoot::Array);
  if (!list.isArray()) return std::nullopt;
  std::vector<BlacklistedApp> apps;
  for (const platform::Value& entry : list.arrayItems()) {
    if (std::optional<BlacklistedApp> app = detectedApp(entry, folder)) apps.push_back(std::move(*app));
  }
  return apps;
}

void BlacklistDetector::run() {
  platform::detachThread([self = shared_from_this()] {
    std::optional<std::vector<BlacklistedApp>> apps = detect();
    platform::RunLoop::main().performOnMain(
        [self, apps = std::move(apps)] {
          if (auto delegate = self->delegate_.lock()) delegate->blacklistAppsDetected(apps);
        },
        false);
  });
}
