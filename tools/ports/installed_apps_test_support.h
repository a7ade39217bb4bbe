#pragma once
// An installed-apps list for tests: it answers what the test's function gives.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tools/ports/installed_apps_port.h"

class AnsweringInstalledApps final : public InstalledAppsPort {
 public:
  explicit AnsweringInstalledApps(std::function<std::vector<MBAppInfo>()> apps) : apps_(std::move(apps)) {}
  std::vector<MBAppInfo> getAllApps() const override { return apps_(); }

 private:
  std::function<std::vector<MBAppInfo>()> apps_;
};

// Installs a list in the installed apps' place that answers with the function.
inline void answerInstalledApps(std::function<std::vector<MBAppInfo>()> apps) {
  installedAppsPort().install(std::make_shared<AnsweringInstalledApps>(std::move(apps)));
}
