// The application's life: the observer fan-out, the background task and the fetch windows.

#include <exception>
#include <utility>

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
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/delegate/corvane_app_services.h"

namespace {

// Reads the battery when the event is logged, so the "enterbackground" and "enterforeground"
// events carry the state and level of that moment.
platform::Value batteryEventParameters(CorvaneAppServices& services) {
  return platform::Value::dictionary({{"battery_state", platform::Value(services.battery_getState())},
                                      {"battery_level", platform::Value(services.battery_getLevel())}});
}

}  // namespace

void CorvaneAppDelegate::willResignActive(platform::Application&) {
  // Where isIos7 holds, lock or home button is judged here, while the application resigns active:
  // a brightness of 0 or a positive lock-screen check counts as locked. The answer is kept in the
  // background task manager because didEnterBackground reads it back from there.
  if (common::isIos7()) {
    bool locked = platform::Screen::main().brightness() == 0 || UIView_CvnExtension::checkIsLockScreenOrHomeButton();
    services_->backgroundTaskManager_setIsStateInactiveInBackground(locked);
  }
  fanOut(&AppControlObserver::appControlWillSuspend);
}

void CorvaneAppDelegate::didEnterBackground(platform::Application& application) {
  resetLocalNotification_NeedStorageClean(true);
  services_->backgroundTaskMaskView_show();
  services_->backgroundRemindMgr_onInbackgroundTime();
  after(100, [this] { postChargingInfoToServerDelay(); });
  updateIconBadgeFromMessages();
  // The steps above run on each entry. With a background task already under way, the recorded lock
  // state stays as it is and the manager is not told of the entry again.
  if (services_->backgroundTaskManager_isInBackgroundTaskModule()) return;
  // On iOS 7 this is the answer willResignActive stored; elsewhere an application that is still
  // inactive at this point counts as locked. Writing the result back leaves the manager with the
  // same flag whichever way it was found.
  bool locked = common::isIos7() ? services_->backgroundTaskManager_isStateInactiveInBackground()
                                 : application.applicationState() == platform::ApplicationState::Inactive;
  services_->backgroundTaskManager_setIsStateInactiveInBackground(locked);
  if (locked) {
    services_->backgroundTaskManager_userLockedScreen();
  } else {
    services_->backgroundTaskManager_userPressedHomeButton();
  }
  services_->backgroundTaskManager_applicationDidEnterBackground();
}

void CorvaneAppDelegate::postChargingInfoToServerDelay() {
  services_->postChargingInfoToServer_startPostChargingInfoToServer();
}

void CorvaneAppDelegate::applicationWillEndBackgroundTask(platform::Application&) {
  services_->messageCenterManage_PostApplicationDidEnterBackground();
  fanOut(&AppControlObserver::appControlDidEnterbackground);
  services_->kDevice_appControlDidEnterbackground();
  services_->totalScreen_setIsBlockScreen(false);
  resetLocalNotification_MonthFullCharging();
  clearLocalNotification_KeepOpenWhileCharging();
  resetLocalNotification_KeepOpenWhileCharging10Days(true);
  resetLocalNotificationBadgeNumber();
  CvnApp::currentApp().logEvent("enterbackground", batteryEventParameters(*services_));
  if (isSharing()) finishSharing();
  updateIconBadgeFromMessages();
}

