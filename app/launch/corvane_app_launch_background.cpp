// The application's life: the observer fan-out, the background task and the fetch windows.

#include <exception>
#include <utility>

#include "app/launch/corvane_app_launch.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/ports/weather_facade_port.h"

namespace {

platform::Value batteryEventParameters() {
  BatteryServices& services = *appServices::battery();
  return platform::Value::dictionary({{"battery_state", platform::Value(services.battery_getState())},
                                      {"battery_level", platform::Value(services.battery_getLevel())}});
}

}  // namespace

void CorvaneAppLaunch::willResignActive(platform::Application&) {
  if (common::isIos7()) {
    bool locked = platform::Screen::main().brightness() == 0 || UIView_CvnExtension::checkIsLockScreenOrHomeButton();
    appServices::battery()->backgroundTaskManager_setIsStateInactiveInBackground(locked);
  }
  fanOut(&AppControlObserver::appControlWillSuspend);
}

void CorvaneAppLaunch::didEnterBackground(platform::Application& application) {
  resetLocalNotification_NeedStorageClean(true);
  appServices::battery()->backgroundTaskMaskView_show();
  appServices::battery()->backgroundRemindMgr_onInbackgroundTime();
  afterAtLeast(100, [this] { postChargingInfoToServerDelay(); });
  updateIconBadgeFromMessages();
  if (appServices::battery()->backgroundTaskManager_isInBackgroundTaskModule()) return;
  bool locked = common::isIos7() ? appServices::battery()->backgroundTaskManager_isStateInactiveInBackground()
                                 : application.applicationState() == platform::ApplicationState::Inactive;
  appServices::battery()->backgroundTaskManager_setIsStateInactiveInBackground(locked);
  if (locked) {
    appServices::battery()->backgroundTaskManager_userLockedScreen();
  } else {
    appServices::battery()->backgroundTaskManager_userPressedHomeButton();
  }
  appServices::battery()->backgroundTaskManager_applicationDidEnterBackground();
}

void CorvaneAppLaunch::postChargingInfoToServerDelay() {
  appServices::battery()->postChargingInfoToServer_startPostChargingInfoToServer();
}

void CorvaneAppLaunch::applicationWillEndBackgroundTask(platform::Application&) {
  appServices::messages()->messageCenterManage_PostApplicationDidEnterBackground();
  fanOut(&AppControlObserver::appControlDidEnterbackground);
  appServices::battery()->kDevice_appControlDidEnterbackground();
  appServices::plans()->totalScreen_setIsBlockScreen(false);
  resetLocalNotification_MonthFullCharging();
  clearLocalNotification_KeepOpenWhileCharging();
  resetLocalNotification_KeepOpenWhileCharging10Days(true);
  resetLocalNotificationBadgeNumber();
  CvnApp::currentApp().logEvent("enterbackground", batteryEventParameters());
  if (isSharing()) finishSharing();
  updateIconBadgeFromMessages();
}

void CorvaneAppLaunch::willEnterForeground(platform::Application&) {
  if (backgroundURLSessionCompletionHandler_) onCompletionHandlerForeground();
  afterAtLeast(30, [this] { uploadChargeData2Server(); });
  afterAtLeast(5, [this] { appServices::net()->realTimeSwitchConfigManager_checkUpdate(); });
  if (isShowNewMarket()) {
    afterAtLeast(5, [this] { appServices::market()->medalNetwork_sendRequestToCheckWhichViewWillDisplay(); });
  }
  afterAtLeast(5, [this] { appServices::market()->functionStateMarketData_requestPushMarketAppDetail(); });
  afterAtLeast(10, [this] { appServices::apps()->weChatShowData_requestWechatItemInfo(); });
  if (!appServices::battery()->backgroundTaskManager_checkHaveBackgroundCompleteAlert()) {
    appServices::battery()->backgroundTaskManager_setBackgroundAlertTagYESthenNO();
  }
  appServices::battery()->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  appServices::battery()->backgroundTaskManager_setIsStateInactiveInBackground(false);
  if (weatherFacadePort()->needReportToken()) afterAtLeast(5, [this] { willActiveAPNS(); });
  if (appServices::battery()->backgroundTaskManager_isInBackgroundTaskModule()) return;
  appServices::messages()->messageCenterManage_PostApplicationWillEnterForeground();
  appServices::battery()->kDevice_appControlWillEnterForeground();
  fanOut(&AppControlObserver::appControlWillEnterForeground);
  clearLocalNotification_KeepOpenWhileCharging();
  clearLocalNotification_needStorageClean();
  CvnApp::currentApp().logEvent("enterforeground", batteryEventParameters());
}

