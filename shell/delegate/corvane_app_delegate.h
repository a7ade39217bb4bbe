#pragma once
// The application delegate: one instance for the process, made by the program before the launch and
// reached by every subsystem through `CorvaneAppDelegate::sharedInstance()`.
//
// It runs the launch handler, queues the deferred launch for a later turn of the main loop (which
// brings the subsystems up in a fixed order and starts the delayed jobs), turns the platform's life
// calls into the `AppControlObserver` fan-out, runs the background life (one background task, fetch
// windows of 20 s), dispatches local notifications by their "type", keeps the icon badge and the
// reminders it owns, and answers the battery time a power switch would gain.
//
// The subsystems above the shell (battery, networking, messages, plans and the rest) are reached
// through one port per subsystem (`BatteryServices`, `NetServices`, ...; corvane_app_services.h),
// which each subsystem's module installs at start-up.
// The tab set, page jumps, push and URL handling are in corvane_app_delegate_tabs.cpp.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/application.h"
#include "platform/ui/application_fetch.h"
#include "platform/ui/local_notification.h"
#include "shell/context/cvn_app_delegate.h"

class AppControlObserver;
class CvnTabBarController;

namespace platform {
class NavigationController;
class Window;
}  // namespace platform

class CorvaneAppDelegate : public platform::ApplicationDelegate {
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

  // The subsystems above the shell are reached through their ports (corvane_app_services.h); one
  // not installed does the least thing (the shell's own tests).
  CorvaneAppDelegate();
  ~CorvaneAppDelegate() override;
  CorvaneAppDelegate(const CorvaneAppDelegate&) = delete;
  CorvaneAppDelegate& operator=(const CorvaneAppDelegate&) = delete;

  // The one delegate; null before it is made and after it is gone.
  static CorvaneAppDelegate* sharedInstance();

  // The application-control observers the deferred launch registers, in the order the modules
  // added them (the battery's, then the messages', then the medals'). Dropped by the test reset.
  static void addLaunchAppControlObserver(AppControlObserver* observer);
  static std::vector<AppControlObserver*> launchAppControlObservers();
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
  void addScreenSaver();
  // Writes Documents/apps.plist: one record for each application folder of the phone (its name, its
  // files, its store record, and its bundle's name, files and information). Nothing runs it.
  static constexpr const char* kPhoneApplicationsFolder = "/private/var/mobile/Applications";
  void collectAppList(const std::string& applicationsFolder = kPhoneApplicationsFolder);
  // The names of the launch steps in the order they ran, for the test that reads the order.
  const std::vector<std::string>& launchSteps() const { return launchSteps_; }

  // --- Application-control observers and background life --------------------------------------
  // Appends the observer unless the same object is already there. Observers live for the process,
  // or remove themselves before they go; one removed during a fan-out is not called afterwards in it.
  void addAppControlObserver(AppControlObserver* observer);
  void removeAppControlObserver(AppControlObserver* observer);
  std::size_t appControlObserverCount() const { return arrayObserver_.size(); }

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
  void reportAppOpenToAdMob();
  void pingWithConversionId();
  void uploadChargeData2Server();

  // --- Battery time gained by a switch ---------------------------------------------------------
  // Seconds gained by turning the named power switch off; -1 for an unknown name.
  double getTimeCanSaveWhenTurnOffSwitcher(const std::string& switcherName);

