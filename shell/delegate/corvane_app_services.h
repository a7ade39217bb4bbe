#pragma once
// What the application delegate calls of the subsystems above the shell, one port per providing
// subsystem: each is an abstract class whose operations are named after the class and operation
// of that subsystem (`thePublicMedal_addObserver` is `ThePublicMedal::addObserver`) and whose
// bodies do the least thing (nothing, NO, 0 or an empty value). The subsystem implements its port
// and installs it from its module (`install<Subsystem>Module()`); until then `appServices::<port>()`
// answers the class itself, and the first call logs that the port is unlinked.
//
// Main thread only, as the delegate.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class AppControlObserver;

namespace platform {
class Image;
class ViewController;
}  // namespace platform

// The sampler, the charging state machine, the charge history and the background care; the
// device layer's application-control calls (battery/).
class BatteryServices {
 public:
  virtual ~BatteryServices() = default;
  // ChargingHistory::initDatabase, then BatteryCharging::addObserver(ChargingHistoryUpdater).
  virtual void chargingHistory_initDatabaseAndObserve() {}
  virtual void unChargeState_checkCaculateResultAndUpdateToHistoryDbWithSupplement() {}
  virtual float battery_getLevel() { return 0; }
  virtual int battery_getState() { return 0; }
  // ChargingHistory::unUploadRecords: records from that id on, deleted ones left out.
  virtual platform::Array chargingHistory_unUploadRecords(std::int64_t /*firstId*/) { return {}; }
  // ChargingHistory::GetChargingType.
  virtual int chargingHistory_GetChargingType(const platform::Dictionary& /*record*/) { return 0; }
  // BatteryCharging::addObserver(BackgroundTaskManager::sharedSingleton), the tab set's first step.
  virtual void batteryCharging_addBackgroundTaskManagerObserver() {}
  virtual bool backgroundTaskManager_isInBackgroundTaskModule() { return false; }
  virtual void backgroundTaskManager_applicationDidEnterBackground() {}
  virtual void backgroundTaskManager_applicationDidBecomeActive() {}
  virtual void backgroundTaskManager_endBackgroundTask() {}
  virtual void backgroundTaskManager_cancelPlaySoundAndShowAlert() {}
  virtual void backgroundTaskManager_setIsStateInactiveInBackground(bool /*inactive*/) {}
  virtual bool backgroundTaskManager_isStateInactiveInBackground() { return false; }
  virtual void backgroundTaskManager_userLockedScreen() {}
  virtual void backgroundTaskManager_userPressedHomeButton() {}
  virtual bool backgroundTaskManager_checkHaveBackgroundCompleteAlert() { return false; }
  virtual void backgroundTaskManager_setBackgroundAlertTagYESthenNO() {}
  virtual void backgroundTaskMaskView_show() {}
  virtual void backgroundTaskMaskView_hide() {}
  virtual void backgroundRemindMgr_onInbackgroundTime() {}
  virtual void backgroundRemindMgr_remindAndSaveConfig() {}
  virtual void backgroundRemindMgr_applicationDidReceiveLocalNotification(const platform::Value& /*notification*/,
                                                                          bool /*background*/) {}
  virtual void postChargingInfoToServer_startPostChargingInfoToServer() {}
  virtual void kDevice_appControlDidEnterbackground() {}
  virtual void kDevice_appControlWillEnterForeground() {}
  // BatteryCharging::addObserver with a tab page, when the page is a charging observer.
  virtual void batteryCharging_addObserver(platform::ViewController& /*page*/) {}
};

// The analytics tracker, the statistics recorder, the remote and real-time switches, the version
// manifest and the URL table (net/).
class NetServices {
 public:
  virtual ~NetServices() = default;
  virtual void kGATracker_startTrackerWithAccountID(const std::string& /*accountId*/) {}
  virtual void kGATracker_stopTracker() {}
  virtual void kGATracker_trackPageView(const std::string& /*page*/) {}
  // TqmStat::initSharedInstanceWithArgsEnviroment over the launch's twelve values.
  virtual void tqmStat_initSharedInstanceWithArgsEnviroment(const platform::Dictionary& /*environment*/) {}
  virtual void tqmStat_trackUserActivityOnlyV5() {}
  virtual void tqmStat_trackFuncUsing(const std::string& /*name*/) {}
  // RemoteSwitchConfigManager::checkUpdateRemoteSwitchConfig(YES).
  virtual void remoteSwitchConfigManager_checkUpdateRemoteSwitchConfig(bool /*onlyWhenEmpty*/) {}
  virtual bool remoteSwitchConfigManager_isConfigEmptyAndLoading() { return false; }
  virtual bool remoteSwitchConfigManager_isCleaningModuleOn() { return false; }
  virtual void realTimeSwitchConfigManager_checkUpdate() {}
  virtual bool realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() { return false; }
  virtual bool realTimeSwitchConfigManager_isCancelBackgroundRemind() { return false; }
  virtual void appCheckVersionsManage_checkUpdate() {}
  // The CPA service's URL (CommomURL::get_RequestAppCPA_Url) and the ad network's app-open URL.
  virtual std::string commomURL_get_RequestAppCPA_Url(const std::string& /*key*/, const std::string& /*name*/) {
    return {};
  }
  virtual std::string commomURL_get_ReportAppOpenToAdMob_Url(const std::string& /*isu*/, const std::string& /*appId*/) {
    return {};
  }
  virtual bool remoteSwitchConfigManager_isShowAppMarketModule() { return false; }
  virtual void tqmStat_trackFuncUsingOnlyV5(const std::string& /*name*/) {}
};

