#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/status_bar.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

const char* stateName(ApplicationState state) {
  switch (state) {
    case ApplicationState::Active: return "active";
    case ApplicationState::Inactive: return "inactive";
    case ApplicationState::Background: return "background";
  }
  return "?";
}

// Writes every delegate call, with the state the application was in, into the shared list.
class RecordingDelegate : public ApplicationDelegate {
 public:
  explicit RecordingDelegate(std::shared_ptr<Events> events) : events_(std::move(events)) {}

  Dictionary launchOptions;
  FetchCompletion keptCompletion;
  bool answerFetch = true;
  std::vector<Data> tokens;
  std::vector<PushRegistrationError> failures;
  std::vector<Dictionary> pushes;
  std::vector<LocalNotification> notifications;
  std::vector<double> notificationTimes;

  bool didFinishLaunching(Application& app, const Dictionary& options) override {
    launchOptions = options;
    note("didFinishLaunching", app);
    return true;
  }
  void willResignActive(Application& app) override { note("willResignActive", app); }
  void didEnterBackground(Application& app) override { note("didEnterBackground", app); }
  void willEnterForeground(Application& app) override { note("willEnterForeground", app); }
  void didBecomeActive(Application& app) override { note("didBecomeActive", app); }
  void willTerminate(Application& app) override { note("willTerminate", app); }
  void didReceiveMemoryWarning(Application& app) override { note("didReceiveMemoryWarning", app); }
  void performFetchWithCompletionHandler(Application& app, FetchCompletion completion) override {
    note("performFetch", app);
    if (answerFetch) {
      completion(BackgroundFetchResult::NewData);
    } else {
      keptCompletion = std::move(completion);
    }
  }
  void didReceiveRemoteNotification(Application& app, const Dictionary& payload) override {
    pushes.push_back(payload);
    note("didReceiveRemoteNotification", app);
  }
  void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Data& token) override {
    tokens.push_back(token);
  }
  void didFailToRegisterForRemoteNotificationsWithError(Application&, const PushRegistrationError& error) override {
    failures.push_back(error);
  }
  void didReceiveLocalNotification(Application& app, const LocalNotification& notification) override {
    notifications.push_back(notification);
    notificationTimes.push_back(nowSince1970());
    note("didReceiveLocalNotification", app);
  }
  bool openURL(Application& app, const std::string& url, const std::string& source, const Value& annotation) override {
    note("openURL " + url + " from " + source + " " + annotation.description(), app);
    return true;
  }

 private:
  void note(const std::string& call, Application& app) {
    events_->push_back(call + "@" + stateName(app.applicationState()));
  }

  std::shared_ptr<Events> events_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.setDelegate(delegate);
    NotificationCenter::defaultCenter().addObserver(this, "", &app, [events = events](const Notification& n) {
      events->push_back(n.name);
    });
  }

  void run() { RunLoop::main().runUntilIdle(); }

  void launchActive() {
    app.launch();
    app.becomeActive();
    run();
    events->clear();
  }

  Application& app = Application::shared();
  std::shared_ptr<Events> events = std::make_shared<Events>();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(events);
};

