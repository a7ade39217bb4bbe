#pragma once
// What the application delegate calls of the subsystems above the shell: battery, networking and
// statistics, messages, charge plans and night screen, device tools, installed apps, the market,
// weather, medals, launch images and the introduction. The shell cannot include them, so the program
// installs an implementation at start-up (app/app_services.h) that calls each through the class and
// operation its own subsystem defines; each operation here is named after that class and operation
// (`thePublicMedal_addObserver` is `ThePublicMedal::addObserver`).
//
// Every body here does the least thing: nothing, NO, 0 or an empty value. An operation the program
// leaves at this body is a subsystem still waiting to be built (docs/architecture.md lists them).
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
class ViewController;
}

class CorvaneAppServices {
 public:
  virtual ~CorvaneAppServices() = default;

  // --- Battery: sampler, charging state machine, history, background care ----------------------
  // The observers the deferred launch registers, in its order: Battery, BatteryCharging,
  // ChargingHistoryUpdater, PowerConsumptionChecker, PostMessageChecker, MedalDataSource.
  virtual std::vector<AppControlObserver*> launchAppControlObservers() { return {}; }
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

  // --- Networking, switches and statistics ------------------------------------------------------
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
  // The platform's image download and cache: disk clean and memory clear.
  virtual void imageCache_cleanDisk() {}
  virtual void imageCache_clearMemory() {}

  // --- Messages ---------------------------------------------------------------------------------
  virtual void messageCenterManage_PostApplicationDidFinishLaunching() {}
  virtual void messageCenterManage_PostApplicationDidEnterBackground() {}
  virtual void messageCenterManage_PostApplicationWillEnterForeground() {}
  virtual void messageCenterHelper_initMessageCenterHelper() {}
  virtual int messagesManage_newMessageCount() { return 0; }
  virtual void messagesManage_deleteMessagesUponDays(int /*days*/) {}

  // --- Charge plans and night screen ------------------------------------------------------------
  virtual void cvnChargePlan_convertAlarmClock() {}
  virtual void cvnChargePlan_applicationFinishLaunchingWithLocalNotification(const platform::Value& /*notification*/) {}
  virtual void cvnChargePlan_registerAllNotifications() {}
  virtual void cvnChargePlan_applicationDidReceiveLocalNotification(const platform::Value& /*notification*/,
                                                                    bool /*background*/) {}
  // ScreenSafeViewController::addViewToWindow, then its registration as a charging observer and as
  // an application-control observer (returned, so that the delegate registers it).
  virtual AppControlObserver* screenSafeViewController_addViewToWindow() { return nullptr; }
  virtual void totalScreen_setIsBlockScreen(bool /*block*/) {}

  // --- Device tools and installed apps ----------------------------------------------------------
  virtual void memBooster_resetBoostedState() {}
  // PowerSaveTime::timeCanSaveWhenTurnOffSwitcher at the battery's level now; nothing when the device
  // tools are not linked, and the delegate then computes the same figure itself.
  virtual std::optional<double> powerSaveTime_timeCanSaveWhenTurnOffSwitcher(const std::string& /*switcherName*/) {
    return std::nullopt;
  }
  // MemBooster::getUsedMem:freeMem: in bytes; both 0 when unknown.
  virtual void memBooster_getUsedMemFreeMem(std::uint64_t& used, std::uint64_t& freeMem) { used = freeMem = 0; }
  virtual void appInfoDataLoader_startWithAutoCache() {}
  virtual void appInfoUrlSchemeLibs_update() {}
  virtual void remoteBlackListHelper_getRemoteBlackListVersion() {}
  virtual void weChatShowData_requestWechatItemInfo() {}

  // --- Market, ads and reports -------------------------------------------------------------------
  virtual void kAppCPA_start() {}
  virtual bool checkFreeLimitedCount_isShowNewMarket() { return false; }
  virtual void medalNetwork_sendRequestToCheckWhichViewWillDisplay() {}
  virtual void kAdMgrHelper_HttpRequestSrvADConfig() {}
  virtual void functionStateMarketData_requestPushMarketAppDetail() {}
  virtual void appItemDataSource_synSearchNewTop3000File() {}
  virtual void appItemDataSource_synAppCompetePlist() {}
  // The conversion-tracking SDK's ping.
  virtual void conversionPing(const std::string& /*conversionId*/, const std::string& /*label*/) {}

