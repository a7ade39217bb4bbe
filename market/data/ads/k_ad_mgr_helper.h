#pragma once
// The home tab's ad strip: whether it shows, and what, comes from the configuration host's
// "displayad.json" ({"e": show at all, "t": 1 the maker's web ad page, 2 the ad network's banner,
// anything else none}), fetched once per launch; each launch starts with no ad. The helper keeps
// that decision, keeps the ids of the ads the user closed (Documents/
// "smart_advertisement_close_list.plist", written atomically off the main thread) and makes the ad
// view. The banner's ad unit id is the setting "adUnitId" of the information file "cvnapp.info".
//
// Main thread, except the close list's file write.

#include <memory>
#include <string>

#include "platform/foundation/value.h"

class kADView;
class kADViewDelegate;
namespace platform {
class HttpRequest;
class View;
template <class T>
class Singleton;
}  // namespace platform

class KAdMgrHelper {
 public:
  static constexpr const char* kDidGetConfigNotification = "AdMgrHelperOnGetSrvADConfig.notification";
  static constexpr const char* kCloseListFileName = "smart_advertisement_close_list.plist";
  static constexpr const char* kDayCountFileName = "smartAdCongig.plist";
  static constexpr const char* kDayCountKey = "smart_advertisement_key_days";
  static constexpr const char* kLastDisplayKey = "k_surguide_last_srv_config_is_display";
  static constexpr const char* kLastModelKey = "k_surguide_last_srv_config_display_model";
  static constexpr const char* kLastTimeKey = "k_surguide_last_get_ad_srv_config";
  static constexpr const char* kAdUnitIdSetting = "adUnitId";
  enum DisplayMode : int { kNoAd = 0, kWebAd = 1, kBanner = 2 };

  static KAdMgrHelper& Instance();

  void HttpRequestSrvADConfig();
  // The configuration request's ends: an answer is read on the main thread, later; a failure leaves
  // no ad for this run.
  static void kADCfgRequestSuccessed(platform::HttpRequest& request);
  static void kADCfgRequestFailed() {}
  void GetSrvADConfig(const std::string& text);
  static std::string ConverDisplayFromIntegerValue(int mode);
  bool bDisplayADView() const { return bDisplayADView_; }
  int iTagKAD() const { return iTagKAD_; }

  // The ad view for the host's view (added to it, hidden by the host until it shows), or null when
  // ads are off. The host is told weakly.
  std::shared_ptr<kADView> CreateADView(platform::View& hostView, std::weak_ptr<kADViewDelegate> host);
  static std::string adUnitId();

  static std::string smadCloseListFilePath();
  void smadInitCloseList();
  void smadAddAdidToCloseList(const std::string& adId);
  bool smadIsAdidInCloseList(const std::string& adId) const;
  // Whether a close list write is still under way (the write happens off the main thread).
  bool isWritingCloseList() const { return closeListWrites_ > 0; }
  static bool smadShouldShowAdViewBySchemeURLStr(const std::string& scheme);
  static bool smadShouldShowAdViewByDate() { return true; }
  static bool smadCheckWeekend();
  static bool smadWriteConfigToFile(int days);
  static int smadReadDaysFromFile();
  static std::string samdPathStrForAdConfigFile();

 private:
  friend class platform::Singleton<KAdMgrHelper>;
  KAdMgrHelper();

  bool bDisplayADView_ = false;
  int iTagKAD_ = kNoAd;
  platform::Value dicSmadConfig_;
  bool closeListLoaded_ = false;
  int closeListWrites_ = 0;
};
