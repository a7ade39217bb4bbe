/*
 * Turns the application delegate's calls into calls on process-wide subsystem objects and static
 * operations. Nearly every method forwards at once and keeps no result, so state such as the
 * charge observers, the message count or the inactive flag lives in the subsystem. The code that
 * does more adapts values at the border: it unpacks notifications, fills URL templates, clamps
 * memory amounts and turns an absent page or result into a plain default. Charge events reach the
 * history updater, the background task manager, the night screen and tab pages only after the
 * matching method here has added them to BatteryCharging.
 */
#include "app/launch/app_services.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "battery/background/background_remind_mgr.h"
#include "battery/background/background_task_manager.h"
#include "battery/background/post_charging_info_to_server.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_charging_observer.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "battery/core/un_charge_state.h"
#include "messages/center/local_message_checkers.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "net/config/app_check_versions_manage.h"
#include "net/config/commom_url.h"
#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/services/conversion_tracker.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/total_screen.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "shell/context/cvn_app.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/power/switcher_modal.h"
#include "tools/storage/storage_clean_view_controller.h"

namespace {

// The URL table's templates hold "%@" for each value, in order.
std::string fillTemplate(std::string pattern, std::initializer_list<std::string> values) {
  // With "a=%@&b=%@" and the values x and yy, the first match is at 2 and gives "a=x&b=%@" with
  // from = 3; the second is at 6 and gives "a=x&b=yy".
  std::size_t from = 0;
  for (const std::string& value : values) {
    std::size_t at = pattern.find("%@", from);
    // Values left over once the placeholders run out are dropped; with too few values, the
    // remaining "%@" stay in the result.
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
    // The search resumes behind the inserted text, so a value that itself contains "%@" is not
    // filled by the value after it.
    from = at + value.size();
  }
  return pattern;
}

// An empty result means the value holds no local notification. The two did-receive methods then do
// nothing, while the launch method passes the empty optional on.
std::optional<platform::LocalNotification> notificationOf(const platform::Value& value) {
  return platform::localNotificationFromValue(value);
}

}  // namespace

// The pointers are borrowed from singletons, so the caller must not delete them.
// ChargingHistoryUpdater is also added to BatteryCharging by
// chargingHistory_initDatabaseAndObserve; the two registrations are separate, and being in this
// list brings it no charge events.
std::vector<AppControlObserver*> AppServices::launchAppControlObservers() {
  // MedalDataSource, the last of the launch's observers, waits for the medals.
  return {&Battery::sharedInstance(), &BatteryCharging::sharedInstance(), &ChargingHistoryUpdater::sharedInstance(),
          &PowerConsumptionChecker::sharedInstance(), &PostMessageChecker::sharedInstance()};
}

void AppServices::chargingHistory_initDatabaseAndObserve() {
  // The database is set up before the updater starts to observe, so that no charge event reaches
  // the updater through this registration while its store is still unprepared.
  ChargingHistory::sharedInstance().initDatabase();
  BatteryCharging::sharedInstance().addObserver(&ChargingHistoryUpdater::sharedInstance());
}

void AppServices::unChargeState_checkCaculateResultAndUpdateToHistoryDbWithSupplement() {
  UnChargeState::sharedInstance().checkCaculateResultAndUpdateToHistoryDbWithSupplement();
}

float AppServices::battery_getLevel() { return Battery::sharedInstance().getLevel(); }

int AppServices::battery_getState() { return Battery::sharedInstance().getState(); }

platform::Array AppServices::chargingHistory_unUploadRecords(std::int64_t firstId) {
  // A missing result becomes an empty array, so the caller can loop over it without a check but
  // cannot tell "no result" from "no records". The id is handed on as an int and has to fit that
  // range.
  return ChargingHistory::sharedInstance().unUploadRecords(static_cast<int>(firstId)).value_or(platform::Array{});
}

int AppServices::chargingHistory_GetChargingType(const platform::Dictionary& record) {
  // Only the returned type is wanted here, so the two further arguments are passed as null.
  return ChargingHistory::GetChargingType(record, nullptr, nullptr);
}

