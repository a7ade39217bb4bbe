#pragma once
// The market's data in the launch: the delegate's market port (the one-time install report, the
// type-4 display check, the search suggestion files, the promoted entry) answered by the market's
// own classes, and the web-market decision taken from every free-module template reply. The
// market's screens install a port of their own built on this one, which adds the page operations.
// Main thread, once, with the other modules.

#include "shell/delegate/corvane_app_services.h"

class MarketDataModuleServices : public MarketServices {
 public:
  void kAppCPA_start() override;
  void medalNetwork_sendRequestToCheckWhichViewWillDisplay() override;
  void appItemDataSource_synSearchNewTop3000File() override;
  void appItemDataSource_synAppCompetePlist() override;
  void functionStateMarketData_requestPushMarketAppDetail() override;
  void kAdMgrHelper_HttpRequestSrvADConfig() override;
};

void installMarketDataModule();
