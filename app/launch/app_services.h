/*
 * Gives the application delegate one object through which it reaches battery, messages, plans,
 * tools and statistics without including their headers. Calls arrive through the
 * CorvaneAppServices interface and go on to the subsystem named by the part of the method name
 * before the underscore. Parameters and results are mostly plain values, platform containers or
 * borrowed pointers, so subsystem types stay out of the signatures. Some calls depend on earlier
 * ones, above all the set-up calls that prepare a store or register an observer.
 */
#pragma once
// The application delegate's reach into the subsystems above the shell: each operation calls the
// class and operation of its subsystem. Operations of subsystems not built yet are not overridden
// here and keep the shell's empty body (docs/architecture.md lists them).

#include "shell/delegate/corvane_app_services.h"

// The class has no data members, so all instances act on the same subsystem objects. Keep override
// on each method: if a signature drifts from the base, the compiler then reports it, whereas
// without the keyword the base's empty body could be called unnoticed.
class AppServices final : public CorvaneAppServices {
 public:
  // An object added to this list must outlive its use by the caller, since only its address is
  // handed over.
  std::vector<AppControlObserver*> launchAppControlObservers() override;
  // Until this has run, charge events are not passed to the history updater through
  // BatteryCharging.
  void chargingHistory_initDatabaseAndObserve() override;
  void unChargeState_checkCaculateResultAndUpdateToHistoryDbWithSupplement() override;
  float battery_getLevel() override;
  int battery_getState() override;
  // Returns an empty array, not an error, when there is nothing to give.
  platform::Array chargingHistory_unUploadRecords(std::int64_t firstId) override;
  int chargingHistory_GetChargingType(const platform::Dictionary& record) override;
  void batteryCharging_addBackgroundTaskManagerObserver() override;
  bool backgroundTaskManager_isInBackgroundTaskModule() override;
  void backgroundTaskManager_applicationDidEnterBackground() override;
  void backgroundTaskManager_applicationDidBecomeActive() override;
  void backgroundTaskManager_endBackgroundTask() override;
  void backgroundTaskManager_cancelPlaySoundAndShowAlert() override;
  // The flag is kept by the background task manager, and the getter below reads it back from
  // there.
  void backgroundTaskManager_setIsStateInactiveInBackground(bool inactive) override;
  bool backgroundTaskManager_isStateInactiveInBackground() override;
  void backgroundTaskManager_userLockedScreen() override;
  void backgroundTaskManager_userPressedHomeButton() override;
  bool backgroundTaskManager_checkHaveBackgroundCompleteAlert() override;
  void backgroundTaskManager_setBackgroundAlertTagYESthenNO() override;
  void backgroundRemindMgr_onInbackgroundTime() override;
  void backgroundRemindMgr_remindAndSaveConfig() override;
  void backgroundRemindMgr_applicationDidReceiveLocalNotification(const platform::Value& notification,
                                                                  bool background) override;
  void postChargingInfoToServer_startPostChargingInfoToServer() override;

  void kGATracker_startTrackerWithAccountID(const std::string& accountId) override;
  void kGATracker_stopTracker() override;
  void kGATracker_trackPageView(const std::string& page) override;
  // Make this call before the tqmStat tracking methods, which do nothing while no shared
  // statistics object exists.
  void tqmStat_initSharedInstanceWithArgsEnviroment(const platform::Dictionary& environment) override;
  void tqmStat_trackUserActivityOnlyV5() override;
  void tqmStat_trackFuncUsing(const std::string& name) override;
  void remoteSwitchConfigManager_checkUpdateRemoteSwitchConfig(bool onlyWhenEmpty) override;
  bool remoteSwitchConfigManager_isConfigEmptyAndLoading() override;
  bool remoteSwitchConfigManager_isCleaningModuleOn() override;
  bool remoteSwitchConfigManager_isShowAppMarketModule() override;
  void tqmStat_trackFuncUsingOnlyV5(const std::string& name) override;
  // The page is registered by address and not kept alive, so it must live as long as the
  // registration.
  void batteryCharging_addObserver(platform::ViewController& page) override;
  bool newMemoryCleaningViewController_isBoostingInProgress() override;
  bool storageCleanViewController_isCleaningInProgress() override;
  void realTimeSwitchConfigManager_checkUpdate() override;
  bool realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() override;
  bool realTimeSwitchConfigManager_isCancelBackgroundRemind() override;
  void appCheckVersionsManage_checkUpdate() override;
  std::string commomURL_get_RequestAppCPA_Url(const std::string& key, const std::string& name) override;
  std::string commomURL_get_ReportAppOpenToAdMob_Url(const std::string& isu, const std::string& appId) override;

  bool checkFreeLimitedCount_isShowNewMarket() override;
  void conversionPing(const std::string& conversionId, const std::string& label) override;

  void messageCenterManage_PostApplicationDidFinishLaunching() override;
  void messageCenterManage_PostApplicationDidEnterBackground() override;
  void messageCenterManage_PostApplicationWillEnterForeground() override;
  void messageCenterHelper_initMessageCenterHelper() override;
  int messagesManage_newMessageCount() override;
  void messagesManage_deleteMessagesUponDays(int days) override;

  void cvnChargePlan_convertAlarmClock() override;
  // May be called with a value that holds no notification; the charge plan is then still told of
  // the launch.
  void cvnChargePlan_applicationFinishLaunchingWithLocalNotification(const platform::Value& notification) override;
  void cvnChargePlan_registerAllNotifications() override;
  void cvnChargePlan_applicationDidReceiveLocalNotification(const platform::Value& notification,
                                                            bool background) override;
  // Both shows the night screen and returns it as an observer. The pointer is not null, and the
  // caller must not delete it.
  AppControlObserver* screenSafeViewController_addViewToWindow() override;
  void totalScreen_setIsBlockScreen(bool block) override;

  void memBooster_resetBoostedState() override;
  // Both outputs are overwritten, so their earlier contents do not matter, and neither is derived
  // from a negative amount.
  void memBooster_getUsedMemFreeMem(std::uint64_t& used, std::uint64_t& freeMem) override;
  // Test the result before reading it: empty means no figure, which is not the same as zero.
  std::optional<double> powerSaveTime_timeCanSaveWhenTurnOffSwitcher(const std::string& switcherName) override;

  int launchingImagesManager_showLaunchingImages() override;
  bool launchingImagesManager_hasLaunchingImageView() override;
  void launchingImagesManager_hideLaunchingImages(bool animated) override;
  void launchingImagesManager_checkNewLaunchingImages() override;
  void launchingImagesManager_downloadLaunchingImages() override;
  void introductionMaskLayer_start() override;
};