void AppServices::batteryCharging_addBackgroundTaskManagerObserver() {
  // This is a step of its own, apart from the history set-up, so the caller decides when the
  // manager begins to follow charging.
  BatteryCharging::sharedInstance().addObserver(&BackgroundTaskManager::sharedSingleton());
}

bool AppServices::backgroundTaskManager_isInBackgroundTaskModule() {
  return BackgroundTaskManager::sharedSingleton().isInBackgroundTaskModule();
}

void AppServices::backgroundTaskManager_applicationDidEnterBackground() {
  // The manager is given the shared application object here, as it is on becoming active and on
  // ending the task, so all three calls act on the same one.
  BackgroundTaskManager::sharedSingleton().applicationDidEnterBackground(platform::Application::shared());
}

void AppServices::backgroundTaskManager_applicationDidBecomeActive() {
  BackgroundTaskManager::sharedSingleton().applicationDidBecomeActive(platform::Application::shared());
}

void AppServices::backgroundTaskManager_endBackgroundTask() {
  BackgroundTaskManager::sharedSingleton().endBackgroundTask(platform::Application::shared());
}

void AppServices::backgroundTaskManager_cancelPlaySoundAndShowAlert() {
  BackgroundTaskManager::sharedSingleton().cancelPlaySoundAndShowAlert();
}

void AppServices::backgroundTaskManager_setIsStateInactiveInBackground(bool inactive) {
  BackgroundTaskManager::sharedSingleton().setIsStateInactiveInBackground(inactive);
}

bool AppServices::backgroundTaskManager_isStateInactiveInBackground() {
  return BackgroundTaskManager::sharedSingleton().isStateInactiveInBackground();
}

void AppServices::backgroundTaskManager_userLockedScreen() { BackgroundTaskManager::sharedSingleton().userLockedScreen(); }

void AppServices::backgroundTaskManager_userPressedHomeButton() {
  BackgroundTaskManager::sharedSingleton().userPressedHomeButton();
}

bool AppServices::backgroundTaskManager_checkHaveBackgroundCompleteAlert() {
  return BackgroundTaskManager::sharedSingleton().checkHaveBackgroundCompleteAlert();
}

void AppServices::backgroundTaskManager_setBackgroundAlertTagYESthenNO() {
  BackgroundTaskManager::sharedSingleton().setBackgroundAlertTagYESthenNO();
}

void AppServices::backgroundRemindMgr_onInbackgroundTime() { backgroundRemindMgr::onInbackgroundTime(); }

void AppServices::backgroundRemindMgr_remindAndSaveConfig() {
  // The reminder runs before the save, so whatever it has changed in the configuration by the time
  // it returns can still be saved by this call.
  backgroundRemindMgr::remind();
  backgroundRemindMgr::saveConfig();
}

void AppServices::backgroundRemindMgr_applicationDidReceiveLocalNotification(const platform::Value& notification,
                                                                             bool background) {
  // A value that does not convert is ignored without a report; the background flag is passed on
  // unchanged.
  if (auto local = notificationOf(notification)) backgroundRemindMgr::applicationDidReceiveLocalNotification(*local, background);
}

void AppServices::postChargingInfoToServer_startPostChargingInfoToServer() {
  PostChargingInfoToServer::startPostChargingInfoToServer();
}

void AppServices::kGATracker_startTrackerWithAccountID(const std::string& accountId) {
  kGATracker::sharedTracker().startTrackerWithAccountID(accountId);
}

void AppServices::kGATracker_stopTracker() { kGATracker::sharedTracker().stopTracker(); }

void AppServices::kGATracker_trackPageView(const std::string& page) { kGATracker::sharedTracker().trackPageview(page); }

void AppServices::tqmStat_initSharedInstanceWithArgsEnviroment(const platform::Dictionary& environment) {
  TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment(environment));
}

void AppServices::tqmStat_trackUserActivityOnlyV5() {
  // While there is no shared statistics object the event is dropped, not queued, so activity
  // reported too early is not sent later. The two function-use methods behave the same way.
  if (auto stat = TqmStat::sharedInstance()) stat->trackUserActivityOnlyV5();
}

void AppServices::tqmStat_trackFuncUsing(const std::string& name) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

void AppServices::remoteSwitchConfigManager_checkUpdateRemoteSwitchConfig(bool onlyWhenEmpty) {
  RemoteSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig(onlyWhenEmpty);
}

