#include "market/data/market_data_module.h"

#include <memory>

#include "market/data/app_item_data_source.h"
#include "market/data/function_state_market_data.h"
#include "market/data/k_ad_mgr_helper.h"
#include "market/data/market_reports.h"
#include "market/data/medal_network.h"
#include "platform/foundation/notification_center.h"

void MarketDataModuleServices::kAppCPA_start() { kAppCPA::start(); }

void MarketDataModuleServices::medalNetwork_sendRequestToCheckWhichViewWillDisplay() {
  MedalNetwork::sharedSingleton().sendRequestToCheckWhichViewWillDisplay();
}

void MarketDataModuleServices::appItemDataSource_synSearchNewTop3000File() {
  AppItemDataSource::sharedSingleton().synSearchNewTop3000File();
}

void MarketDataModuleServices::appItemDataSource_synAppCompetePlist() {
  AppItemDataSource::sharedSingleton().synAppCompetePlist();
}

void MarketDataModuleServices::kAdMgrHelper_HttpRequestSrvADConfig() { KAdMgrHelper::Instance().HttpRequestSrvADConfig(); }

void MarketDataModuleServices::functionStateMarketData_requestPushMarketAppDetail() {
  FunctionStateMarketData::sharedSingleton().requestPushMarketAppDetail();
}

void installMarketDataModule() {
  appServices::install(std::make_shared<MarketDataModuleServices>());
  static const int kWebMarketObserver = 0;
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&kWebMarketObserver);
  center.addObserver(&kWebMarketObserver, medal_network::kCheckWhichViewDisplayNotification, nullptr,
                     [](const platform::Notification& notification) {
                       WebMarketSwitch::checkWhichViewWillDisplay(notification.userInfo);
                     });
}
