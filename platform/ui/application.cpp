/*
 * Keeps the application's life-cycle state and settings, and turns what the host reports into
 * delegate calls and notifications. Host events are posted to the main run loop; the task then
 * checks that the application can hear them and hands over to Impl, which moves the state and
 * tells the delegate before the notification observers. Settings are read and written directly
 * under one mutex, which is released before the delegate is called. Notifications go to the
 * delegate in the foreground, and are otherwise shown to the person and passed on when opened.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <mutex>

#include "platform/foundation/app_info.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/animator.h"
#include "platform/ui/application_desktop.h"
#include "platform/ui/application_push_token.h"
#include "platform/ui/local_notification_scheduler.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/lock_screen.h"
#include "platform/ui/notification_banner.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/url_opener.h"

namespace platform {

// All state that a reset throws away. Posted tasks hold the Application and look up impl_ when
// they run, so they meet the current Impl and not one that a reset has replaced.
struct Application::Impl {
  Application& app;
  // Guards the plain fields below; tasks and scheduler are called without it. It is not recursive,
  // so it must not be held while calling anything that may come back to the Application.
  mutable std::mutex mutex;
  std::shared_ptr<ApplicationDelegate> delegate;
  ApplicationState state = ApplicationState::Inactive;
  bool launched = false;
  bool terminated = false;
  int badge = 0;
  // Until the application sets an interval, fetchAllowed() refuses fetch windows.
  double minimumFetchInterval = kBackgroundFetchIntervalNever;
  BackgroundRefreshStatus refreshStatus = BackgroundRefreshStatus::Available;
  unsigned remoteTypes = RemoteNotificationType::kNone;
  bool idleTimerDisabled = false;
  bool networkActivityIndicatorVisible = false;
  bool statusBarHidden = false;
  StatusBarStyle statusBarStyle = StatusBarStyle::Default;
  bool showsDesktopNotifications = false;
  bool showsBanners = false;
  NotificationSoundPlayer soundPlayer;
  // Grows in showToPerson() and loses an entry when openNotification() finds the opened one here.
  std::vector<LocalNotification> deliveredInBackground;
  BackgroundTasks tasks;
  // Declared last and so destroyed first, before the fields that its callback into deliverLocal()
  // uses.
  LocalNotificationScheduler scheduler;

  explicit Impl(Application& application)
      : app(application), scheduler([this](const LocalNotification& n) { deliverLocal(n); }) {}

  // --- Small helpers ------------------------------------------------------------------------------

  template <class Call>
  void tellDelegate(Call call) {
    // The copy keeps the delegate alive through the call even if setDelegate() replaces it
    // meanwhile, and lets the delegate use the Application's locking methods. Without a delegate
    // the call is skipped, so results captured by the caller keep their initial values.
    std::shared_ptr<ApplicationDelegate> current;
    {
      std::lock_guard lock(mutex);
      current = delegate;
    }
    if (current) call(*current);
  }

  void notice(const char* name, Dictionary userInfo = {}) {
    NotificationCenter::defaultCenter().post(name, &app, std::move(userInfo));
  }

  ApplicationState currentState() const {
    std::lock_guard lock(mutex);
    return state;
  }

  // Only stores the state. The callers decide whether the delegate hears of a change before or
  // after it.
  void setState(ApplicationState next) {
    std::lock_guard lock(mutex);
    state = next;
  }

  // Whether the application runs and can hear of events now; logged when it cannot.
  bool running(const char* event) const {
    // Both flags are read under one lock. Before launch, becomeActive logs "becomeActive ignored:
    // the application is not launched".
    std::lock_guard lock(mutex);
    if (launched && !terminated) return true;
    log("app", std::string(event) + " ignored: the application is " + (terminated ? "terminated" : "not launched"));
    return false;
  }

  bool inForeground() const {
    // Inactive counts as foreground. An application not yet launched or already terminated does
    // not, so its notifications are shown to the person.
    std::lock_guard lock(mutex);
    return launched && !terminated && state != ApplicationState::Background;
  }

  // --- Life ---------------------------------------------------------------------------------------

  void launch(Dictionary options) {
    {
      // The flag is set before the delegate is told, so a second launch is ignored even if it
      // comes while didFinishLaunching runs. The state stays Inactive until didBecomeActive().
      std::lock_guard lock(mutex);
      if (launched) {
        log("app", "launch ignored: the application is already launched");
        return;
      }
      launched = true;
      state = ApplicationState::Inactive;
    }
    // Stays true without a delegate. A no is only logged; the notification is posted either way.
    bool accepted = true;
    tellDelegate([&](ApplicationDelegate& d) { accepted = d.didFinishLaunching(app, options); });
    if (!accepted) log("app", "the delegate answered no to didFinishLaunching");
    notice(kApplicationDidFinishLaunchingNotification, std::move(options));
  }

  void willResignActive() {
    // Inactive and Background have nothing to resign, so repeated calls tell nobody twice. The
    // state changes last: the delegate and observers still read Active.
    if (currentState() != ApplicationState::Active) return;
    tellDelegate([&](ApplicationDelegate& d) { d.willResignActive(app); });
    notice(kApplicationWillResignActiveNotification);
    setState(ApplicationState::Inactive);
  }

  void didEnterBackground() {
    // An active application passes through Inactive first, so the delegate hears willResignActive
    // and then didEnterBackground; an inactive one hears only the latter.
    willResignActive();
    if (currentState() == ApplicationState::Background) return;
    // Unlike resigning, the state and the background tasks change first, so the delegate already
    // reads Background when told.
    setState(ApplicationState::Background);
    tasks.didEnterBackground();
    tellDelegate([&](ApplicationDelegate& d) { d.didEnterBackground(app); });
    notice(kApplicationDidEnterBackgroundNotification);
  }

  void willEnterForeground() {
    // Does nothing outside Background, which lets didBecomeActive() and the opening of
    // notifications call it without checking.
    if (currentState() != ApplicationState::Background) return;
    tellDelegate([&](ApplicationDelegate& d) { d.willEnterForeground(app); });
    notice(kApplicationWillEnterForegroundNotification);
    tasks.willEnterForeground();
    // Must come before the animator's next tick: Animator::framesWanted() reads this state and
    // gives no frames while it is Background.
    setState(ApplicationState::Inactive);
    // What was marked while in the background is drawn now, and animations move frame by frame.
    UpdateCycle::schedule();
    Animator::shared().resumeFrames();
  }

  void didBecomeActive() {
    // From Background this makes the full path Background, Inactive, Active with both delegate
    // calls; from Inactive only the last step is left.
    willEnterForeground();
    if (currentState() == ApplicationState::Active) return;
    setState(ApplicationState::Active);
    tellDelegate([&](ApplicationDelegate& d) { d.didBecomeActive(app); });
    notice(kApplicationDidBecomeActiveNotification);
  }

  void willTerminate() {
    // The flag is set only after the delegate, the observers and the tasks are done, so until then
    // the application still counts as running. Afterwards running() turns further events away.
    tellDelegate([&](ApplicationDelegate& d) { d.willTerminate(app); });
    notice(kApplicationWillTerminateNotification);
    tasks.clear();
    std::lock_guard lock(mutex);
    terminated = true;
  }

  void didReceiveMemoryWarning() {
    tellDelegate([&](ApplicationDelegate& d) { d.didReceiveMemoryWarning(app); });
    notice(kApplicationDidReceiveMemoryWarningNotification);
  }

  // --- Fetch and push -----------------------------------------------------------------------------

  bool fetchAllowed() const {
    std::lock_guard lock(mutex);
    // Only the never value refuses here; with any other interval the refresh status decides.
    if (minimumFetchInterval == kBackgroundFetchIntervalNever) {
      log("app", "fetch window refused: the fetch interval is never");
      return false;
    }
    if (refreshStatus != BackgroundRefreshStatus::Available) {
      log("app", "fetch window refused: background refresh is not available");
      return false;
    }
    return true;
  }

  void performFetch() {
    FetchCompletion completion = makeWatchedFetchCompletion("background fetch");
    tellDelegate([&](ApplicationDelegate& d) { d.performFetchWithCompletionHandler(app, completion); });
  }

  void receiveRemoteNotification(const Dictionary& payload) {
    // Away from the foreground the alert is shown first, but the delegate gets the payload in
    // either case.
    if (!inForeground()) showPushToPerson(payload);
    deliverRemoteToDelegate(payload);
  }

  void deliverRemoteToDelegate(const Dictionary& payload) {
    FetchCompletion completion = makeWatchedFetchCompletion("remote notification");
    tellDelegate([&](ApplicationDelegate& d) {
      d.didReceiveRemoteNotificationWithFetchCompletion(app, payload, completion);
    });
  }

  void registerForRemoteNotifications() {
    std::string error;
    // Exactly one of two answers follows: the token, or a failure carrying the error text that is
    // also logged.
    std::optional<Data> token = pushTokenForThisInstall(&error);
    if (!token) {
      log("app", "push registration failed: " + error);
      PushRegistrationError failure{PushRegistrationError::kCannotKeepToken, error};
      tellDelegate([&](ApplicationDelegate& d) { d.didFailToRegisterForRemoteNotificationsWithError(app, failure); });
      return;
    }
    tellDelegate([&](ApplicationDelegate& d) { d.didRegisterForRemoteNotificationsWithDeviceToken(app, *token); });
  }

  // --- Local notifications ------------------------------------------------------------------------

  void deliverLocal(const LocalNotification& notification) {
    // In the foreground nothing is shown or sounded here; the delegate alone decides what to do.
    if (inForeground()) {
      tellDelegate([&](ApplicationDelegate& d) { d.didReceiveLocalNotification(app, notification); });
      return;
    }
    showToPerson(notification);
  }

  // What the phone does with a notification while the application is away: show it, and set the
  // icon badge it carries.
  void showToPerson(const LocalNotification& notification) {
    // A notification without text only sounds, as on the phone: it is no shown notification.
    if (notification.alertBody.empty()) log("app", "notification sound: " + notification.soundName);
    else log("app", "notification: " + notification.alertBody);
    bool toDesktop = false;
    {
      std::lock_guard lock(mutex);
      deliveredInBackground.push_back(notification);
      // Zero means the notification carries no badge: with a badge of 3, a notification with 0
      // leaves 3 and one with 5 makes it 5.
      if (notification.applicationIconBadgeNumber != 0) badge = notification.applicationIconBadgeNumber;
      toDesktop = showsDesktopNotifications;
    }
    std::string action = notification.hasAction ? notification.alertAction : std::string();
    // The closure may run much later, so it holds its own copy of the notification and goes
    // through the public method, which posts to the main loop, instead of keeping a pointer to
    // this Impl.
    present(notification.alertBody, action, notification.soundName,
            [&application = app, notification] { application.openNotification(notification); });
    if (toDesktop && !notification.alertBody.empty() && desktop::hasSessionBus()) {
      std::string title = AppInfo::displayName();
      std::string error;
      // The "--" ends the options, so a title or text that begins with a dash is taken as text.
      // The command is passed as separate arguments, so the text needs no quoting.
      if (!desktop::launch({"notify-send", "--", title.empty() ? "Notification" : title, notification.alertBody},
                           &error)) {
        logOnce("app.notify-send", "app", "cannot show desktop notifications: " + error);
      }
    }
  }

  // A push's alert (a text, or a dictionary with a "body") and sound, shown as the phone shows them.
  void showPushToPerson(const Dictionary& payload) {
    // A payload without an "aps" dictionary shows and sounds nothing; the delegate still receives
    // it from the caller.
    const Dictionary* aps = valueFor(payload, "aps").asDictionary();
    if (!aps) return;
    // Both {"alert": "Hi"} and {"alert": {"body": "Hi"}} give the body "Hi"; only the dictionary
    // form can name an action.
    Value alert = valueFor(*aps, "alert");
    std::string body = alert.isDictionary() ? valueFor(alert.dictionaryItems(), "body").stringValue() : alert.stringValue();
    // The action names a key of the application's string table, as on the phone.
    std::string actionKey = alert.isDictionary() ? valueFor(alert.dictionaryItems(), "action-loc-key").stringValue() : "";
    std::string action = actionKey.empty() ? "" : localizedString(actionKey);
    if (!body.empty()) log("app", "notification: " + body);
    present(body, action, valueFor(*aps, "sound").stringValue(),
            [&application = app, payload] { application.openRemoteNotification(payload); });
  }

  // The banner (when the host shows them) and the sound; a notification without text only sounds.
  void present(const std::string& body, const std::string& action, const std::string& soundName,
               std::function<void()> open) {
    // Copied out under the lock, so that the player and the banner code run without it.
    bool banners = false;
    NotificationSoundPlayer player;
    {
      std::lock_guard lock(mutex);
      banners = showsBanners;
      player = soundPlayer;
    }
    // On a locked phone the notification waits on the lock screen instead of sliding in.
    if (banners && !body.empty()) {
      if (std::shared_ptr<LockScreen> locked = LockScreen::current()) {
        locked->addNotification({AppInfo::displayName(), body, action}, std::move(open));
      } else {
        NotificationBanner::show({AppInfo::displayName(), body, action}, std::move(open));
      }
    }
    // Independent of the banner: the sound plays even when banners are off or the text is empty,
    // as long as a player is set and the sound has a name.
    if (player && !soundName.empty()) player(soundName);
  }

  void openRemoteNotification(const Dictionary& payload) {
    // The delegate receives the payload between the two steps. Coming from the background it
    // therefore reads Inactive, and didBecomeActive follows; when already active, both steps do
    // nothing.
    willEnterForeground();
    deliverRemoteToDelegate(payload);
    didBecomeActive();
  }

  void openNotification(const LocalNotification& notification) {
    {
      std::lock_guard lock(mutex);
      // Removes the first equal entry only, so of two identical notifications one stays listed. A
      // notification not in the list is still handed to the delegate.
      auto found = std::find(deliveredInBackground.begin(), deliveredInBackground.end(), notification);
      if (found != deliveredInBackground.end()) deliveredInBackground.erase(found);
    }
    willEnterForeground();
    tellDelegate([&](ApplicationDelegate& d) { d.didReceiveLocalNotification(app, notification); });
    didBecomeActive();
  }
};

Application& Application::shared() {
  // Never destroyed: tasks still queued on the main loop at exit may refer to it.
  static Application* application = [] {
    auto* created = new Application;
    // A reset swaps the Impl and keeps the Application, so references from shared() stay valid
    // while the delegate and all settings return to their defaults.
    registerReset("platform.application", [created] { created->impl_ = std::make_unique<Impl>(*created); });
    return created;
  }();
  return *application;
}

Application::Application() : impl_(std::make_unique<Impl>(*this)) {}

// Defined here because deleting Impl needs its full definition.
Application::~Application() = default;

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
  std::lock_guard lock(impl_->mutex);
  impl_->delegate = std::move(delegate);
}

std::shared_ptr<ApplicationDelegate> Application::delegate() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->delegate;
}

ApplicationState Application::applicationState() const { return impl_->currentState(); }

// --- Driven by the host -------------------------------------------------------------------------

void Application::launch(Dictionary launchOptions) {
  // Mutable, so that the options can be moved on. Impl::launch() itself turns away a second
  // launch.
  RunLoop::main().post([this, options = std::move(launchOptions)]() mutable { impl_->launch(std::move(options)); });
}

void Application::becomeActive() {
  RunLoop::main().post([this] {
    // Checked inside the task, so what counts is the state when it runs, not when the host called.
    // The other host events below do the same.
    if (impl_->running("becomeActive")) impl_->didBecomeActive();
  });
}

void Application::resignActive() {
  RunLoop::main().post([this] {
    if (impl_->running("resignActive")) impl_->willResignActive();
  });
}

void Application::enterBackground() {
  RunLoop::main().post([this] {
    if (impl_->running("enterBackground")) impl_->didEnterBackground();
  });
}

void Application::enterForeground() {
  RunLoop::main().post([this] {
    // Goes all the way to Active: didBecomeActive() first leaves the background when needed.
    if (impl_->running("enterForeground")) impl_->didBecomeActive();
  });
}

void Application::terminate() {
  RunLoop::main().post([this] {
    if (impl_->running("terminate")) impl_->willTerminate();
  });
}

void Application::memoryWarning() {
  RunLoop::main().post([this] {
    if (impl_->running("memoryWarning")) impl_->didReceiveMemoryWarning();
  });
}

void Application::openFetchWindow() {
  RunLoop::main().post([this] {
    // The order matters for the log: the fetch settings are looked at only once the application is
    // known to run.
    if (impl_->running("openFetchWindow") && impl_->fetchAllowed()) impl_->performFetch();
  });
}

void Application::deliverRemoteNotification(Dictionary payload) {
  RunLoop::main().post([this, payload = std::move(payload)] {
    bool launched = false;
    {
      std::lock_guard lock(impl_->mutex);
      launched = impl_->launched;
    }
    // A push to an application not yet launched starts it: the payload travels in the launch
    // options, and the delegate's remote notification method is not called as well. A terminated
    // application still counts as launched and is turned away by running() below.
    if (!launched) {
      impl_->launch({{kLaunchOptionsRemoteNotificationKey, Value(payload)}});
      impl_->didBecomeActive();
      return;
    }
    if (impl_->running("deliverRemoteNotification")) impl_->receiveRemoteNotification(payload);
  });
}

void Application::deliverOpenURL(std::string url, std::string sourceApplication, Value annotation) {
  RunLoop::main().post([this, url = std::move(url), source = std::move(sourceApplication),
                        annotation = std::move(annotation)] {
    if (!impl_->running("deliverOpenURL")) return;
    // Stays false without a delegate, so the log then says "not handled".
    bool handled = false;
    impl_->tellDelegate([&](ApplicationDelegate& d) { handled = d.openURL(*this, url, source, annotation); });
    log("app", "open " + loggableUrl(url) + " from " + (source.empty() ? "(unknown)" : source) +
                   (handled ? ": handled" : ": not handled"));
  });
}

void Application::openNotification(LocalNotification notification) {
  RunLoop::main().post([this, notification = std::move(notification)] {
    bool launched = false;
    {
      std::lock_guard lock(impl_->mutex);
      launched = impl_->launched;
    }
    // As with a push, a cold start passes the notification in the launch options only; a launched
    // application gets it through the delegate.
    if (!launched) {
      impl_->launch({{kLaunchOptionsLocalNotificationKey, localNotificationValue(notification)}});
      impl_->didBecomeActive();
      return;
    }
    if (impl_->running("openNotification")) impl_->openNotification(notification);
  });
}

void Application::openRemoteNotification(Dictionary payload) {
  RunLoop::main().post([this, payload = std::move(payload)] {
    // Has no launch path of its own; a push that starts the application comes through
    // deliverRemoteNotification().
    if (impl_->running("openRemoteNotification")) impl_->openRemoteNotification(payload);
  });
}

void Application::fireNextLocalNotificationNow() {
  RunLoop::main().post([this] {
    if (!impl_->scheduler.fireNextNow()) log("app", "no local notification is scheduled");
  });
}

std::vector<LocalNotification> Application::deliveredWhileInBackground() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->deliveredInBackground;
}

void Application::setShowsDesktopNotifications(bool shows) {
  // Takes effect with the next notification shown, since showToPerson() reads it each time.
  std::lock_guard lock(impl_->mutex);
  impl_->showsDesktopNotifications = shows;
}

void Application::setShowsNotificationBanners(bool shows) {
  std::lock_guard lock(impl_->mutex);
  impl_->showsBanners = shows;
}

void Application::setNotificationSoundPlayer(NotificationSoundPlayer player) {
  std::lock_guard lock(impl_->mutex);
  impl_->soundPlayer = std::move(player);
}

// --- Read and set by the application ------------------------------------------------------------

int Application::applicationIconBadgeNumber() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->badge;
}

void Application::setApplicationIconBadgeNumber(int number) {
  std::lock_guard lock(impl_->mutex);
  impl_->badge = number;
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expiryHandler) {
  // The background task calls go straight to tasks on the caller's thread, without the mutex here.
  return impl_->tasks.begin(std::move(expiryHandler));
}

void Application::endBackgroundTask(BackgroundTaskIdentifier task) { impl_->tasks.end(task); }

double Application::backgroundTimeRemaining() const { return impl_->tasks.timeRemaining(); }

void Application::setBackgroundTaskBudget(double seconds) { impl_->tasks.setBudget(seconds); }

double Application::backgroundTaskBudget() const { return impl_->tasks.budget(); }

void Application::setMinimumBackgroundFetchInterval(double seconds) {
  std::lock_guard lock(impl_->mutex);
  // Shorter intervals are raised to the minimum, so the getter may return more than was set.
  impl_->minimumFetchInterval = std::max(seconds, kBackgroundFetchIntervalMinimum);
}

double Application::minimumBackgroundFetchInterval() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->minimumFetchInterval;
}

BackgroundRefreshStatus Application::backgroundRefreshStatus() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->refreshStatus;
}

void Application::setBackgroundRefreshStatus(BackgroundRefreshStatus status) {
  std::lock_guard lock(impl_->mutex);
  impl_->refreshStatus = status;
}

void Application::registerForRemoteNotificationTypes(unsigned types) {
  {
    // Stored at once, so enabledRemoteNotificationTypes() answers correctly right after the call;
    // the token or the failure reaches the delegate later, from the main loop.
    std::lock_guard lock(impl_->mutex);
    impl_->remoteTypes = types;
  }
  RunLoop::main().post([this] { impl_->registerForRemoteNotifications(); });
}

unsigned Application::enabledRemoteNotificationTypes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->remoteTypes;
}

void Application::scheduleLocalNotification(LocalNotification notification) {
  impl_->scheduler.schedule(std::move(notification));
}

void Application::presentLocalNotificationNow(LocalNotification notification) {
  // Skips the scheduler and has no running() check: whether the delegate or the person gets it
  // depends on the state when the task runs.
  RunLoop::main().post([this, notification = std::move(notification)] { impl_->deliverLocal(notification); });
}

void Application::cancelLocalNotification(const LocalNotification& notification) {
  impl_->scheduler.cancel(notification);
}

void Application::cancelAllLocalNotifications() { impl_->scheduler.cancelAll(); }

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
  return impl_->scheduler.scheduled();
}

void Application::setScheduledLocalNotifications(std::vector<LocalNotification> notifications) {
  impl_->scheduler.replaceAll(std::move(notifications));
}

bool Application::openURL(const std::string& url) { return UrlOpener::shared().openURL(url); }

bool Application::canOpenURL(const std::string& url) const { return UrlOpener::shared().canOpenURL(url); }

bool Application::isIdleTimerDisabled() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->idleTimerDisabled;
}

void Application::setIdleTimerDisabled(bool disabled) {
  std::lock_guard lock(impl_->mutex);
  impl_->idleTimerDisabled = disabled;
}

bool Application::isNetworkActivityIndicatorVisible() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->networkActivityIndicatorVisible;
}

void Application::setNetworkActivityIndicatorVisible(bool visible) {
  std::lock_guard lock(impl_->mutex);
  impl_->networkActivityIndicatorVisible = visible;
}

bool Application::isStatusBarHidden() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->statusBarHidden;
}

void Application::setStatusBarHidden(bool hidden) { setStatusBarHidden(hidden, StatusBarAnimation::None); }

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation animation) {
  bool changed = false;
  {
    std::lock_guard lock(impl_->mutex);
    // Compared before the overwrite, so setting the same value again starts no fade. The fade
    // begins after the lock is released, and other animation kinds only store the flag.
    changed = impl_->statusBarHidden != hidden;
    impl_->statusBarHidden = hidden;
  }
  if (changed && animation == StatusBarAnimation::Fade) StatusBar::fade(hidden);
}

StatusBarStyle Application::statusBarStyle() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->statusBarStyle;
}

void Application::setStatusBarStyle(StatusBarStyle style) {
  std::lock_guard lock(impl_->mutex);
  impl_->statusBarStyle = style;
}

}  // namespace platform