// The message bus, its producers, the message store and the push registration client (messages/).
class MessagesServices {
 public:
  virtual ~MessagesServices() = default;
  virtual void messageCenterManage_PostApplicationDidFinishLaunching() {}
  virtual void messageCenterManage_PostApplicationDidEnterBackground() {}
  virtual void messageCenterManage_PostApplicationWillEnterForeground() {}
  virtual void messageCenterHelper_initMessageCenterHelper() {}
  virtual int messagesManage_newMessageCount() { return 0; }
  virtual void messagesManage_deleteMessagesUponDays(int /*days*/) {}
  // APNSHelper::requestActiveAPNS: posts the fields; calls one of the two back when it ends.
  virtual void apnsHelper_requestActiveAPNS(const platform::Dictionary& /*fields*/, std::function<void()> /*succeeded*/,
                                            std::function<void()> /*failed*/) {}
  // APNSHelper::requestDeactiveAPNS: posts the withdrawal fields; nobody hears how it ends.
  virtual void apnsHelper_requestDeactiveAPNS(const platform::Dictionary& /*fields*/) {}
};

// The charge plans and the night screen (plans/).
class PlansServices {
 public:
  virtual ~PlansServices() = default;
  virtual void cvnChargePlan_convertAlarmClock() {}
  virtual void cvnChargePlan_applicationFinishLaunchingWithLocalNotification(const platform::Value& /*notification*/) {}
  virtual void cvnChargePlan_registerAllNotifications() {}
  virtual void cvnChargePlan_applicationDidReceiveLocalNotification(const platform::Value& /*notification*/,
                                                                    bool /*background*/) {}
  // ScreenSafeViewController::addViewToWindow, then its registration as a charging observer and as
  // an application-control observer (returned, so that the delegate registers it).
  virtual AppControlObserver* screenSafeViewController_addViewToWindow() { return nullptr; }
  virtual void totalScreen_setIsBlockScreen(bool /*block*/) {}
  virtual void screenSaverDataSource_checkScreenSaverFile() {}
};

// The memory booster, the power switches' time and the cleaning pages (tools/).
class ToolsServices {
 public:
  virtual ~ToolsServices() = default;
  virtual void memBooster_resetBoostedState() {}
  // PowerSaveTime::timeCanSaveWhenTurnOffSwitcher at the battery's level now; nothing when the device
  // tools are not linked, and the delegate then computes the same figure itself.
  virtual std::optional<double> powerSaveTime_timeCanSaveWhenTurnOffSwitcher(const std::string& /*switcherName*/) {
    return std::nullopt;
  }
  // MemBooster::getUsedMem:freeMem: in bytes; both 0 when unknown.
  virtual void memBooster_getUsedMemFreeMem(std::uint64_t& used, std::uint64_t& freeMem) { used = freeMem = 0; }
  virtual bool newMemoryCleaningViewController_isBoostingInProgress() { return false; }
  virtual bool storageCleanViewController_isCleaningInProgress() { return false; }
};

// The launch pictures and the first-run introduction (shell/intro/).
class IntroServices {
 public:
  virtual ~IntroServices() = default;
  // LaunchingImagesManager::showLaunchingImages: its error code, 0 when all went well.
  virtual int launchingImagesManager_showLaunchingImages() { return 0; }
  virtual bool launchingImagesManager_hasLaunchingImageView() { return false; }
  virtual void launchingImagesManager_hideLaunchingImages(bool /*animated*/) {}
  virtual void launchingImagesManager_checkNewLaunchingImages() {}
  virtual void launchingImagesManager_downloadLaunchingImages() {}
  virtual void introductionMaskLayer_start() {}
};

// The installed-apps list, the URL-scheme library, the blacklist and the WeChat items (apps/).
class AppsServices {
 public:
  virtual ~AppsServices() = default;
  virtual void appInfoDataLoader_startWithAutoCache() {}
  virtual void appInfoUrlSchemeLibs_update() {}
  virtual void remoteBlackListHelper_getRemoteBlackListVersion() {}
  virtual void weChatShowData_requestWechatItemInfo() {}
};

