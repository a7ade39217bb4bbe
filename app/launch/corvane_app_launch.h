#pragma once
// The application's launch and life: the platform's application delegate of the program. It runs
// the launch handler, queues the deferred launch for a later turn of the main loop (which brings the
// subsystems up in a fixed order and starts the delayed jobs), turns the platform's life calls into
// the application-control fan-out, runs the background life (one background task, fetch windows of
// 20 s), dispatches local notifications by their "type", keeps the icon badge and the reminders it
// owns, builds the tab set, hands push payloads and URLs to the shell's handlers, and answers the
// battery time a power switch would gain.
//
// The state lower code reads (observers, window, tab bar, flags) is the shell's `CorvaneAppDelegate`,
// which this class is.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/foundation/member_timer.h"
#include "platform/ui/application.h"
#include "platform/ui/application_fetch.h"
#include "platform/ui/local_notification.h"
#include "shell/context/cvn_app_delegate.h"
#include "shell/delegate/corvane_app_delegate.h"

namespace platform {
class HttpRequest;
}  // namespace platform

class CorvaneAppLaunch : public CorvaneAppDelegate, public platform::ApplicationDelegate {
 public:
  // Local-notification types of the reminders this delegate owns.
  static constexpr const char* kMonthFullChargingType = "notify.monthfullcharging";
  static constexpr const char* kKeepOpen10DaysType = "notify.keep_open_when_charging10Days";
  static constexpr const char* kNeedStorageCleanType = "notify.needStorageClean";
  static constexpr const char* kKeepOpenWhileChargingType = "notify.keep_open_when_charging";
  static constexpr const char* kAlarmClockType = "alarmClock";
  static constexpr const char* kBackgroundTaskAlertType = "notify.BackgroundTaskManager.playSoundAndShowAlert";
  static constexpr const char* kBackgroundRemindAlertType = "notify.backgroundRemindAlertMgr.playSoundAndShowAlert";
  // A fetch window closes this long after it opened.
  static constexpr double kFetchWindowSeconds = 20;
  // The wait for the remote switches before the tabs are built.
  static constexpr double kRemoteSwitchWaitSeconds = 2.0;

  // The newer market generation is the Chinese interfaces' (CheckFreeLimitedCount::isShowNewMarket).
  static bool isShowNewMarket();

  // --- Launch ---------------------------------------------------------------------------------
  bool didFinishLaunching(platform::Application& application, const platform::Dictionary& launchOptions) override;
  // The deferred launch, queued by the launch handler for a later turn of the main loop.
  bool delayFinishLaunchingWithOptions(const platform::Dictionary& launchOptions);
  void prepareTqmStat();
  void kickOffAppsLoader();
  void updateAppInfoLater();
  // Empties Documents after an install of 1.0 or 1.1, then records the running version. The context
  // file and the charge history are kept whatever the old version was.
  void cleanupOldVersion();
  void cleanupDocuments();
  // The six models that hear the application's life from the launch on, in the launch's order.
  void addLaunchAppControlObservers();
  void addScreenSaver();
  // The background life rests on the background task and the fetch windows; no silent player is
  // made to keep the application awake.
  void prepareBackgroundPlayer() {}
  // The night screen is set up once the animation named "changeToTab" has finished; nothing in the
  // application starts an animation of that name, so the launch sets it up itself.
  void animationDidStop(const std::string& animationId, bool finished);
  // Writes Documents/apps.plist: one record for each application folder of the phone (its name, its
  // files, its store record, and its bundle's name, files and information). Nothing runs it.
  static constexpr const char* kPhoneApplicationsFolder = "/private/var/mobile/Applications";
  void collectAppList(const std::string& applicationsFolder = kPhoneApplicationsFolder);
  // The names of the launch steps in the order they ran, for the test that reads the order.
  const std::vector<std::string>& launchSteps() const { return launchSteps_; }
  // The clock's second the named step first ran at; -1 when it has not run.
  double launchStepTime(const std::string& name) const;

