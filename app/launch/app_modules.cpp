#include "app/launch/app_modules.h"

#include "appearance/skins/skins_module.h"
#include "appearance/wallpapers/wallpapers_module.h"
#include "apps/apps_module.h"
#include "apps/screens/apps_screens_module.h"
#include "apps/screens/module_grid_module.h"
#include "battery/battery_module.h"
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

// Models in the design's order, then the screens. The order is the order of the launch's
// application-control observers: the battery's, the medals', then the messages'.
void installApplicationModules() {
  installNetModule();
  installSkinsModule();
  installWallpapersModule();
  installBatteryModule();
  installPlansModule();
  installToolsModule();
  installAppsModule();
  installMarketDataModule();
  installMedalsModule();
  installMessagesModule();
  installHomeModule();
  installIntroModule();
  installSettingsModule();
  installAppsScreensModule();
  installModuleGridModule();
  installMarketScreensModule();
  installWeatherScreensModule();
  installMedalScreensModule();
  installMessagesScreensModule();
  installShareModule();
}
