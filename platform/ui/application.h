#pragma once
// The one application object and its life.
//
// The host drives the life (launch, becoming active, going to the background and back, fetch
// windows, pushes, opened links and notifications); the application learns of it through its
// delegate and through the phone's notices on the default notification center. Each driving call
// may come from any thread and does its work on a later turn of the main loop, in the order the
// calls were made; within one event the delegate is called first and the notice posted after, with
// the application as the notice's object.
//
//   launch          inactive      didFinishLaunching, "UIApplicationDidFinishLaunchingNotification"
//   becomeActive    active        didBecomeActive
//   resignActive    inactive      willResignActive
//   enterBackground background    (willResignActive when active), didEnterBackground
//   enterForeground active        willEnterForeground, didBecomeActive
//
// A "will" call sees the state before the change, a "did" call the state after it.
//
// Everything the application reads or sets (state, badge, flags, background tasks, local
// notifications, URLs) is thread-safe.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/application_background_tasks.h"
#include "platform/ui/application_fetch.h"
#include "platform/ui/local_notification.h"

namespace platform {

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
enum class BackgroundRefreshStatus { Restricted = 0, Denied = 1, Available = 2 };
enum class StatusBarStyle { Default = 0, LightContent = 1, BlackOpaque = 2 };
enum class StatusBarAnimation { None = 0, Fade = 1 };

// Remote-notification types, combined as a mask.
namespace RemoteNotificationType {
inline constexpr unsigned kNone = 0;
inline constexpr unsigned kBadge = 1;
inline constexpr unsigned kSound = 2;
inline constexpr unsigned kAlert = 4;
inline constexpr unsigned kNewsstand = 8;
}  // namespace RemoteNotificationType

inline constexpr double kBackgroundFetchIntervalMinimum = 0;
inline constexpr double kBackgroundFetchIntervalNever = std::numeric_limits<double>::max();

// Launch option keys: a LocalNotification object (see localNotificationFromValue) and a push payload.
inline constexpr const char* kLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
inline constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

struct PushRegistrationError {
  // The install's token could not be kept in the application's home.
  static constexpr int kCannotKeepToken = 1;

  int code = 0;
  std::string description;
};

class Application;

// Every operation is optional. All are called on the main loop.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  // Launch options are empty for a plain launch; they hold a notification when one launched it.
  virtual bool didFinishLaunching(Application&, const Dictionary& /*launchOptions*/) { return true; }
  virtual void willResignActive(Application&) {}
  virtual void didEnterBackground(Application&) {}
  virtual void willEnterForeground(Application&) {}
  virtual void didBecomeActive(Application&) {}
  virtual void willTerminate(Application&) {}
  virtual void didReceiveMemoryWarning(Application&) {}

  // The completion must be called once the fetch is done. A delegate that does not fetch answers
  // "no data" at once.
  virtual void performFetchWithCompletionHandler(Application&, FetchCompletion completion) {
    completion(BackgroundFetchResult::NoData);
  }

  virtual void didReceiveRemoteNotification(Application&, const Dictionary& /*payload*/) {}
  // The variant the application object calls. Unless overridden it hands the payload to the plain
  // variant and answers "no data", as the phone does for a delegate without it.
  virtual void didReceiveRemoteNotificationWithFetchCompletion(Application& application, const Dictionary& payload,
                                                               FetchCompletion completion) {
    didReceiveRemoteNotification(application, payload);
    completion(BackgroundFetchResult::NoData);
  }
  // The token is 32 bytes.
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Data& /*token*/) {}
  virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const PushRegistrationError&) {}

  // applicationState() tells whether the application was active (it arrived while in use) or not
  // (the person opened it).
  virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}

  virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/,
                       const Value& /*annotation*/) {
    return false;
  }
};