bool AppServices::remoteSwitchConfigManager_isConfigEmptyAndLoading() {
  return RemoteSwitchConfigManager::sharedSingleton().isConfigEmptyAndLoading();
}

bool AppServices::remoteSwitchConfigManager_isCleaningModuleOn() {
  // The manager is asked again at each call and the answer is not kept here, so a caller sees the
  // configuration the manager holds at that moment.
  return RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule();
}

bool AppServices::remoteSwitchConfigManager_isShowAppMarketModule() {
  return RemoteSwitchConfigManager::sharedSingleton().config()->isShowAppMarketModule();
}

void AppServices::tqmStat_trackFuncUsingOnlyV5(const std::string& name) {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(name);
}

// Tab pages that follow the charge register with the state machine; they live for the process.
void AppServices::batteryCharging_addObserver(platform::ViewController& page) {
  // A page that does not implement BatteryChargingObserver is skipped silently, so a caller may
  // pass a page without knowing its type. BatteryCharging receives a plain pointer, and nothing
  // here removes it again.
  if (auto* observer = dynamic_cast<BatteryChargingObserver*>(&page)) BatteryCharging::sharedInstance().addObserver(observer);
}

bool AppServices::newMemoryCleaningViewController_isBoostingInProgress() {
  auto page = NewMemoryCleaningViewController::currentClearViewController();
  // Having no current cleaning page counts as not boosting; the null test must come first because
  // the page is dereferenced right after it.
  return page && page->isBoostingInProgress();
}

bool AppServices::storageCleanViewController_isCleaningInProgress() {
  auto page = StorageCleanViewController::currentStorageViewController();
  // As with boosting, the answer is false when no storage page exists, so the caller needs no
  // separate check for one.
  return page && page->isCleaningInProgress();
}

void AppServices::realTimeSwitchConfigManager_checkUpdate() {
  RealTimeSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig();
}

bool AppServices::realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() {
  return RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundChargingAlert();
}

bool AppServices::realTimeSwitchConfigManager_isCancelBackgroundRemind() {
  return RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundRemind();
}

void AppServices::appCheckVersionsManage_checkUpdate() { appCheckVersionsManage::sharedSingleton().checkUpdate(); }

std::string AppServices::commomURL_get_RequestAppCPA_Url(const std::string& key, const std::string& name) {
  // The values go in by position, so the template has to hold the key's placeholder before the
  // name's; swapping them here would still compile.
  return fillTemplate(CommomURL::sharedMyURL().get_RequestAppCPA_Url(), {key, name});
}

std::string AppServices::commomURL_get_ReportAppOpenToAdMob_Url(const std::string& isu, const std::string& appId) {
  // Here too position decides: isu fills the first placeholder and appId the second.
  return fillTemplate(CommomURL::sharedMyURL().get_ReportAppOpenToAdMob_Url(), {isu, appId});
}

// The newer market generation is the Chinese interfaces' (CheckFreeLimitedCount::isShowNewMarket).
bool AppServices::checkFreeLimitedCount_isShowNewMarket() {
  std::string language = CvnApp::currentApp().currentLanguage();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // "zh-Hans-CN" passes, while "en" and a bare "zh" do not.
  return language.rfind("zh-Hans", 0) == 0 || language.rfind("zh-Hant", 0) == 0;
}

void AppServices::conversionPing(const std::string& conversionId, const std::string& label) {
  // The third and fourth arguments are fixed, so every ping sent through here differs only in its
  // id and label.
  platform::ConversionTracker::shared().ping(conversionId, label, "0", false);
}

void AppServices::messageCenterManage_PostApplicationDidFinishLaunching() {
  MessageCenterManage::PostApplicationDidFinishLaunching();
}

void AppServices::messageCenterManage_PostApplicationDidEnterBackground() {
  MessageCenterManage::PostApplicationDidEnterBackground();
}

void AppServices::messageCenterManage_PostApplicationWillEnterForeground() {
  MessageCenterManage::PostApplicationWillEnterForeground();
}

void AppServices::messageCenterHelper_initMessageCenterHelper() {
  MessageCenterHelper::sharedSingleton().initMessageCenterHelper();
}

