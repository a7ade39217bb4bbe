// The application's life: the observer fan-out, the background task and the fetch windows.

#include <exception>
#include <utility>


#include "app/launch/corvane_app_launch.h"
#include "apps/modules/we_chat_show_data.h"
#include "battery/background/background_remind_mgr.h"
#include "battery/background/background_task_manager.h"
#include "battery/background/background_task_mask_view.h"
#include "battery/background/post_charging_info_to_server.h"
#include "battery/core/battery.h"
#include "battery/core/k_device.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "market/data/hub/medal_network.h"
#include "market/data/newer/function_state_market_data.h"
#include "medals/screens/medal_screens_module.h"
#include "messages/center/message_center_manage.h"
#include "messages/center/messages_manage.h"
#include "net/config/real_time_switch_config.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/ga_tracker.h"
#include "plans/night/total_screen.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "weather/facade/weather_sync_adapter.h"

namespace {

// Turns the application's state changes into ordered calls on the observers, the battery and
// background-task singletons, the reminders and the message badge. Going to the background has two
// stages: didEnterBackground does the immediate work and passes control to the background task
// manager, while applicationWillEndBackgroundTask holds the announcements, the reminders and the
// log entry. Coming back mirrors this, with didBecomeActive ending a task that is still running. A
// fetch window is one stored completion plus isInBackgroundFetch_; it closes through a timer or
// through willEnterForeground, whichever comes first.
platform::Value batteryEventParameters() {
  Battery& battery = Battery::sharedInstance();
  return platform::Value::dictionary({{"battery_state", platform::Value(battery.getState())},
                                      {"battery_level", platform::Value(battery.getLevel())}});
}

BackgroundTaskManager& backgroundTask() { return BackgroundTaskManager::sharedSingleton(); }

}  // namespace

void CorvaneAppLaunch::willResignActive(platform::Application&) {
  if (common::isIos7()) {
    // On the isIos7 path the lock is judged here, from a brightness of 0 or the lock screen check,
    // and stored because didEnterBackground reads it back instead of asking for the application
    // state.
    bool locked = platform::Screen::main().brightness() == 0 || UIView_CvnExtension::checkIsLockScreenOrHomeButton();
    backgroundTask().setIsStateInactiveInBackground(locked);
  }
  fanOut(&AppControlObserver::appControlWillSuspend);
}

void CorvaneAppLaunch::didEnterBackground(platform::Application& application) {
  resetLocalNotification_NeedStorageClean(true);
  BackgroundTaskMaskView::sharedSingleton().show();
  backgroundRemindMgr::onInbackgroundTime();
  after(100, [this] { postChargingInfoToServerDelay(); });
  updateIconBadgeFromMessages();
  // With a background task already active, the manager is not told again about a lock or a home
  // press. The mask, the storage reminders, the delayed post and the badge above are handled
  // either way.
  if (backgroundTask().isInBackgroundTaskModule()) return;
  // On the isIos7 path this returns what willResignActive stored. Elsewhere the state decides:
  // Inactive counts as locked, and any other state counts as a press of the home button.
  bool locked = common::isIos7() ? backgroundTask().isStateInactiveInBackground()
                                 : application.applicationState() == platform::ApplicationState::Inactive;
  backgroundTask().setIsStateInactiveInBackground(locked);
  if (locked) {
    backgroundTask().userLockedScreen();
  } else {
    backgroundTask().userPressedHomeButton();
  }
  backgroundTask().applicationDidEnterBackground(application);
}

void CorvaneAppLaunch::postChargingInfoToServerDelay() {
  PostChargingInfoToServer::startPostChargingInfoToServer();
}

void CorvaneAppLaunch::applicationWillEndBackgroundTask(platform::Application&) {
  // The message centre hears of the background first, then the observers, then the device, which
  // is called directly and not through fanOut. willEnterForeground keeps a different order:
  // message centre, device, observers.
  MessageCenterManage::PostApplicationDidEnterBackground();
  fanOut(&AppControlObserver::appControlDidEnterbackground);
  KDevice::currentDevice().appControlDidEnterbackground(nullptr, platform::Value());
  TotalScreen::sharedInstance().setIsBlockScreen(false);
  resetLocalNotification_MonthFullCharging();
  clearLocalNotification_KeepOpenWhileCharging();
  resetLocalNotification_KeepOpenWhileCharging10Days(true);
  // This must follow the month and ten-day resets above, because it walks the notifications
  // already scheduled and issues those two again.
  resetLocalNotificationBadgeNumber();
  CvnApp::currentApp().logEvent("enterbackground", batteryEventParameters());
  if (isSharing()) finishSharing();
  updateIconBadgeFromMessages();
}