void CorvaneAppDelegate::willEnterForeground(platform::Application&) {
  // A completion still held means that a fetch window is open while the user returns, so it is
  // closed now instead of waiting for its timer.
  if (backgroundURLSessionCompletionHandler_) onCompletionHandlerForeground();
  after(30, [this] { uploadChargeData2Server(); });
  after(5, [this] { services_->realTimeSwitchConfigManager_checkUpdate(); });
  if (services_->checkFreeLimitedCount_isShowNewMarket()) {
    after(5, [this] { services_->medalNetwork_sendRequestToCheckWhichViewWillDisplay(); });
  }
  after(5, [this] { services_->functionStateMarketData_requestPushMarketAppDetail(); });
  after(10, [this] { services_->weChatShowData_requestWechatItemInfo(); });
  if (!services_->backgroundTaskManager_checkHaveBackgroundCompleteAlert()) {
    services_->backgroundTaskManager_setBackgroundAlertTagYESthenNO();
  }
  services_->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  services_->backgroundTaskManager_setIsStateInactiveInBackground(false);
  if (services_->weatherSyncAdapter_needReportToken()) after(5, [this] { willActiveAPNS(); });
  // With the background task still running, the observers have not been told that the application
  // went to the background, so they are not told of a return either. The steps above do not depend
  // on this and run in both cases.
  if (services_->backgroundTaskManager_isInBackgroundTaskModule()) return;
  services_->messageCenterManage_PostApplicationWillEnterForeground();
  services_->kDevice_appControlWillEnterForeground();
  fanOut(&AppControlObserver::appControlWillEnterForeground);
  clearLocalNotification_KeepOpenWhileCharging();
  clearLocalNotification_needStorageClean();
  CvnApp::currentApp().logEvent("enterforeground", batteryEventParameters(*services_));
}

void CorvaneAppDelegate::didBecomeActive(platform::Application&) {
  services_->backgroundTaskMaskView_hide();
  services_->backgroundTaskManager_applicationDidBecomeActive();
  // willEnterForeground leaves a running background task alone; it is ended here, once the
  // application is active.
  if (services_->backgroundTaskManager_isInBackgroundTaskModule()) services_->backgroundTaskManager_endBackgroundTask();
  // Queued, so the observers hear of the resume after this method has returned. The queued steps
  // run by their delays, not in the order written: 0.01 s, then 0.1 s, then 2 s.
  after(0.1, [this] { applicationResumeWork(); });
  services_->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  after(0.01, [this] { cancelLocalNotification_KeepOpenWhileCharging10Days(); });
  after(2, [this] { someWorkWhenAppEnterForeground(); });
  services_->messagesManage_deleteMessagesUponDays(7);
}

void CorvaneAppDelegate::applicationResumeWork() {
  // The observers resume before "cp.ct" is posted, so whoever answers that notification finds them
  // already at work.
  fanOut(&AppControlObserver::appControlWillResume);
  services_->cvnChargePlan_registerAllNotifications();
  platform::NotificationCenter::defaultCenter().post("cp.ct");
  services_->tqmStat_trackUserActivityOnlyV5();
}

void CorvaneAppDelegate::someWorkWhenAppEnterForeground() {
  judgeMemoryBadgeShowOrHide();
  services_->thePublicMedal_resignObserverWhenEnterForeground();
}

// The observer protocol has no operation for the end of the process, so there is no fan-out here.
void CorvaneAppDelegate::willTerminate(platform::Application&) {
  services_->kGATracker_stopTracker();
  resetLocalNotification_MonthFullCharging();
  services_->backgroundTaskManager_endBackgroundTask();
}

// A window needs three things: none open yet, no background task running and an application that
// is not active. The first also protects the stored completion, which a second window would
// overwrite.
bool CorvaneAppDelegate::canOpenFetchWindow(platform::Application& application) const {
  return !isInBackgroundFetch_ && !services_->backgroundTaskManager_isInBackgroundTaskModule() &&
         application.applicationState() != platform::ApplicationState::Active;
}

void CorvaneAppDelegate::performFetchWithCompletionHandler(platform::Application& application,
                                                           platform::FetchCompletion completion) {
  if (!canOpenFetchWindow(application)) {
    // The system expects its completion to be called for a fetch that does no work too, so a
    // refused one is answered at once.
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), true);
}

void CorvaneAppDelegate::didReceiveRemoteNotificationWithFetchCompletion(platform::Application& application,
                                                                         const platform::Dictionary& payload,
                                                                         platform::FetchCompletion completion) {
  // The notification itself is handled first, whether or not a window can open after it.
  didReceiveRemoteNotification(application, payload);
  // The remote switch refuses windows for notifications only; performFetchWithCompletionHandler
  // does not ask it.
  if (services_->realTimeSwitchConfigManager_isCancelBackgroundChargingAlert() || !canOpenFetchWindow(application)) {
    completion(platform::BackgroundFetchResult::NewData);
    return;
  }
  openFetchWindow(std::move(completion), false);
}

