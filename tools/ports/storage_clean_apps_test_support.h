#pragma once
// Storage-clean apps for tests: each call goes to the test's function, where it set one; a
// detection without one answers no app at once.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/ports/storage_clean_apps_port.h"

class ScriptedStorageCleanApps final : public StorageCleanAppsPort {
 public:
  void detectBlacklistedApps(std::function<void(std::vector<BlacklistedApp>)> done) override {
    if (detect) detect(std::move(done));
    else done({});
  }
  void stopFileOperation() override {
    if (stop) stop();
  }
  void startFileOperation() override {
    if (start) start();
  }

  std::function<void(std::function<void(std::vector<BlacklistedApp>)>)> detect;
  std::function<void()> stop;
  std::function<void()> start;
};

// Installs scripted storage-clean apps in the installed apps' place; the test sets their functions.
inline std::shared_ptr<ScriptedStorageCleanApps> installScriptedStorageCleanApps() {
  auto apps = std::make_shared<ScriptedStorageCleanApps>();
  storageCleanAppsPort().install(apps);
  return apps;
}