TEST_F(ApplicationTest, LifeFromLaunchThroughBackgroundTaskAndFetchBackToForeground) {
  LogCapture log;
  EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
  app.launch();
  app.becomeActive();
  run();

  int expiries = 0;
  BackgroundTaskIdentifier task = kInvalidBackgroundTask;
  task = app.beginBackgroundTask([&] {
    ++expiries;
    events->push_back("expiry");
    app.endBackgroundTask(task);
  });
  ASSERT_NE(task, kInvalidBackgroundTask);
  EXPECT_EQ(app.backgroundTimeRemaining(), kBackgroundTimeUnlimited);

  app.enterBackground();
  run();
  EXPECT_EQ(app.backgroundTimeRemaining(), 600);
  RunLoop::main().advanceBy(200);
  EXPECT_EQ(app.backgroundTimeRemaining(), 400);

  app.setMinimumBackgroundFetchInterval(kBackgroundFetchIntervalMinimum);
  app.openFetchWindow();
  run();
  EXPECT_TRUE(log.contains("background fetch finished: new data"));

  RunLoop::main().advanceBy(399.5);
  EXPECT_EQ(expiries, 0);
  EXPECT_EQ(app.backgroundTimeRemaining(), 0.5);
  RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(expiries, 1);
  RunLoop::main().advanceBy(1000);
  EXPECT_EQ(expiries, 1);
  EXPECT_EQ(app.backgroundTimeRemaining(), 0);
  EXPECT_EQ(app.beginBackgroundTask([] {}), kInvalidBackgroundTask);

  app.enterForeground();
  run();
  EXPECT_EQ(app.backgroundTimeRemaining(), kBackgroundTimeUnlimited);
  EXPECT_EQ(*events, (Events{
                         "didFinishLaunching@inactive",
                         "UIApplicationDidFinishLaunchingNotification",
                         "didBecomeActive@active",
                         "UIApplicationDidBecomeActiveNotification",
                         "willResignActive@active",
                         "UIApplicationWillResignActiveNotification",
                         "didEnterBackground@background",
                         "UIApplicationDidEnterBackgroundNotification",
                         "performFetch@background",
                         "expiry",
                         "willEnterForeground@background",
                         "UIApplicationWillEnterForegroundNotification",
                         "didBecomeActive@active",
                         "UIApplicationDidBecomeActiveNotification",
                     }));
  EXPECT_FALSE(log.contains("not ended"));
}

TEST_F(ApplicationTest, TaskLeftHeldAtExpiryIsDroppedAndEachStayGetsAWholeBudget) {
  LogCapture log;
  launchActive();
  app.setBackgroundTaskBudget(180);
  int expiries = 0;
  BackgroundTaskIdentifier task = app.beginBackgroundTask([&] { ++expiries; });

  app.enterBackground();
  run();
  RunLoop::main().advanceBy(100);
  app.enterForeground();
  run();
  RunLoop::main().advanceBy(500);
  EXPECT_EQ(expiries, 0) << "no time runs out in the foreground";

  app.enterBackground();
  run();
  EXPECT_EQ(app.backgroundTimeRemaining(), 180);
  RunLoop::main().advanceBy(180);
  EXPECT_EQ(expiries, 1);
  EXPECT_TRUE(log.contains("background task " + std::to_string(task) + " was not ended at its expiry"));

  app.endBackgroundTask(task);
  EXPECT_TRUE(log.contains("endBackgroundTask: no task " + std::to_string(task)));
}

TEST_F(ApplicationTest, EnteringTheBackgroundFromInactiveDoesNotResignAgain) {
  launchActive();
  app.resignActive();
  app.enterBackground();
  app.resignActive();  // already in the background: nothing
  run();
  EXPECT_EQ(*events, (Events{"willResignActive@active", "UIApplicationWillResignActiveNotification",
                             "didEnterBackground@background", "UIApplicationDidEnterBackgroundNotification"}));
}

TEST_F(ApplicationTest, TerminationAndMemoryWarningAndNothingAfterTheEnd) {
  LogCapture log;
  launchActive();
  app.memoryWarning();
  app.terminate();
  app.enterBackground();
  run();
  EXPECT_EQ(*events, (Events{"didReceiveMemoryWarning@active", "UIApplicationDidReceiveMemoryWarningNotification",
                             "willTerminate@active", "UIApplicationWillTerminateNotification"}));
  EXPECT_TRUE(log.contains("enterBackground ignored: the application is terminated"));
}

TEST_F(ApplicationTest, DriversBeforeLaunchAreIgnored) {
  LogCapture log;
  app.becomeActive();
  app.openFetchWindow();
  run();
  EXPECT_TRUE(events->empty());
  EXPECT_EQ(app.applicationState(), ApplicationState::Inactive);
  EXPECT_TRUE(log.contains("becomeActive ignored: the application is not launched"));
}

