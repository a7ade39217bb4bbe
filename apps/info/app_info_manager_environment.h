#pragma once
// Hands out the subsystem's three shared objects: the installed-app list, the URL-scheme library
// and the per-app record cache. They live for the whole process, so the environment owns nothing
// and its dispose operations do nothing. Any thread; disposing happens on the main thread.

class AppInfoManager;
class AppInfoUrlSchemeLibs;
class AppInfoCache;

class AppInfoManagerEnvironment {
 public:
  static AppInfoManagerEnvironment& sharedSingleton();

  AppInfoManager& findAppInfoManager();
  AppInfoUrlSchemeLibs& findAppInfoUrlSchemeLibs();
  AppInfoCache& findAppInfoCache();

  // Each installed-app loader disposes of the environment when it goes; the shared objects stay.
  void disposeEnvironment();
  void disposeAppInfoManager() {}
  void disposeAppInfoUrlSchemeLibs() {}
  void disposeAppInfoCache() {}
};
