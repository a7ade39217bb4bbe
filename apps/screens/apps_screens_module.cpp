#include "apps/screens/apps_screens_module.h"

#include <memory>

#include "apps/rank/app_rank_data_mgr.h"
#include "apps/screens/app_rank_view_controller.h"
#include "battery/ports/app_rank_port.h"
#include "shell/home/function_direction_data.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// Each call holds the model only for its own scan, so the shared instance goes with its last user.
// The count of power-consuming apps is the home tab's guidance count, made from the same rank.
class AppsScreensRank final : public AppRankPort {
 public:
  platform::Value runningAppsAboveLevel(int level) const override {
    return platform::Value(AppRankDataMgr::create()->getRunningAppsAboveLevel(level));
  }
  int powerConsumpAppCount() const override { return FunctionDirectionData::sharedSingleton().getPowerConsumpAppCount(); }
};

}  // namespace

void installAppsScreensModule() {
  apps_screens::registerRankPage();
  apps_screens::installAppRankPort();
}

namespace apps_screens {

void registerRankPage() {
  KPageDirectory::shared().registerPage("AppRankViewController", [] { return AppRankViewController::create(); });
}

void installAppRankPort() { appRankPort().install(std::make_shared<AppsScreensRank>()); }

}  // namespace apps_screens