void CorvaneAppLaunch::didBecomeActive(platform::Application&) {
  appServices::battery()->backgroundTaskMaskView_hide();
  appServices::battery()->backgroundTaskManager_applicationDidBecomeActive();
  if (appServices::battery()->backgroundTaskManager_isInBackgroundTaskModule()) appServices::battery()->backgroundTaskManager_endBackgroundTask();
  after(0.1, [this] { applicationResumeWork(); });
  appServices::battery()->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  after(0.01, [this] { cancelLocalNotification_KeepOpenWhileCharging10Days(); });
  after(2, [this] { someWorkWhenAppEnterForeground(); });
  appServices::messages()->messagesManage_deleteMessagesUponDays(7);
}

void CorvaneAppLaunch::applicationResumeWork() {
  fanOut(&AppControlObserver::appControlWillResume);
  appServices::plans()->cvnChargePlan_registerAllNotifications();
  platform::NotificationCenter::defaultCenter().post("cp.ct");
  appServices::net()->tqmStat_trackUserActivityOnlyV5();
}

void CorvaneAppLaunch::someWorkWhenAppEnterForeground() {
  judgeMemoryBadgeShowOrHide();
  appServices::medals()->thePublicMedal_resignObserverWhenEnterForeground();
}

void CorvaneAppLaunch::willTerminate(platform::Application&) {
  appServices::net()->kGATracker_stopTracker();
  resetLocalNotification_MonthFullCharging();
  appServices::battery()->backgroundTaskManager_endBackgroundTask();
}

bool CorvaneAppLaunch::canOpenFetchWindow(platform::Application& application) const {
  return !isInBackgroundFetch_ && !appServices::battery()->backgroundTaskManager_isInBackgroundTaskModule() &&
         application.applicationState() != platform::ApplicationState::Active;
}

void CorvaneAppLaunch::performFetchWithCompletionHandler(platform::Application& application,
                                                           platform::FetchCompletion completion) {
  if (!canOpenFetchWindow(application)) {
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), true);
}

void CorvaneAppLaunch::didReceiveRemoteNotificationWithFetchCompletion(platform::Application& application,
                                                                         const platform::Dictionary& payload,
                                                                         platform::FetchCompletion completion) {
  didReceiveRemoteNotification(application, payload);
  if (appServices::net()->realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() || !canOpenFetchWindow(application)) {
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), false);
}

void CorvaneAppLaunch::openFetchWindow(platform::FetchCompletion completion, bool withRemind) {
  isInBackgroundFetch_ = true;
  backgroundURLSessionCompletionHandler_ = std::move(completion);
  fanOut(&AppControlObserver::appControlFetch);
  int state = appServices::battery()->battery_getState();
  // Unknown (0) or unplugged (1): no charge can complete in this window.
  if (state == 0 || state == 1) appServices::battery()->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  if (withRemind) remind();
  after(kFetchWindowSeconds, [this] { onCompletionHandler(); });
}

void CorvaneAppLaunch::remind() {
  try {
    if (!common::isIos7Later() || !appServices::net()->remoteSwitchConfigManager_isCleaningModuleOn()) return;
    if (appServices::battery()->battery_getState() == 1) appServices::battery()->backgroundTaskManager_cancelPlaySoundAndShowAlert();
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Background &&
        !appServices::net()->realTimeSwitchConfigManager_isCancelBackgroundRemind()) {
      appServices::battery()->backgroundRemindMgr_remindAndSaveConfig();
    }
  } catch (const std::exception& error) {
    platform::log("launch", std::string("background reminders failed: ") + error.what());
  }
}

void CorvaneAppLaunch::onCompletionHandler() {
  if (!isInBackgroundFetch_) return;
  fanOut(&AppControlObserver::appControlDidEndFetch);
  platform::FetchCompletion completion = std::move(backgroundURLSessionCompletionHandler_);
  backgroundURLSessionCompletionHandler_ = nullptr;
  isInBackgroundFetch_ = false;
  try {
    if (completion) completion(platform::BackgroundFetchResult::NewData);
  } catch (const std::exception& error) {
    platform::log("launch", std::string("a fetch completion failed: ") + error.what());
  }
}

void CorvaneAppLaunch::onCompletionHandlerForeground() {
  if (!isInBackgroundFetch_) return;
  fanOut(&AppControlObserver::appControlDidEndFetch);
  backgroundURLSessionCompletionHandlerTmp_ = std::move(backgroundURLSessionCompletionHandler_);
  backgroundURLSessionCompletionHandler_ = nullptr;
  platform::performAfterDelay(weakSelf_.get(), "cancelBackgroundFetchResult", {}, 0,
                              [this] { cancelBackgroundFetchResult(); });
  isInBackgroundFetch_ = false;
}

void CorvaneAppLaunch::cancelBackgroundFetchResult() {
  platform::FetchCompletion completion = std::move(backgroundURLSessionCompletionHandlerTmp_);
  backgroundURLSessionCompletionHandlerTmp_ = nullptr;
  if (!completion) return;
  try {
    completion(platform::BackgroundFetchResult::NewData);
  } catch (const std::exception& error) {
    platform::log("launch", std::string("a fetch completion failed: ") + error.what());
  }
}