TEST_F(ApplicationTest, FetchWindowsAreRefusedWithoutIntervalOrRefresh) {
  struct Case {
    double interval;
    BackgroundRefreshStatus status;
    bool opens;
  };
  const Case cases[] = {
      {kBackgroundFetchIntervalNever, BackgroundRefreshStatus::Available, false},
      {kBackgroundFetchIntervalMinimum, BackgroundRefreshStatus::Denied, false},
      {3600, BackgroundRefreshStatus::Restricted, false},
      {3600, BackgroundRefreshStatus::Available, true},
  };
  launchActive();
  EXPECT_EQ(app.minimumBackgroundFetchInterval(), kBackgroundFetchIntervalNever);
  EXPECT_EQ(app.backgroundRefreshStatus(), BackgroundRefreshStatus::Available);
  for (const Case& c : cases) {
    events->clear();
    app.setMinimumBackgroundFetchInterval(c.interval);
    app.setBackgroundRefreshStatus(c.status);
    app.openFetchWindow();
    run();
    EXPECT_EQ(!events->empty(), c.opens) << c.interval << " " << static_cast<int>(c.status);
  }
}

TEST_F(ApplicationTest, FetchCompletionIsWatched) {
  LogCapture log;
  launchActive();
  app.setMinimumBackgroundFetchInterval(kBackgroundFetchIntervalMinimum);
  delegate->answerFetch = false;

  app.openFetchWindow();
  run();
  ASSERT_TRUE(delegate->keptCompletion);
  RunLoop::main().advanceBy(29);
  EXPECT_FALSE(log.contains("not called within 30 s"));
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(log.contains("background fetch: completion handler not called within 30 s"));

  // Late, then twice: the first call counts, the second is refused.
  delegate->keptCompletion(BackgroundFetchResult::Failed);
  delegate->keptCompletion(BackgroundFetchResult::NoData);
  EXPECT_TRUE(log.contains("background fetch finished: failed"));
  EXPECT_TRUE(log.contains("background fetch: completion handler called again (no data), ignored"));
}

TEST_F(ApplicationTest, PushesReachTheDelegateOrLaunchTheApplication) {
  Dictionary payload{{"aps", Value::dictionary({{"alert", "hello"}, {"badge", 2}})}, {"i", "77"}};
  app.deliverRemoteNotification(payload);
  run();
  EXPECT_EQ(delegate->launchOptions[kLaunchOptionsRemoteNotificationKey], Value(payload));
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  EXPECT_TRUE(delegate->pushes.empty()) << "a push that launches comes in the launch options only";

  LogCapture log;
  app.enterBackground();
  app.deliverRemoteNotification(payload);
  run();
  ASSERT_EQ(delegate->pushes.size(), 1u);
  EXPECT_EQ(delegate->pushes[0], payload);
  EXPECT_EQ(events->back(), "didReceiveRemoteNotification@background");
  EXPECT_TRUE(log.contains("remote notification finished: no data"));
}

TEST_F(ApplicationTest, OpenedUrlsReachTheDelegate) {
  LogCapture log;
  launchActive();
  app.deliverOpenURL("corvane://charge", "com.example.mail", Value("note"));
  run();
  EXPECT_EQ(*events, Events{"openURL corvane://charge from com.example.mail note@active"});
  EXPECT_TRUE(log.contains("open corvane://charge from com.example.mail: handled"));
}

TEST_F(ApplicationTest, RegistrationGivesOneTokenPerInstall) {
  random::install(random::makeSeededSource(1));
  app.registerForRemoteNotificationTypes(RemoteNotificationType::kBadge | RemoteNotificationType::kAlert);
  run();
  EXPECT_EQ(app.enabledRemoteNotificationTypes(), 5u);
  ASSERT_EQ(delegate->tokens.size(), 1u);
  Data token = delegate->tokens[0];
  EXPECT_EQ(token.size(), 32u);

  // Two fresh application objects in the same home, drawing from other random sequences.
  for (std::uint32_t seed : {2u, 3u}) {
    resetAll();
    Sandbox::setHome(testing::homePath());
    random::install(random::makeSeededSource(seed));
    Application& fresh = Application::shared();
    EXPECT_EQ(fresh.delegate(), nullptr);
    EXPECT_EQ(fresh.enabledRemoteNotificationTypes(), 0u);
    auto again = std::make_shared<RecordingDelegate>(events);
    fresh.setDelegate(again);
    fresh.registerForRemoteNotificationTypes(RemoteNotificationType::kSound);
    run();
    ASSERT_EQ(again->tokens.size(), 1u);
    EXPECT_EQ(again->tokens[0], token);
  }
}

