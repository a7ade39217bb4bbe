#pragma once
// Two small market services of the maker's configuration host.
//
// FunctionStateMarketData: the promoted market entry the home tab shows as one row of its guidance
// list, asked for at most once a day ("/corvane/OptimizeLinkConfig.php") and only for a Chinese
// interface with the market switch on and no web market chosen. The row shows only for a reply
// whose "code" is the text "0", "flag" the text "1", texts all texts and a jump target of the
// declared type's shape. The configuration lives for the process.
//
// WebMarketSwitch: whether the server chose a web page in place of the native newer market, decided
// from the free-module template reply ("checkWhichViewDisplay"). The server's "pattern_str" is read
// only by the closed predicate evaluator, over a dictionary of plain values and objects answering
// their whitelisted keys ("appChannel", "deviceVersion", "appVersion", "cvnApp", "environment": a
// copy of the medal counters, "info", "setting"), so it can call nothing; a "url" that is not http or https decides false. The decision and the URL
// are kept in the user defaults.
//
// Main thread.

#include <optional>
#include <string>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/value.h"

class FunctionStateMarketData final : private kHttpRequestDelegate {
 public:
  static constexpr const char* kInfoNotification = "getMarketAppInfo_notification";
  static constexpr double kRequestIntervalSeconds = 86400;

  static FunctionStateMarketData& sharedSingleton();

  // Asks for the configuration when allowed and a day has passed since the last request.
  void requestPushMarketAppDetail();
  void requestMarketAppPushInfo();
  // The configuration's "data".
  platform::Value getMarketAppDic() const { return marketAppDic_["data"]; }
  bool isNeedShowPushMarketAppInfo() const;
  // Whether the jump target fits its type: 1 text keys; 2 text keys and a text "id" (non-empty info);
  // 3 text keys and values; any other type anything.
  static bool isInfoDictionaryLegal(const platform::Value& info, const std::string& type);
  // The configuration as the home tab's promoted row reads it; nil when the row is not to show.
  platform::Value promotedApp() const;

 private:
  void requestFinished(kHttpRequest& request) override;
  static bool showingAllowed();

  platform::Value marketAppDic_{platform::Dictionary{}};
  std::optional<double> lastRequestDate_;
};

class WebMarketSwitch {
 public:
  static constexpr const char* kDisplayFlagKey = "whichViewWillDisplay";
  static constexpr const char* kLoadingUrlKey = "theLoadingHTMLUrl";

  static bool getWebViewDisplayFlag();
  static void setWebViewDisplayFlag(bool show);
  // The page to show: the stored URL, else the market web host's "/app/".
  static std::string loadingUrl();
  // The decision from a free-module template reply; a reply whose "code" is not 0 keeps the last.
  static void checkWhichViewWillDisplay(const platform::Dictionary& reply);
  // The decision alone, without storing it: nothing for a reply that keeps the last one.
  static std::optional<bool> decide(const platform::Dictionary& reply);
};