class Application {
 public:
  // A fresh application (no delegate, no notifications, inactive and not launched) after each reset.
  static Application& shared();

  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);
  std::shared_ptr<ApplicationDelegate> delegate() const;
  ApplicationState applicationState() const;

  // --- Driven by the host (and tests) -----------------------------------------------------------
  void launch(Dictionary launchOptions = {});
  void becomeActive();
  void resignActive();
  void enterBackground();
  void enterForeground();
  void terminate();
  void memoryWarning();
  // Refused (and logged) while the fetch interval is "never" or background refresh is not available.
  void openFetchWindow();
  // Before launch, the payload launches the application.
  void deliverRemoteNotification(Dictionary payload);
  // Another application asks this one to open a URL; the delegate's answer is logged.
  void deliverOpenURL(std::string url, std::string sourceApplication, Value annotation);
  // The person opens a notification that was shown while the application was in the background
  // (or not running, in which case it launches the application).
  void openNotification(LocalNotification notification);
  // The person opens a push shown while the application was in the background: it comes to the
  // foreground and the delegate hears of the payload while the application is still inactive.
  void openRemoteNotification(Dictionary payload);
  // Fires the scheduled local notification that is due first, now, as if its date had come (a
  // repeating one keeps its later repetitions). Logged when none is scheduled.
  void fireNextLocalNotificationNow();

  // Notifications shown to the person while the application was not in the foreground, oldest
  // first; opening one takes it off the list.
  std::vector<LocalNotification> deliveredWhileInBackground() const;
  // Whether shown notifications also go to the desktop's notification service (when a session bus
  // is there). Off unless the host turns it on.
  void setShowsDesktopNotifications(bool shows);
  // Whether notifications shown while the application is away (local ones with an alert text,
  // pushes with an alert) slide in as banners over the screen (see NotificationBanner); tapping
  // one opens it. Off unless the host turns it on; the log line is written either way.
  void setShowsNotificationBanners(bool shows);
  // What plays a shown notification's sound name; without one, sounds are not played.
  using NotificationSoundPlayer = std::function<void(const std::string& soundName)>;
  void setNotificationSoundPlayer(NotificationSoundPlayer player);

  // --- Read and set by the application ----------------------------------------------------------
  int applicationIconBadgeNumber() const;
  void setApplicationIconBadgeNumber(int number);

  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expiryHandler);
  void endBackgroundTask(BackgroundTaskIdentifier task);
  // kBackgroundTimeUnlimited unless in the background; there, the budget less the time spent.
  double backgroundTimeRemaining() const;
  void setBackgroundTaskBudget(double seconds);
  double backgroundTaskBudget() const;

  void setMinimumBackgroundFetchInterval(double seconds);
  double minimumBackgroundFetchInterval() const;
  BackgroundRefreshStatus backgroundRefreshStatus() const;
  void setBackgroundRefreshStatus(BackgroundRefreshStatus status);

  // The delegate then hears of the device token, or of why there is none.
  void registerForRemoteNotificationTypes(unsigned types);
  unsigned enabledRemoteNotificationTypes() const;

  void scheduleLocalNotification(LocalNotification notification);
  // Shown (or delivered) on the next turn of the main loop, as if its fire date had come.
  void presentLocalNotificationNow(LocalNotification notification);
  void cancelLocalNotification(const LocalNotification& notification);
  void cancelAllLocalNotifications();
  std::vector<LocalNotification> scheduledLocalNotifications() const;
  // One already scheduled keeps its repetitions (see LocalNotificationScheduler::replaceAll).
  void setScheduledLocalNotifications(std::vector<LocalNotification> notifications);

  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;

  bool isIdleTimerDisabled() const;
  void setIdleTimerDisabled(bool disabled);
  bool isNetworkActivityIndicatorVisible() const;
  void setNetworkActivityIndicatorVisible(bool visible);
  bool isStatusBarHidden() const;
  void setStatusBarHidden(bool hidden);
  // The flag changes at once; with Fade the band fades out or in over StatusBar::kFadeDuration,
  // drawn until its fade out ends (main thread).
  void setStatusBarHidden(bool hidden, StatusBarAnimation animation);
  StatusBarStyle statusBarStyle() const;
  void setStatusBarStyle(StatusBarStyle style);

  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  struct Impl;

  Application();
  ~Application();

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