  // --- Background life ------------------------------------------------------------------------
  void willResignActive(platform::Application& application) override;
  void didEnterBackground(platform::Application& application) override;
  void willEnterForeground(platform::Application& application) override;
  void didBecomeActive(platform::Application& application) override;
  void willTerminate(platform::Application& application) override;
  void performFetchWithCompletionHandler(platform::Application& application,
                                         platform::FetchCompletion completion) override;
  void didReceiveRemoteNotificationWithFetchCompletion(platform::Application& application,
                                                       const platform::Dictionary& payload,
                                                       platform::FetchCompletion completion) override;
  // The background task is about to end: the deferred enter-background work.
  void applicationWillEndBackgroundTask(platform::Application& application);
  void applicationResumeWork();
  void remind();
  void onCompletionHandler();
  void onCompletionHandlerForeground();
  void cancelBackgroundFetchResult();
  void postChargingInfoToServerDelay();
  void someWorkWhenAppEnterForeground();

  // --- Reminders, local notifications and badges -----------------------------------------------
  void didReceiveLocalNotification(platform::Application& application,
                                   const platform::LocalNotification& notification) override;
  void resetLocalNotification_MonthFullCharging();
  void resetLocalNotification_KeepOpenWhileCharging10Days(bool schedule);
  void cancelLocalNotification_KeepOpenWhileCharging10Days();
  void resetLocalNotification_NeedStorageClean(bool schedule);
  void clearLocalNotification_needStorageClean();
  void clearLocalNotification_KeepOpenWhileCharging();
  void resetLocalNotification_KeepOpenWhileCharging();
  void resetLocalNotificationBadgeNumber();
  void isShowStorageClean(const platform::LocalNotification& notification);
  void judgeMemoryBadgeShowOrHide();
  // 1 with new messages in the store, else 0 (through the do-not-disturb gate).
  void updateIconBadgeFromMessages();

  // --- Launch reports and the charge-statistics job --------------------------------------------
  void requestAppCPA(const std::string& key);
  // A CPA request that fails is asked again at the next launch, as the flag stays unset.
  static void connectionDidFailWithError(platform::HttpRequest&) {}
  void reportAppOpenToAdMob();
  void pingWithConversionId();
  void uploadChargeData2Server();

  // --- Battery time gained by a switch ---------------------------------------------------------
  // Seconds gained by turning the named power switch off; -1 for an unknown name.
  double getTimeCanSaveWhenTurnOffSwitcher(const std::string& switcherName);

  // --- Tab set, page jumps, push and URLs (corvane_app_delegate_tabs.cpp) ----------------------
  void createTabBarController();
  void processsRemoteNotification(const platform::Dictionary& payload);
  void registerForRemoteNotifications();
  void activeAPNS(const std::string& token);
  void willActiveAPNS();
  void didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                        const platform::PushRegistrationError& error) override;
  void didReceiveRemoteNotification(platform::Application& application, const platform::Dictionary& payload) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                        const platform::Data& token) override;
  bool openURL(platform::Application& application, const std::string& url, const std::string& sourceApplication,
               const platform::Value& annotation) override;
  void CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl);

 private:
  void step(const char* name);
  static void trackUserActivity();
  void runLaunchHandlerSteps(platform::Application& application);
  void runDeferredSubsystems();
  void runDeferredReminders(const platform::Dictionary& launchOptions);
  void runDeferredTabsAndPush(const platform::Dictionary& launchOptions);
  void runDeferredLateJobs();
  void waitForRemoteSwitches();
  // Below the launch picture and the introduction when they show, else on top of the window.
  void putTabsIntoWindow();
  // Puts the launch picture and then the introduction, while they show, back over whatever the
  // launch laid into the window after them (the tabs, the night screen with its open tab).
  void keepOverlaysOnTop();
  void handleLaunchLocalNotification(const platform::Dictionary& launchOptions);
  void postLaunchReminderNotice(const platform::Dictionary& launchOptions);
  void handleLaunchPush(const platform::Dictionary& launchOptions);
  void openFetchWindow(platform::FetchCompletion completion, bool withRemind);
  bool canOpenFetchWindow(platform::Application& application) const;
  void scheduleStorageCleanAt(platform::Date fireDate);
  void after(double seconds, std::function<void()> job);

  platform::WeakSelf weakSelf_{this};
  platform::FetchCompletion backgroundURLSessionCompletionHandler_;
  platform::FetchCompletion backgroundURLSessionCompletionHandlerTmp_;
  // What the runtime context holds (weakly) as its delegate: hands new versions to this delegate.
  std::shared_ptr<CvnAppDelegate> contextDelegate_;
  std::vector<std::string> launchSteps_;
  std::vector<double> launchStepTimes_;
  // The application has heard it will terminate: the program's end is running what is left.
  bool terminated_ = false;
};
