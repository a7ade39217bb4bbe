#include "apps/screens/apps_screens_module.h"

#include <memory>

#include "apps/rank/app_rank_data_mgr.h"
#include "apps/screens/app_rank_view_controller.h"
#include "battery/background/background_remind_mgr.h"
#include "messages/center/message_center_links.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/home_links.h"
#include "shell/tabs/k_page_directory.h"

namespace {

// Each call holds the model only for its own scan, so the shared instance goes with its last user.
platform::Array rankRunningAppsAboveLevel(int level) { return AppRankDataMgr::create()->getRunningAppsAboveLevel(level); }

}  // namespace

void installAppsScreensModule() {
  apps_screens::registerRankPage();
  apps_screens::linkHomeRunningApps();
  apps_screens::linkBackgroundRemindRunningApps();
  apps_screens::linkMessageCenterRunningApps();
}

namespace apps_screens {

void registerRankPage() {
  KPageDirectory::shared().registerPage("AppRankViewController", [] { return AppRankViewController::create(); });
}

void linkHomeRunningApps() {
  HomeLinks::shared().runningAppsAboveLevel = [](int level) -> std::optional<platform::Array> {
    return rankRunningAppsAboveLevel(level);
  };
}

// The reminders take their links as one set, which nothing else fills: the rank's running apps,
// and the count of power-consuming apps as the home tab's guidance counts them (from the same
// rank, see linkHomeRunningApps).
void linkBackgroundRemindRunningApps() {
  BackgroundRemindLinks links;
  links.runningAppsAboveLevel = [](int level) { return platform::Value(rankRunningAppsAboveLevel(level)); };
  links.powerConsumpAppCount = [] { return FunctionDirectionData::sharedSingleton().getPowerConsumpAppCount(); };
  backgroundRemindMgr::link(std::move(links));
}

void linkMessageCenterRunningApps() {
  MessageCenterLinks::linkRunningAppsAboveLevel([](int level) { return platform::Value(rankRunningAppsAboveLevel(level)); });
}

}  // namespace apps_screens