TEST_F(ApplicationTest, DamagedInstallIdIsReplacedAndUnwritableHomeFailsRegistration) {
  LogCapture log;
  std::string library = Sandbox::current().libraryPath();
  ASSERT_TRUE(files::writeFile(library + "/install-id", "not hex at all"));
  app.registerForRemoteNotificationTypes(RemoteNotificationType::kAlert);
  run();
  ASSERT_EQ(delegate->tokens.size(), 1u);
  EXPECT_EQ(delegate->tokens[0].size(), 32u);
  EXPECT_TRUE(log.contains("is damaged"));

  ASSERT_TRUE(files::remove(library));
  ASSERT_TRUE(files::writeFile(library, "a file where the folder belongs"));
  app.registerForRemoteNotificationTypes(RemoteNotificationType::kAlert);
  run();
  ASSERT_EQ(delegate->failures.size(), 1u);
  EXPECT_EQ(delegate->failures[0].code, PushRegistrationError::kCannotKeepToken);
  EXPECT_EQ(delegate->tokens.size(), 1u);
}

// --- Local notifications through the application -------------------------------------------------

LocalNotification reminderAt(double since1970, std::string body) {
  LocalNotification n;
  n.fireDate = Date::fromSince1970(since1970);
  n.alertBody = std::move(body);
  n.applicationIconBadgeNumber = 1;
  n.userInfo = {{"type", "notify.test"}};
  return n;
}

TEST_F(ApplicationTest, NotificationWhileActiveGoesToTheDelegateAtItsFireDate) {
  launchActive();
  double fireAt = nowSince1970() + 90;
  app.scheduleLocalNotification(reminderAt(fireAt, "charge"));
  RunLoop::main().advanceBy(89.9);
  EXPECT_TRUE(delegate->notifications.empty());
  RunLoop::main().advanceBy(0.1);
  ASSERT_EQ(delegate->notifications.size(), 1u);
  EXPECT_EQ(delegate->notificationTimes[0], fireAt);
  EXPECT_EQ(delegate->notifications[0].userInfo.at("type"), Value("notify.test"));
  EXPECT_EQ(*events, Events{"didReceiveLocalNotification@active"});
  EXPECT_EQ(app.applicationIconBadgeNumber(), 0) << "a notification in use leaves the badge alone";
  EXPECT_TRUE(app.scheduledLocalNotifications().empty());
  EXPECT_TRUE(app.deliveredWhileInBackground().empty());
}

