#include "app/launch/app_modules.h"

#include "appearance/skins/skins_module.h"
#include "appearance/wallpapers/wallpapers_module.h"
#include "apps/apps_module.h"
#include "apps/screens/apps_screens_module.h"
#include "apps/screens/module_grid_module.h"
#include "battery/battery_module.h"
#include "common/ports/ports.h"
#include "market/data/market_data_module.h"
#include "market/screens/market_screens_module.h"
#include "medals/medals_module.h"
#include "medals/screens/medal_screens_module.h"
#include "messages/messages_module.h"
#include "messages/screens/messages_screens_module.h"
#include "messages/share/share_module.h"
#include "net/net_module.h"
#include "plans/plans_module.h"
#include "shell/home/home_module.h"
#include "shell/intro/intro_module.h"
#include "shell/setting_screens/settings_module.h"
#include "tools/tools_module.h"
#include "weather/screens/weather_screens_module.h"

// Models in the design's order, then the screens, each module after those of the lines above its
// own in scripts/include-order.txt (the seam audit checks it). The modules add no
// application-control observers: the deferred launch registers those in an order of its own, the
// messages' checkers before the medals' event source.
void installApplicationModules() {
  ports::runModuleInstall("net", installNetModule);
  ports::runModuleInstall("messages/share", installShareModule);
  ports::runModuleInstall("appearance/skins", installSkinsModule);
  ports::runModuleInstall("appearance/wallpapers", installWallpapersModule);
  ports::runModuleInstall("battery", installBatteryModule);
  ports::runModuleInstall("plans", installPlansModule);
  ports::runModuleInstall("tools", installToolsModule);
  ports::runModuleInstall("apps", installAppsModule);
  ports::runModuleInstall("market/data", installMarketDataModule);
  ports::runModuleInstall("medals", installMedalsModule);
  ports::runModuleInstall("messages", installMessagesModule);
  ports::runModuleInstall("shell/home", installHomeModule);
  ports::runModuleInstall("shell/intro", installIntroModule);
  ports::runModuleInstall("shell/setting_screens", installSettingsModule);
  ports::runModuleInstall("apps/screens", installAppsScreensModule);
  ports::runModuleInstall("apps/screens", installModuleGridModule);
  ports::runModuleInstall("market/screens", installMarketScreensModule);
  ports::runModuleInstall("weather/screens", installWeatherScreensModule);
  ports::runModuleInstall("medals/screens", installMedalScreensModule);
  ports::runModuleInstall("messages/screens", installMessagesScreensModule);
}