void CorvaneAppLaunch::willEnterForeground(platform::Application&) {
  // An open fetch window is closed before any other foreground work. An empty completion means no
  // window is waiting for an answer.
  if (backgroundURLSessionCompletionHandler_) onCompletionHandlerForeground();
  after(30, [this] { uploadChargeData2Server(); });
  after(5, [] { RealTimeSwitchConfigManager::sharedSingleton().checkUpdateRemoteSwitchConfig(); });
  if (isShowNewMarket()) {
    after(5, [] { MedalNetwork::sharedSingleton().sendRequestToCheckWhichViewWillDisplay(); });
  }
  after(5, [] { FunctionStateMarketData::sharedSingleton().requestPushMarketAppDetail(); });
  after(10, [] { WeChatShowData::sharedSingleton().requestWechatItemInfo(); });
  if (!backgroundTask().checkHaveBackgroundCompleteAlert()) {
    backgroundTask().setBackgroundAlertTagYESthenNO();
  }
  backgroundTask().cancelPlaySoundAndShowAlert();
  // Drops the lock result of the last trip to the background, so it cannot be taken for the result
  // of the next one.
  backgroundTask().setIsStateInactiveInBackground(false);
  if (weather::WeatherSyncAdapter::needReportToken()) after(5, [this] { willActiveAPNS(); });
  // While a background task is still active, the foreground announcements, the clearing of
  // reminders and the log entry are skipped. The delayed requests above have been queued by then
  // and still run.
  if (backgroundTask().isInBackgroundTaskModule()) return;
  MessageCenterManage::PostApplicationWillEnterForeground();
  KDevice::currentDevice().appControlWillEnterForeground(nullptr, platform::Value());
  fanOut(&AppControlObserver::appControlWillEnterForeground);
  clearLocalNotification_KeepOpenWhileCharging();
  clearLocalNotification_needStorageClean();
  CvnApp::currentApp().logEvent("enterforeground", batteryEventParameters());
}

void CorvaneAppLaunch::didBecomeActive(platform::Application& application) {
  BackgroundTaskMaskView::sharedSingleton().hide();
  backgroundTask().applicationDidBecomeActive(application);
  if (backgroundTask().isInBackgroundTaskModule()) backgroundTask().endBackgroundTask(application);
  after(0.1, [this] { applicationResumeWork(); });
  backgroundTask().cancelPlaySoundAndShowAlert();
  // Queued after applicationResumeWork but due earlier, at 0.01 against 0.1 seconds. Since
  // applicationWillEndBackgroundTask schedules this reminder and each activation cancels it, it
  // fires only after about ten days without the application becoming active.
  after(0.01, [this] { cancelLocalNotification_KeepOpenWhileCharging10Days(); });
  after(2, [this] { someWorkWhenAppEnterForeground(); });
  MessagesManage::sharedSingleton().deleteMessagesUponDays(7);
}

void CorvaneAppLaunch::applicationResumeWork() {
  // The observers resume before the charge plan registers its notifications and before "cp.ct" is
  // posted, so listeners to that post find both steps done.
  fanOut(&AppControlObserver::appControlWillResume);
  CvnChargePlan::sharedInstance().registerAllNotifications();
  platform::NotificationCenter::defaultCenter().post("cp.ct");
  trackUserActivity();
}

void CorvaneAppLaunch::someWorkWhenAppEnterForeground() {
  judgeMemoryBadgeShowOrHide();
  medalScreensDidBecomeActive();
}

void CorvaneAppLaunch::willTerminate(platform::Application& application) {
  // Set before the other steps, so code they reach already sees the application as terminated.
  terminated_ = true;
  kGATracker::sharedTracker().stopTracker();
  resetLocalNotification_MonthFullCharging();
  backgroundTask().endBackgroundTask(application);
}