  // --- Tab set, page jumps, push and URLs (corvane_app_delegate_tabs.cpp) ----------------------
  void createTabBarController();
  // Opens the named page when the tab bar allows it; false when nothing happened.
  bool switchTo(const std::string& pageName);
  void switchToHistoryView();
  // The same for "charge", "maintenance", "shortcut" and "Instruction"; the router refuses the last
  // two, so their buttons open nothing.
  void switchToChargeView();
  void switchToTipView();
  void onBtnShortcut();
  void onBtnInstruction();
  void willJumpToTargetPage(const std::string& pageName);
  void processsRemoteNotification(const platform::Dictionary& payload);
  void registerForRemoteNotifications();
  void activeAPNS(const std::string& token);
  void willActiveAPNS();
  void finishSharing();
  void removeAppDetailView();
  void didFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                        const platform::PushRegistrationError& error) override;
  void didReceiveRemoteNotification(platform::Application& application, const platform::Dictionary& payload) override;
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                        const platform::Data& token) override;
  bool openURL(platform::Application& application, const std::string& url, const std::string& sourceApplication,
               const platform::Value& annotation) override;
  void CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl);

  // --- Fields ----------------------------------------------------------------------------------
  std::shared_ptr<CvnTabBarController> appTabBarController() const { return appTabBarController_; }
  void setAppTabBarController(std::shared_ptr<CvnTabBarController> controller);
  std::shared_ptr<platform::Window> window() const { return window_; }
  // The sharing and push flags are kept by the share callbacks and the push handler
  // (shell/outside, shell/push); these read them.
  bool canJump() const;
  void setCanJump(bool canJump);
  bool remotePushJump() const;
  bool clickRemotePush() const;
  bool isInBackgroundFetch() const { return isInBackgroundFetch_; }
  bool isSharing() const;
  bool isCreateTabbarController() const { return isCreateTabbarController_; }
  void setIsCreateTabbarController(bool creating) { isCreateTabbarController_ = creating; }
  bool isFinishLaunchingWithOptions() const { return isFinishLaunchingWithOptions_; }
  bool isUpgradeAlertShown() const;
  bool isReloadStaticSetting() const { return isReloadStaticSetting_; }
  void setIsReloadStaticSetting(bool reload) { isReloadStaticSetting_ = reload; }
  std::shared_ptr<platform::NavigationController> weixinShareNav() const;
  // The launch images' error code, 0 unless showing them failed.
  int launchingImagesErrorCode() const { return launchingImagesErrorCode_; }

 private:
  using ObserverCall = void (AppControlObserver::*)(const void*, const platform::Value&);
  // Sends the call to a copy of the list, so that an observer registering another one inside the
  // call neither breaks the walk nor hears this call.
  void fanOut(ObserverCall call);
  void step(const char* name);
  void runLaunchHandlerSteps(platform::Application& application);
  void runDeferredSubsystems();
  void runDeferredReminders(const platform::Dictionary& launchOptions);
  void runDeferredTabsAndPush(const platform::Dictionary& launchOptions);
  void runDeferredLateJobs();
  void waitForRemoteSwitches();
  void handleLaunchLocalNotification(const platform::Dictionary& launchOptions);
  void postLaunchReminderNotice(const platform::Dictionary& launchOptions);
  void handleLaunchPush(const platform::Dictionary& launchOptions);
  void openFetchWindow(platform::FetchCompletion completion, bool withRemind);
  bool canOpenFetchWindow(platform::Application& application) const;
  void scheduleStorageCleanAt(platform::Date fireDate);
  void after(double seconds, std::function<void()> job);
  // A job of the launch or of a return to the foreground that only needs to wait: it may run up to
  // half its delay later, so that it shares a wake-up with another timer.
  void afterAtLeast(double seconds, std::function<void()> job);
  // Links the shell's tab bar, router, pages and push and URL handlers to this delegate and its
  // services.
  void linkShellPieces();

  platform::WeakSelf weakSelf_{this};
  bool isReloadStaticSetting_ = false;
  platform::ObserverList<AppControlObserver> arrayObserver_;
  std::shared_ptr<CvnTabBarController> appTabBarController_;
  bool isCreateTabbarController_ = false;
  bool isFinishLaunchingWithOptions_ = false;
  bool isInBackgroundFetch_ = false;
  std::shared_ptr<platform::Window> window_;
  platform::FetchCompletion backgroundURLSessionCompletionHandler_;
  platform::FetchCompletion backgroundURLSessionCompletionHandlerTmp_;
  int launchingImagesErrorCode_ = 0;
  // What the runtime context holds (weakly) as its delegate: hands new versions to this delegate.
  std::shared_ptr<CvnAppDelegate> contextDelegate_;
  std::vector<std::string> launchSteps_;
};
