#include "market/data/market_data_module.h"

#include <memory>

#include "market/data/app_item_data_source.h"
#include "market/data/market_reports.h"
#include "market/data/medal_network.h"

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

void installMarketDataModule() { appServices::install(std::make_shared<MarketDataModuleServices>()); }
