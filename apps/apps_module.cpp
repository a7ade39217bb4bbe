#include "apps/apps_module.h"

#include <functional>
#include <memory>
#include <vector>

#include "apps/blacklist/blacklist_detector.h"
#include "apps/blacklist/remote_black_list_helper.h"
#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_data_loader.h"
#include "apps/info/app_info_manager_environment.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "apps/phone/phone_apps_loader.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "tools/ports/installed_apps_port.h"
#include "tools/ports/storage_clean_apps_port.h"

namespace {

// The device tools' installed-apps list: the phone's apps and the predefined ones.
class PhoneAppsForTools final : public InstalledAppsPort {
 public:
  std::vector<MBAppInfo> getAllApps() const override {
    std::vector<MBAppInfo> apps;
    for (const PhoneAppInfo& app : PhoneAppsLoader::getAllApps()) apps.push_back(app.toToolsApp());
    return apps;
  }
};

// What a storage clean asks of the installed apps: the blacklist detector and the record cache.
class AppsForStorageClean final : public StorageCleanAppsPort {
 public:
  // The answer travels in the queued reply, not in an object that keeps itself alive: a reply that
  // never runs (the program quits first) frees it with the queue.
  void detectBlacklistedApps(std::function<void(std::vector<BlacklistedApp>)> done) override {
    platform::detachThread([done = std::move(done)] {
      std::vector<BlacklistedApp> apps = BlacklistDetector::detect().value_or(std::vector<BlacklistedApp>());
      platform::RunLoop::main().performOnMain([done, apps = std::move(apps)] { done(apps); }, false);
    });
  }
  void stopFileOperation() override { AppInfoCache::findCurrentInstance().stopFileOperation(); }
  void startFileOperation() override { AppInfoCache::findCurrentInstance().startFileOperation(); }
};

}  // namespace

void installAppsModule() {
  installedAppsPort().install(std::make_shared<PhoneAppsForTools>());
  storageCleanAppsPort().install(std::make_shared<AppsForStorageClean>());
}

namespace apps_launch {

void startLoaderWithAutoCache() {
  platform::DispatchQueue::global().async([] {
    std::shared_ptr<AppInfoDataLoader> loader = AppInfoDataLoader::create();
    loader->autoCache = true;
    loader->start();
  });
}

void updateUrlSchemeLibrary() { AppInfoManagerEnvironment::sharedSingleton().findAppInfoUrlSchemeLibs().update(); }

void checkBlacklistVersion() { RemoteBlackListHelper::sharedInstance().getRemoteBlackListVersion(); }

}  // namespace apps_launch