int AppServices::messagesManage_newMessageCount() { return MessagesManage::sharedSingleton().newMessageCount(); }

void AppServices::messagesManage_deleteMessagesUponDays(int days) {
  MessagesManage::sharedSingleton().deleteMessagesUponDays(days);
}

void AppServices::cvnChargePlan_convertAlarmClock() { CvnChargePlan::sharedInstance().convertAlarmClock(); }

void AppServices::cvnChargePlan_applicationFinishLaunchingWithLocalNotification(const platform::Value& notification) {
  // The optional is handed over even when empty, so the charge plan is told of a launch without a
  // notification too. This differs from the did-receive method, which requires one.
  CvnChargePlan::sharedInstance().applicationFinishLaunchingWithLocalNotification(notificationOf(notification));
}

void AppServices::cvnChargePlan_registerAllNotifications() { CvnChargePlan::sharedInstance().registerAllNotifications(); }

void AppServices::cvnChargePlan_applicationDidReceiveLocalNotification(const platform::Value& notification,
                                                                       bool background) {
  // Conversion is tested first because the plan takes the notification itself here, not an
  // optional.
  if (auto local = notificationOf(notification)) {
    CvnChargePlan::sharedInstance().applicationDidReceiveLocalNotification(*local, background);
  }
}

AppControlObserver* AppServices::screenSafeViewController_addViewToWindow() {
  ScreenSafeViewController& nightScreen = ScreenSafeViewController::sharedInstance();
  // The view is added to the window before the screen joins the charge observers, so a charge
  // event arriving through that registration finds it already placed.
  nightScreen.addViewToWindow();
  BatteryCharging::sharedInstance().addObserver(&nightScreen);
  // The night screen is not in launchAppControlObservers; returning it lets the caller add it to
  // the control observers once its view is up. The object is a singleton and stays owned by its
  // class.
  return &nightScreen;
}

void AppServices::totalScreen_setIsBlockScreen(bool block) { TotalScreen::sharedInstance().setIsBlockScreen(block); }

void AppServices::memBooster_resetBoostedState() { MemBooster::sharedInstance().resetBoostedState(); }

void AppServices::memBooster_getUsedMemFreeMem(std::uint64_t& used, std::uint64_t& freeMem) {
  // Both amounts come from one reading, so they describe the same moment; two separate calls could
  // give figures that do not belong together.
  MemoryAmounts amounts = MemBooster::sharedInstance().getUsedMem();
  // The amounts are signed, and a negative one is raised to 0 before the cast. Without that, -1
  // would become 18446744073709551615.
  used = static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.used, 0));
  freeMem = static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.free, 0));
}

std::optional<double> AppServices::powerSaveTime_timeCanSaveWhenTurnOffSwitcher(const std::string& switcherName) {
  // The view borrows the characters of switcherName, which stays alive for the whole call, so no
  // copy is needed. An empty result is returned as it is, distinct from a saving of 0.
  return PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::string_view(switcherName));
}

// --- Launch pictures and the first-run introduction ------------------------------------------------

int AppServices::launchingImagesManager_showLaunchingImages() {
  return LaunchingImagesManager::sharedSingleton().showLaunchingImages();
}

bool AppServices::launchingImagesManager_hasLaunchingImageView() {
  // This asks whether the view object exists, not whether it can be seen, so the answer turns
  // false only when the manager gives up its view.
  return LaunchingImagesManager::sharedSingleton().launchingImageView() != nullptr;
}

void AppServices::launchingImagesManager_hideLaunchingImages(bool animated) {
  LaunchingImagesManager::sharedSingleton().hideLaunchingImages(animated);
}

void AppServices::launchingImagesManager_checkNewLaunchingImages() {
  // Checking for new pictures and downloading them are separate requests; neither method here
  // starts the other, so the caller has to make both.
  LaunchingImagesManager::sharedSingleton().checkUpdateNewLaunchingImages();
}

void AppServices::launchingImagesManager_downloadLaunchingImages() {
  LaunchingImagesManager::sharedSingleton().checkDownloadLaunchingImages();
}

void AppServices::introductionMaskLayer_start() { IntroductionMaskLayer::start(); }