// Opens the window for both kinds of fetch. Flag and completion are stored before the fan-out, so
// the observers see an open window and a further fetch is refused meanwhile. The window ends by
// the timer set in the last line or by willEnterForeground, whichever comes first.
void CorvaneAppDelegate::openFetchWindow(platform::FetchCompletion completion, bool withRemind) {
  isInBackgroundFetch_ = true;
  backgroundURLSessionCompletionHandler_ = std::move(completion);
  fanOut(&AppControlObserver::appControlFetch);
  int state = services_->battery_getState();
  // Unknown (0) or unplugged (1): no charge can complete in this window.
  if (state == 0 || state == 1) services_->backgroundTaskManager_cancelPlaySoundAndShowAlert();
  if (withRemind) remind();
  after(kFetchWindowSeconds, [this] { onCompletionHandler(); });
}

void CorvaneAppDelegate::remind() {
  // A standard exception from the reminders is logged and goes no further, so openFetchWindow
  // still reaches the line that sets the closing timer.
  try {
    if (!common::isIos7Later() || !services_->remoteSwitchConfigManager_isCleaningModuleOn()) return;
    if (services_->battery_getState() == 1) services_->backgroundTaskManager_cancelPlaySoundAndShowAlert();
    // A window can also open while the application is merely inactive; the reminders need the real
    // background state as well as the remote switch.
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Background &&
        !services_->realTimeSwitchConfigManager_isCancelBackgroundRemind()) {
      services_->backgroundRemindMgr_remindAndSaveConfig();
    }
  } catch (const std::exception& error) {
    platform::log("launch", std::string("background reminders failed: ") + error.what());
  }
}

void CorvaneAppDelegate::onCompletionHandler() {
  // When willEnterForeground has already closed the window, the timer finds the flag clear, and
  // neither the observers nor the completion are called again.
  if (!isInBackgroundFetch_) return;
  // The observers finish while the window still counts as open. The completion comes last, because
  // the system may suspend the application once it has been called.
  fanOut(&AppControlObserver::appControlDidEndFetch);
  platform::FetchCompletion completion = std::move(backgroundURLSessionCompletionHandler_);
  // A moved-from function object need not be empty, and willEnterForeground tests this member, so
  // it is cleared by hand. Clearing it and the flag before the call also means that the completion
  // runs with the window fully closed.
  backgroundURLSessionCompletionHandler_ = nullptr;
  isInBackgroundFetch_ = false;
  try {
    if (completion) completion(platform::BackgroundFetchResult::NewData);
  } catch (const std::exception& error) {
    platform::log("launch", std::string("a fetch completion failed: ") + error.what());
  }
}

// Closes a window cut short by the return to the foreground. Unlike the timed end, it does not
// call the completion itself but sets it aside in a second member and queues the call, which
// leaves the first member free for the next window.
void CorvaneAppDelegate::onCompletionHandlerForeground() {
  if (!isInBackgroundFetch_) return;
  fanOut(&AppControlObserver::appControlDidEndFetch);
  backgroundURLSessionCompletionHandlerTmp_ = std::move(backgroundURLSessionCompletionHandler_);
  backgroundURLSessionCompletionHandler_ = nullptr;
  platform::performAfterDelay(weakSelf_.get(), "cancelBackgroundFetchResult", {}, 0,
                              [this] { cancelBackgroundFetchResult(); });
  isInBackgroundFetch_ = false;
}

// Cancels nothing despite its name: it delivers the completion that was set aside, with the same
// result as the timed end. The member is emptied first, so a second run finds no completion and
// returns.
void CorvaneAppDelegate::cancelBackgroundFetchResult() {
  platform::FetchCompletion completion = std::move(backgroundURLSessionCompletionHandlerTmp_);
  backgroundURLSessionCompletionHandlerTmp_ = nullptr;
  if (!completion) return;
  try {
    completion(platform::BackgroundFetchResult::NewData);
  } catch (const std::exception& error) {
    platform::log("launch", std::string("a fetch completion failed: ") + error.what());
  }
}