TEST_F(ApplicationTest, NotificationInTheBackgroundIsShownAndReachesTheDelegateWhenOpened) {
  LogCapture log;
  launchActive();
  app.enterBackground();
  run();
  events->clear();
  LocalNotification reminder = reminderAt(nowSince1970() + 60, "keep the app open");
  app.scheduleLocalNotification(reminder);
  RunLoop::main().advanceBy(60);

  EXPECT_TRUE(delegate->notifications.empty());
  EXPECT_EQ(app.deliveredWhileInBackground(), std::vector<LocalNotification>{reminder});
  EXPECT_TRUE(log.contains("app: notification: keep the app open"));
  EXPECT_EQ(app.applicationIconBadgeNumber(), 1);

  app.openNotification(reminder);
  run();
  EXPECT_EQ(delegate->notifications, std::vector<LocalNotification>{reminder});
  EXPECT_TRUE(app.deliveredWhileInBackground().empty());
  EXPECT_EQ(*events, (Events{"willEnterForeground@background", "UIApplicationWillEnterForegroundNotification",
                             "didReceiveLocalNotification@inactive", "didBecomeActive@active",
                             "UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(ApplicationTest, OpeningANotificationLaunchesAnApplicationThatIsNotRunning) {
  LocalNotification reminder = reminderAt(nowSince1970(), "full charge");
  app.presentLocalNotificationNow(reminder);
  run();
  EXPECT_EQ(app.deliveredWhileInBackground().size(), 1u);

  app.openNotification(reminder);
  run();
  EXPECT_EQ(localNotificationFromValue(delegate->launchOptions[kLaunchOptionsLocalNotificationKey]), reminder);
  EXPECT_TRUE(delegate->notifications.empty());
  EXPECT_EQ(app.applicationState(), ApplicationState::Active);
  EXPECT_EQ(*events, (Events{"didFinishLaunching@inactive", "UIApplicationDidFinishLaunchingNotification",
                             "didBecomeActive@active", "UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(ApplicationTest, ResetGivesAFreshApplication) {
  launchActive();
  app.setApplicationIconBadgeNumber(5);
  app.setIdleTimerDisabled(true);
  app.setNetworkActivityIndicatorVisible(true);
  app.setStatusBarHidden(true);
  app.setStatusBarStyle(StatusBarStyle::BlackOpaque);
  app.scheduleLocalNotification(reminderAt(nowSince1970() + 60, "later"));
  EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
  EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::BlackOpaque);

  resetAll();
  Sandbox::setHome(testing::homePath());
  Application& fresh = Application::shared();
  EXPECT_EQ(fresh.delegate(), nullptr);
  EXPECT_EQ(fresh.applicationState(), ApplicationState::Inactive);
  EXPECT_EQ(fresh.applicationIconBadgeNumber(), 0);
  EXPECT_FALSE(fresh.isIdleTimerDisabled());
  EXPECT_FALSE(fresh.isNetworkActivityIndicatorVisible());
  EXPECT_FALSE(fresh.isStatusBarHidden());
  EXPECT_EQ(fresh.statusBarStyle(), StatusBarStyle::Default);
  EXPECT_TRUE(fresh.scheduledLocalNotifications().empty());
  fresh.becomeActive();
  RunLoop::main().advanceBy(120);
  EXPECT_EQ(fresh.applicationState(), ApplicationState::Inactive) << "not launched, so it cannot become active";
  EXPECT_TRUE(fresh.deliveredWhileInBackground().empty()) << "the old notification is gone with its timer";
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The flag changes at once; the band stays drawn while it fades out, then goes, and fades back in.
TEST(StatusBarFadeTest, TheBandFadesOutAndInWhileTheFlagChangesAtOnce) {
  Application& app = Application::shared();
  app.setStatusBarHidden(true, StatusBarAnimation::Fade);
  EXPECT_TRUE(app.isStatusBarHidden());
  std::shared_ptr<StatusBar> bar = StatusBar::shared();
  EXPECT_FALSE(bar->isHidden()) << "drawn while it fades out";
  RunLoop::main().advanceBy(StatusBar::kFadeDuration / 2);
  const double halfWayOut = bar->layer().presentation().opacity;
  EXPECT_GT(halfWayOut, 0.05);
  EXPECT_LT(halfWayOut, 0.95);
  RunLoop::main().advanceBy(StatusBar::kFadeDuration);
  EXPECT_TRUE(StatusBar::shared()->isHidden());

  app.setStatusBarHidden(false, StatusBarAnimation::Fade);
  EXPECT_FALSE(app.isStatusBarHidden());
  EXPECT_FALSE(StatusBar::shared()->isHidden());
  RunLoop::main().advanceBy(StatusBar::kFadeDuration / 2);
  const double halfWayIn = bar->layer().presentation().opacity;
  EXPECT_GT(halfWayIn, 0.05);
  EXPECT_LT(halfWayIn, 0.95);
  RunLoop::main().advanceBy(StatusBar::kFadeDuration);
  EXPECT_EQ(bar->layer().presentation().opacity, 1);
  EXPECT_FALSE(StatusBar::shared()->isHidden());
}

}  // namespace
}  // namespace platform