// The market, its pages and the ads (market/).
class MarketServices {
 public:
  virtual ~MarketServices() = default;
  virtual void kAppCPA_start() {}
  virtual void medalNetwork_sendRequestToCheckWhichViewWillDisplay() {}
  virtual void kAdMgrHelper_HttpRequestSrvADConfig() {}
  virtual void functionStateMarketData_requestPushMarketAppDetail() {}
  virtual void appItemDataSource_synSearchNewTop3000File() {}
  virtual void appItemDataSource_synAppCompetePlist() {}
  virtual void freeAppRootViewController_needRefreshData() {}
  virtual void freeAppRootViewController_showRecommendAlbumList(const std::string& /*albumId*/) {}
  virtual void appMarketViewController_showAppListWithListID(const std::string& /*listId*/) {}
  virtual void freeAppRootViewController_showAppDetailWithAppId(const std::string& /*appId*/) {}
  virtual void appMarketViewController_showAppDetailWithAppID(const std::string& /*appId*/) {}
};

// The medal observers, downloads and rank (medals/).
class MedalsServices {
 public:
  virtual ~MedalsServices() = default;
  virtual void thePublicMedal_addObserver() {}
  virtual void thePublicMedal_resignObserverWhenEnterForeground() {}
  virtual void remoteMedalsMgr_downloadNewRemoteMedals() {}
  virtual void uiMedalsMgr_synRankAndBeats() {}
  virtual void medalTableListViewController_shareFirstMedal(platform::ViewController& /*medalList*/) {}
};

// What a caller below the share kit shares: the kit's share data as far as these callers fill it.
struct ShareContent {
  std::string title;
  std::string body;
  // Absent: the targets that link a page link the product's own.
  std::optional<std::string> url;
  std::string siteName;
  std::string siteFromUrl;
  // The rich panel's headline and two-line description.
  std::string strTitle;
  std::string strDescription;
  // Absent: the kit names the application itself.
  std::optional<std::string> appName;
  // A picture of the application's resources by name (empty: the kit's default picture) and the
  // address of the picture the targets that link one show.
  std::string imageName;
  std::string imageUrl;
  // The picture shared (the composer's), the chat app's thumbnail and the panel's 140 x 140 icon.
  std::shared_ptr<const platform::Image> image;
  std::shared_ptr<const platform::Image> thumbImage;
  std::shared_ptr<const platform::Image> imgIcon;
};

// How a share ended: the kit's status (0 sent, 1 cancelled, 2 failed, 3 no network, 4 wallpaper
// without image data, 5 target application missing) and the operation name of the chosen target
// ("WeiXin", ...), empty when none was chosen.
struct ShareOutcome {
  int statusCode = 1;
  std::string opName;
  bool succeed() const { return statusCode == 0; }
};

// The share kit and the WeChat registration (messages/share/).
class ShareServices {
 public:
  using ShareDone = std::function<void(const ShareOutcome& outcome)>;

  virtual ~ShareServices() = default;
  virtual void weChat_registerApp(const std::string& /*appId*/) {}
  // CvnShare::exShowWithData:inController:callback:tag: over the presenting page: the rich panel,
  // the network notice on status 3, and `done` (when given) once the share has ended. Unlinked,
  // nothing is shown and `done` is never called.
  virtual void cvnShare_exShowWithData(const ShareContent& /*content*/, platform::ViewController& /*presenter*/,
                                       ShareDone /*done*/) {}
  // The WeChat share page (WeixinSharePage); null when there is none.
  virtual std::shared_ptr<platform::ViewController> weixinSharePage_make() { return nullptr; }
};

namespace appServices {

// The installed port, or the least one.
std::shared_ptr<BatteryServices> battery();
std::shared_ptr<NetServices> net();
std::shared_ptr<MessagesServices> messages();
std::shared_ptr<PlansServices> plans();
std::shared_ptr<ToolsServices> tools();
std::shared_ptr<IntroServices> intro();
std::shared_ptr<AppsServices> apps();
std::shared_ptr<MarketServices> market();
std::shared_ptr<MedalsServices> medals();
std::shared_ptr<ShareServices> share();

void install(std::shared_ptr<BatteryServices> services);
void install(std::shared_ptr<NetServices> services);
void install(std::shared_ptr<MessagesServices> services);
void install(std::shared_ptr<PlansServices> services);
void install(std::shared_ptr<ToolsServices> services);
void install(std::shared_ptr<IntroServices> services);
void install(std::shared_ptr<AppsServices> services);
void install(std::shared_ptr<MarketServices> services);
void install(std::shared_ptr<MedalsServices> services);
void install(std::shared_ptr<ShareServices> services);

}  // namespace appServices