  // --- Weather -----------------------------------------------------------------------------------
  virtual void weatherSyncAdapter_convertOldSettings() {}
  virtual void weatherSyncAdapter_getAllHintCityInfoPacks() {}
  virtual bool weatherSyncAdapter_needReportToken() { return false; }

  // --- Medals ------------------------------------------------------------------------------------
  virtual void thePublicMedal_addObserver() {}
  virtual void thePublicMedal_resignObserverWhenEnterForeground() {}
  virtual void remoteMedalsMgr_downloadNewRemoteMedals() {}
  virtual void uiMedalsMgr_synRankAndBeats() {}

  // --- Launch images, introduction and WeChat ----------------------------------------------------
  // LaunchingImagesManager::showLaunchingImages: its error code, 0 when all went well.
  virtual int launchingImagesManager_showLaunchingImages() { return 0; }
  virtual bool launchingImagesManager_hasLaunchingImageView() { return false; }
  virtual void launchingImagesManager_hideLaunchingImages(bool /*animated*/) {}
  virtual void launchingImagesManager_checkNewLaunchingImages() {}
  virtual void launchingImagesManager_downloadLaunchingImages() {}
  virtual void introductionMaskLayer_start() {}
  virtual void weChat_registerApp(const std::string& /*appId*/) {}

  // --- Tab set, page routing, web pages, pushes and sharing ---------------------------------------
  // BatteryCharging::addObserver with a tab page, when the page is a charging observer.
  virtual void batteryCharging_addObserver(platform::ViewController& /*page*/) {}
  virtual void screenSaverDataSource_checkScreenSaverFile() {}
  virtual bool remoteSwitchConfigManager_isShowAppMarketModule() { return false; }
  virtual void tqmStat_trackFuncUsingOnlyV5(const std::string& /*name*/) {}
  virtual bool newMemoryCleaningViewController_isBoostingInProgress() { return false; }
  virtual bool storageCleanViewController_isCleaningInProgress() { return false; }
  virtual void medalTableListViewController_shareFirstMedal(platform::ViewController& /*medalList*/) {}
  virtual void newStateViewController_willShowWeatherView(platform::ViewController& /*home*/, bool /*enabled*/,
                                                          bool /*showSearch*/) {}
  virtual bool weatherSyncAdapter_isEnabled() { return false; }
  virtual bool weatherSyncAdapter_remoteNotificationSwitchOn() { return false; }
  virtual bool weatherSyncAdapter_bGetIsC() { return false; }
  virtual void weatherSyncAdapter_setReportToken(bool /*report*/) {}
  virtual std::string weatherSyncAdapter_getCurrentTemperatureRangeString() { return {}; }
  // The target city for the push registration: "country", "citycode", "provincial", "city",
  // "district" and "timezone", absent ones left out.
  virtual platform::Dictionary weatherSyncAdapter_targetCityFields() { return {}; }
  // APNSHelper::requestActiveAPNS: posts the fields; calls one of the two back when it ends.
  virtual void apnsHelper_requestActiveAPNS(const platform::Dictionary& /*fields*/, std::function<void()> /*succeeded*/,
                                            std::function<void()> /*failed*/) {}
  virtual void freeAppRootViewController_showRecommendAlbumList(const std::string& /*albumId*/) {}
  virtual void appMarketViewController_showAppListWithListID(const std::string& /*listId*/) {}
  virtual void freeAppRootViewController_showAppDetailWithAppId(const std::string& /*appId*/) {}
  virtual void appMarketViewController_showAppDetailWithAppID(const std::string& /*appId*/) {}
  // CvnShare::exShowWithData over the presenting page.
  virtual void cvnShare_exShowWithData(const std::string& /*title*/, const std::string& /*body*/,
                                       const std::string& /*url*/, const std::string& /*siteName*/,
                                       const std::string& /*siteFromUrl*/, platform::ViewController& /*presenter*/) {}
  // The WeChat share page (WeixinSharePage); null when there is none.
  virtual std::shared_ptr<platform::ViewController> weixinSharePage_make() { return nullptr; }
};
