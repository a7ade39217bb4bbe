/*
 * Forwards each request to the shared object's own accessor and keeps no pointers itself. Disposal
 * called off the main thread posts itself there and returns at once, so such a caller cannot count
 * on it having happened.
 */
#include "apps/info/app_info_manager_environment.h"

#include "apps/info/app_info_cache.h"
#include "apps/info/app_info_manager.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "platform/foundation/run_loop.h"

AppInfoManagerEnvironment& AppInfoManagerEnvironment::sharedSingleton() {
  // Never deleted, so a disposal still waiting on the main loop finds its object.
  static AppInfoManagerEnvironment* environment = new AppInfoManagerEnvironment;
  return *environment;
}

AppInfoManager& AppInfoManagerEnvironment::findAppInfoManager() { return AppInfoManager::findCurrentInstance(); }

AppInfoUrlSchemeLibs& AppInfoManagerEnvironment::findAppInfoUrlSchemeLibs() {
  return AppInfoUrlSchemeLibs::findCurrentInstance();
}

AppInfoCache& AppInfoManagerEnvironment::findAppInfoCache() { return AppInfoCache::findCurrentInstance(); }

void AppInfoManagerEnvironment::disposeEnvironment() {
  if (!platform::RunLoop::isMainThread()) {
    platform::RunLoop::main().post([this] { disposeEnvironment(); });
    return;
  }
  disposeAppInfoManager();
  disposeAppInfoUrlSchemeLibs();
  disposeAppInfoCache();
}
