#include "market/data/market_data_module.h"

#include <memory>

#include "market/data/app_item_data_source.h"
#include "market/data/market_reports.h"
#include "market/data/medal_network.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

class MarketDataModuleServices final : public MarketServices {
 public:
  void kAppCPA_start() override { kAppCPA::start(); }
  void medalNetwork_sendRequestToCheckWhichViewWillDisplay() override {
    MedalNetwork::sharedSingleton().sendRequestToCheckWhichViewWillDisplay();
  }
  void appItemDataSource_synSearchNewTop3000File() override {
    AppItemDataSource::sharedSingleton().synSearchNewTop3000File();
  }
  void appItemDataSource_synAppCompetePlist() override { AppItemDataSource::sharedSingleton().synAppCompetePlist(); }
};

}  // namespace

void installMarketDataModule() { appServices::install(std::make_shared<MarketDataModuleServices>()); }