bool CorvaneAppLaunch::canOpenFetchWindow(platform::Application& application) const {
  // There is one slot for a completion, so a second window would overwrite the first and leave its
  // completion uncalled. An active background task or an active application also refuses the
  // window.
  return !isInBackgroundFetch_ && !backgroundTask().isInBackgroundTaskModule() &&
         application.applicationState() != platform::ApplicationState::Active;
}

void CorvaneAppLaunch::performFetchWithCompletionHandler(platform::Application& application,
                                                           platform::FetchCompletion completion) {
  if (!canOpenFetchWindow(application)) {
    // A refused window still answers at once, since the system waits for the completion of each
    // fetch it starts.
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), true);
}

void CorvaneAppLaunch::didReceiveRemoteNotificationWithFetchCompletion(platform::Application& application,
                                                                         const platform::Dictionary& payload,
                                                                         platform::FetchCompletion completion) {
  // The payload is handled before the window is considered, so a push takes effect even when the
  // switch or canOpenFetchWindow refuses it background time.
  didReceiveRemoteNotification(application, payload);
  if (RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundChargingAlert() || !canOpenFetchWindow(application)) {
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), false);
}

void CorvaneAppLaunch::openFetchWindow(platform::FetchCompletion completion, bool withRemind) {
  // The flag and the completion are stored before the observers hear of the fetch, so an observer
  // that causes another request meets a window already open and cannot replace this completion.
  isInBackgroundFetch_ = true;
  backgroundURLSessionCompletionHandler_ = std::move(completion);
  fanOut(&AppControlObserver::appControlFetch);
  int state = Battery::sharedInstance().getState();
  // Unknown (0) or unplugged (1): no charge can complete in this window.
  if (state == 0 || state == 1) backgroundTask().cancelPlaySoundAndShowAlert();
  // Reminders belong to scheduled fetches; the remote notification path passes false.
  if (withRemind) remind();
  after(kFetchWindowSeconds, [this] { onCompletionHandler(); });
}

void CorvaneAppLaunch::remind() {
  // Nothing derived from std::exception may leave this method: openFetchWindow starts its closing
  // timer after this call, and without the timer the window would stay open until the next return
  // to the foreground.
  try {
    if (!common::isIos7Later() || !RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule()) return;
    if (Battery::sharedInstance().getState() == 1) backgroundTask().cancelPlaySoundAndShowAlert();
    // Checked again because canOpenFetchWindow only rules out Active, so the application may be
    // Inactive here.
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Background &&
        !RealTimeSwitchConfigManager::sharedSingleton().config()->isCancelBackgroundRemind()) {
      backgroundRemindMgr::remind();
      backgroundRemindMgr::saveConfig();
    }
  } catch (const std::exception& error) {
    platform::log("launch", std::string("background reminders failed: ") + error.what());
  }
}

void CorvaneAppLaunch::onCompletionHandler() {
  // The timer is not cancelled when the foreground closes the window early. The cleared flag makes
  // the late call return, so the completion is not answered twice.
  if (!isInBackgroundFetch_) return;
  fanOut(&AppControlObserver::appControlDidEndFetch);
  // The completion moves to a local and the window is marked closed before the call. A completion
  // that throws therefore leaves no open window behind, and one that leads to a new fetch finds
  // the slot free. The explicit nullptr matters because a moved-from function need not be empty.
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
  // Parked in a second member so that the main slot is free at once, while the answer itself waits
  // for the zero-delay call and does not run inside willEnterForeground.
  backgroundURLSessionCompletionHandlerTmp_ = std::move(backgroundURLSessionCompletionHandler_);
  backgroundURLSessionCompletionHandler_ = nullptr;
  platform::performAfterDelay(weakSelf_.get(), "cancelBackgroundFetchResult", {}, 0,
                              [this] { cancelBackgroundFetchResult(); });
  isInBackgroundFetch_ = false;
}

void CorvaneAppLaunch::cancelBackgroundFetchResult() {
  // Takes the parked completion out before calling it, so a repeated call finds nothing and
  // returns.
  platform::FetchCompletion completion = std::move(backgroundURLSessionCompletionHandlerTmp_);
  backgroundURLSessionCompletionHandlerTmp_ = nullptr;
  if (!completion) return;
  try {
    completion(platform::BackgroundFetchResult::NewData);
  } catch (const std::exception& error) {
    platform::log("launch", std::string("a fetch completion failed: ") + error.what());
  }
}
