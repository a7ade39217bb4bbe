/*
 * Runs the delegate against a test server and a clock the tests move themselves, and checks the
 * launch order, the delayed jobs, the observer calls, background fetches, reminders and charge
 * statistics. The fixture points the hosts at the server, stores the remote switches and installs
 * a new delegate before a test begins. Some tests then run the whole launch and read the recorded
 * steps and their times; others call a single method on the unlaunched delegate and must prepare
 * what the launch would have set up. Queued and delayed work needs a settle call before its
 * effects can be checked.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/launch/corvane_app_launch.h"
#include "common/helpers/common.h"
#include "battery/background/background_task_manager.h"
#include "battery/core/charging_history.h"
#include "messages/center/messages_manage.h"
#include "net/config/remote_switch_config.h"
#include "net/net_test_support.h"
#include "net/request/net_request_test_support.h"
#include "net/stats/tqm_stat.h"
#include "net/stats/tqm_stat_v5_record.h"
#include "tools/power/switcher_modal.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/bandwidth_throttle.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Application;

// The platform's clock, not the system's: it stands still unless a test moves it or a wait passes,
// so the launch test can compare two readings for equality.
double testNow() { return platform::nowSince1970(); }

constexpr const char* kRemoteSwitchPath = "/corvane/options/t/remoteconfig.php";

// Remote switches stored by an earlier run, so that the launch does not wait for them.
void storeRemoteSwitches() {
  const std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::createDirectories(documents);
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"i.s.c", true}}), documents + "/remote_cfg.cfg"));
  // Loading again makes the manager take the file just written instead of what an earlier test
  // left in it.
  RemoteSwitchConfigManager::sharedSingleton().loadCurrentConfig();
}

// Notes the calls it gets, in order, so a test can compare the whole list and thereby also see
// which calls did not come.
class CountingObserver final : public AppControlObserver {
 public:
  std::vector<std::string> heard;
  // With both pointers set, a suspend call registers a second observer while the delegate is still
  // walking its list. Left null, the observer just listens.
  CorvaneAppLaunch* registerInside = nullptr;
  AppControlObserver* toRegister = nullptr;
  void appControlWillSuspend(const void*, const platform::Value&) override {
    heard.push_back("willSuspend");
    if (registerInside) registerInside->addAppControlObserver(toRegister);
  }
  void appControlWillResume(const void*, const platform::Value&) override { heard.push_back("willResume"); }
  void appControlDidEnterbackground(const void*, const platform::Value&) override { heard.push_back("didEnterbackground"); }
  void appControlWillEnterForeground(const void*, const platform::Value&) override {
    heard.push_back("willEnterForeground");
  }
  void appControlFetch(const void*, const platform::Value&) override { heard.push_back("fetch"); }
  void appControlDidEndFetch(const void*, const platform::Value&) override { heard.push_back("didEndFetch"); }
};

class CorvaneAppLaunchTest : public nettest::ServerTest {
 protected:
  // The hosts are redirected first, so that requests made from here on go to the test server. The
  // switches must be loaded before a launch, which would otherwise wait for them.
  void SetUp() override {
    nettest::pointHostsAt(server.url(""));
    CvnApp::currentApp().initialize();
    storeRemoteSwitches();
    delegate = std::make_shared<CorvaneAppLaunch>();
    Application::shared().setDelegate(delegate);
  }
  // Launches, becomes active and lets the queued turns run. After it the deferred part of the
  // launch is done, including the wait for the switches if there is one.
  void launch() {
    Application::shared().launch();
    Application::shared().becomeActive();
    platform::testing::settle();
  }

  std::shared_ptr<CorvaneAppLaunch> delegate;
};

TEST_F(CorvaneAppLaunchTest, LaunchRunsEveryStepInOrderWithTheDeferredPartOnALaterTurn) {
  double start = testNow();
  Application::shared().launch();
  platform::testing::settle();
  // With the switches stored the wait returns at once.
  EXPECT_EQ(testNow(), start);
  const std::vector<std::string>& steps = delegate->launchSteps();
  // The first eleven steps run in the launch handler itself. The deferred part is queued as the
  // ninth step but starts as the twelfth, after kickOffAppsLoader and pingWithConversionId,
  // because it has to wait for a later turn. The two report steps are noted whether or not a
  // report is sent.
  std::vector<std::string> expected{"removeTemporaryFilesOfEarlierRuns",
                                    "setMinimumBackgroundFetchInterval",
                                    "MemBooster::resetBoostedState",
                                    "window",
                                    "kGATracker::startTrackerWithAccountID",
                                    "CvnApp::preFinishLaunching",
                                    "prepareTqmStat",
                                    "LaunchingImagesManager::showLaunchingImages",
                                    "queue delayFinishLaunchingWithOptions",
                                    "kickOffAppsLoader",
                                    "pingWithConversionId",
                                    "delayFinishLaunchingWithOptions",
                                    "ThePublicMedal::addObserver",
                                    "MessageCenterManage::PostApplicationDidFinishLaunching",
                                    "reportAppOpenToAdMob",
                                    "requestAppCPA",
                                    "kAppCPA::start",
                                    "RemoteSwitchConfigManager::checkUpdateRemoteSwitchConfig",
                                    "IntroductionMaskLayer::start",
                                    "trackUserActivity",
                                    "cleanupOldVersion",
                                    "addAppControlObservers",
                                    "ChargingHistory::initDatabase",
                                    "MessageCenterHelper::initMessageCenterHelper",
                                    "CvnChargePlan::convertAlarmClock",
                                    "launch local notification",
                                    "reminders",
                                    "UnChargeState::checkCaculateResultAndUpdateToHistoryDbWithSupplement",
                                    "wait for remote switches",
                                    "createTabBarController",
                                    "registerForRemoteNotifications",
                                    "addScreenSaver",
                                    "CvnApp::postFinishLaunching",
                                    "LaunchingImagesManager::hideLaunchingImages",
                                    "isFinishLaunchingWithOptions",
                                    "storage badge"};
  EXPECT_EQ(steps, expected);
  EXPECT_TRUE(delegate->canJump());
  EXPECT_TRUE(delegate->isFinishLaunchingWithOptions());
  EXPECT_TRUE(delegate->isCreateTabbarController());
  EXPECT_TRUE(platform::BandwidthThrottle::isThrottlingOnCellular()) << "the launch holds transfers back on cellular";
}

// A signal to end that comes before the deferred launch: the program's end runs it once the window
// has gone. It builds no introduction, tabs or night screen, and its other steps run as ever.
TEST_F(CorvaneAppLaunchTest, ADeferredLaunchAfterTheEndBuildsNoPagesAndRunsItsOtherSteps) {
  Application::shared().launch();
  Application::shared().terminate();
  platform::testing::settle();
  const std::vector<std::string>& steps = delegate->launchSteps();
  // Counts exact step names, so 0 means the step was skipped and 1 that it ran once; a step run
  // twice would fail as well.
  const auto ran = [&steps](const std::string& step) { return std::ranges::count(steps, step); };
  ASSERT_EQ(ran("delayFinishLaunchingWithOptions"), 1) << "the end runs the deferred launch";
  for (const char* page : {"IntroductionMaskLayer::start", "wait for remote switches", "createTabBarController",
                           "addScreenSaver", "LaunchingImagesManager::hideLaunchingImages"}) {
    EXPECT_EQ(ran(page), 0) << page;
  }
  // createTabBarController sets this flag itself, so it confirms the missing step independently of
  // the step list.
  EXPECT_FALSE(delegate->isCreateTabbarController());
  for (const char* kept : {"ChargingHistory::initDatabase",
                           "UnChargeState::checkCaculateResultAndUpdateToHistoryDbWithSupplement",
                           "registerForRemoteNotifications", "isFinishLaunchingWithOptions", "storage badge"}) {
    EXPECT_EQ(ran(kept), 1) << kept;
  }
}

TEST_F(CorvaneAppLaunchTest, OnlyTheTabChangeAnimationSetsUpTheNightScreenWhenItStops) {
  launch();
  const auto screenSetUps = [this] { return std::ranges::count(delegate->launchSteps(), std::string("addScreenSaver")); };
  // The launch has set the night screen up once, so the counts below start from one and not from
  // zero.
  ASSERT_EQ(screenSetUps(), 1);
  // Another animation's name leaves the count at one although the animation finished; the name
  // decides, not the flag.
  delegate->animationDidStop("slideIn", true);
  EXPECT_EQ(screenSetUps(), 1);
  delegate->animationDidStop("changeToTab", true);
  EXPECT_EQ(screenSetUps(), 2);
}

TEST_F(CorvaneAppLaunchTest, TabsWaitForLoadingSwitchesAtMostTwoSecondsAndDelayedJobsRunAtTheirTimes) {
  // A picture the image cache has kept for eight days goes with the disk clean, 15 s after the tabs.
  const std::string oldPicture = platform::Sandbox::current().cachesPath() + "/images/old";
  platform::files::createDirectories(platform::Sandbox::current().cachesPath() + "/images");
  platform::files::writeAtomically(oldPicture, std::string_view("png"));
  // The file gets its age through its access and modification times, counted back from the test
  // clock, since a file just written would be too new for the clean.
  const auto eightDaysAgo = static_cast<time_t>(testNow() - 8 * 24 * 3600);
  const timespec times[2] = {{eightDaysAgo, 0}, {eightDaysAgo, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, oldPicture.c_str(), times, 0), 0);
  // No stored switches, and the server answers only after the wait gave up.
  platform::files::remove(platform::Sandbox::current().documentsPath() + "/remote_cfg.cfg");
  RemoteSwitchConfigManager::sharedSingleton().loadCurrentConfig();
  // An answer after five seconds is later than the two seconds the launch waits, so the tabs are
  // built without it.
  server.route(kRemoteSwitchPath, platform::testing::Reply{.body = R"({"i.s.c":1})", .delaySeconds = 5});
  double start = testNow();
  launch();
  double tabs = testNow();
  // The launch call returns with the tabs built, so the clock has moved by the full wait of two
  // seconds; the tolerance leaves room for the short turns in between.
  EXPECT_NEAR(tabs - start, 2.0, 0.15);
  // The two waits bracket the clean: at 14.8 s after the tabs the picture is still there, at 15.2
  // s it is gone.
  platform::testing::settleFor(14.8);
  EXPECT_TRUE(platform::files::exists(oldPicture));
  platform::testing::settleFor(0.4);
  EXPECT_FALSE(platform::files::exists(oldPicture)) << "the image cache's disk clean ran";
  // Brings the time to 31 s after the tabs, one second past the last job in the table, which runs
  // at 30 s.
  platform::testing::settleFor(31 - 15.2);
  // The launch handler's jobs count from the launch, the deferred launch's from after the wait.
  for (auto [job, delay, from] : std::vector<std::tuple<std::string, double, double>>{
           {"updateAppInfoLater", 5, start},
           {"RemoteBlackListHelper::getRemoteBlackListVersion", 10, start},
           {"RealTimeSwitchConfigManager::checkUpdate", 5, start},
           {"appCheckVersionsManage::checkUpdate", 5, start},
           {"KAdMgrHelper::HttpRequestSrvADConfig", 5, tabs},
           {"ImageCacheClearMemory", 5, tabs},
           {"AppItemDataSource::synSearchNewTop3000File", 8, tabs},
           {"launch images check", 10, tabs},
           {"launch images download", 20, tabs},
           {"uploadChargeData2Server", 30, tabs}}) {
    // The two starting points lie two seconds apart, far more than the tolerance. A five-second
    // job of the launch handler runs at start + 5, one of the deferred launch at about start + 7,
    // so a job counted from the wrong point fails.
    EXPECT_NEAR(delegate->launchStepTime(job) - from, delay, 0.15) << job;
  }
}

TEST_F(CorvaneAppLaunchTest, ObserversAreKeptOnceAndAFanOutWalksACopy) {
  CountingObserver first;
  CountingObserver second;
  // The first observer registers the second from inside its suspend call, which changes the
  // delegate's list while it is being walked.
  first.registerInside = delegate.get();
  first.toRegister = &second;
  launch();
  // The launch registers the subsystems' observers.
  const std::size_t launched = delegate->appControlObserverCount();
  delegate->addAppControlObserver(&first);
  delegate->addAppControlObserver(&first);
  // The same observer added twice counts once; otherwise it would hear each call twice.
  EXPECT_EQ(delegate->appControlObserverCount(), launched + 1);
  // Resigning active sends the suspend call, and with it the registration of the second observer.
  Application::shared().resignActive();
  platform::testing::settle();
  // Registered during the walk: kept, but not told of the call that was going out.
  EXPECT_EQ(delegate->appControlObserverCount(), launched + 2);
  EXPECT_EQ(first.heard, std::vector<std::string>{"willSuspend"});
  EXPECT_TRUE(second.heard.empty());
}

TEST_F(CorvaneAppLaunchTest, EnterBackgroundOnlyAfterTheBackgroundTaskExpires) {
  CountingObserver observer;
  launch();
  // Lets the delayed calls of the launch itself go by before the observer joins, so its list
  // begins with the suspend below.
  platform::testing::settleFor(0.2);
  delegate->addAppControlObserver(&observer);
  Application::shared().enterBackground();
  platform::testing::settle();
  EXPECT_TRUE(BackgroundTaskManager::sharedSingleton().isInBackgroundTaskModule()) << "the background task began";
  // Entering the background tells observers of the suspend at once, but didEnterbackground is held
  // back for as long as the background task runs.
  EXPECT_EQ(observer.heard, std::vector<std::string>{"willSuspend"});
  // Back while the task runs: no didEnterbackground, no willEnterForeground; willResume 0.1 s later.
  Application::shared().enterForeground();
  platform::testing::settleFor(0.2);
  EXPECT_EQ(observer.heard, (std::vector<std::string>{"willSuspend", "willResume"}));
  Application::shared().enterBackground();
  platform::testing::settle();
  // Called directly in place of waiting for the task to run out; this is the point at which
  // observers hear that the background was entered.
  delegate->applicationWillEndBackgroundTask(Application::shared());
  EXPECT_EQ(observer.heard.back(), "didEnterbackground");
}

TEST_F(CorvaneAppLaunchTest, FetchWindowsLastTwentySecondsAndAnswerEachCallbackOnce) {
  CountingObserver observer;
  launch();
  delegate->addAppControlObserver(&observer);
  Application::shared().enterBackground();
  platform::testing::settle();
  int answers = 0;
  // Counts the answers over the whole test, so a callback answered twice would show in the next
  // check.
  auto count = [&answers](platform::BackgroundFetchResult) { ++answers; };
  // The background task still runs: answered at once, no window.
  delegate->performFetchWithCompletionHandler(Application::shared(), count);
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(delegate->isInBackgroundFetch());
  // Ends the task so that the next fetch opens a window instead of being answered at once.
  BackgroundTaskManager::sharedSingleton().endBackgroundTask(Application::shared());
  delegate->performFetchWithCompletionHandler(Application::shared(), count);
  EXPECT_TRUE(delegate->isInBackgroundFetch());
  // The checks stand on both sides of the window's end: unanswered at 19.9 s, answered at 20.1 s.
  platform::testing::settleFor(19.9);
  EXPECT_EQ(answers, 1);
  platform::testing::settleFor(0.2);
  EXPECT_EQ(answers, 2);
  EXPECT_FALSE(delegate->isInBackgroundFetch());
  // Back to the foreground inside a window: answered once on the next turn, the 20 s end does nothing.
  delegate->performFetchWithCompletionHandler(Application::shared(), count);
  Application::shared().enterForeground();
  platform::testing::settle();
  EXPECT_EQ(answers, 3);
  // Passes the moment at which the closed window would have run out; a second answer from its
  // timer would raise the count to four.
  platform::testing::settleFor(21);
  EXPECT_EQ(answers, 3);
  // Two windows were opened and each one ended once, the first by time and the second by the
  // return to the foreground. The fetch that was answered at once opened no window and so tells
  // observers nothing.
  EXPECT_EQ(std::count(observer.heard.begin(), observer.heard.end(), "didEndFetch"), 2);
}

TEST_F(CorvaneAppLaunchTest, CleanupOfAnOldInstallKeepsTheContextAndTheHistory) {
  std::string documents = platform::Sandbox::current().documentsPath();
  platform::files::createDirectories(documents);
  for (const char* name : {"history.dat", "cvnapp.context", "old.plist"}) platform::files::writeFile(documents + "/" + name, "x");
  // The recorded version 1.1 differs from the running one, and that makes the first call clean up.
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"version", "1.1"}}), documents + "/version.dat"));
  delegate->cleanupOldVersion();
  EXPECT_TRUE(platform::files::exists(documents + "/history.dat"));
  EXPECT_TRUE(platform::files::exists(documents + "/cvnapp.context"));
  EXPECT_FALSE(platform::files::exists(documents + "/old.plist"));
  platform::Value recorded = platform::readPropertyList(documents + "/version.dat");
  // The cleanup records the current version. That is why the second call finds nothing old and
  // leaves new.plist in place; without the record it would be deleted too.
  EXPECT_EQ(recorded["version"].stringValue(), CvnApp::currentApp().appVersion());
  platform::files::writeFile(documents + "/new.plist", "x");
  delegate->cleanupOldVersion();
  EXPECT_TRUE(platform::files::exists(documents + "/new.plist"));
}

// Three application folders: one with a store record and a bundle, one whose record and bundle
// information are damaged, and an empty one.
TEST_F(CorvaneAppLaunchTest, TheAppListHoldsEachFolderWithWhatCanBeRead) {
  const std::string phone = platform::testing::homePath() + "/Applications";
  ASSERT_TRUE(platform::files::createDirectories(phone + "/A1/Tide.app"));
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"itemName", "Tide"}}), phone + "/A1/iTunesMetadata.plist"));
  ASSERT_TRUE(platform::writePropertyList(platform::Value::dictionary({{"CFBundleIdentifier", "com.example.tide"}}),
                                          phone + "/A1/Tide.app/Info.plist"));
  ASSERT_TRUE(platform::files::createDirectories(phone + "/B2/Broken.app"));
  // The property list breaks off in the middle, so it cannot be read, and its entry is left out
  // instead of being stored empty.
  ASSERT_TRUE(platform::files::writeFile(phone + "/B2/iTunesMetadata.plist", "<plist><dict><key>cut"));
  // A plain file beside the bundle must not be taken for it: the bundle name is still Broken.app.
  ASSERT_TRUE(platform::files::writeFile(phone + "/B2/Documents", "x"));
  ASSERT_TRUE(platform::files::createDirectories(phone + "/C3"));
  delegate->collectAppList(phone);

  const platform::Value apps = platform::readPropertyList(platform::Sandbox::current().documentsPath() + "/apps.plist");
  ASSERT_EQ(apps.arrayItems().size(), 3u);
  const platform::Value& tide = apps[0];
  EXPECT_EQ(tide["pathuid"].stringValue(), "A1");
  // The names come in byte order, where capitals sort before small letters, so Tide.app stands
  // before iTunesMetadata.plist.
  EXPECT_EQ(tide["home_files"].arrayItems(), (platform::Array{"Tide.app", "iTunesMetadata.plist"}));
  EXPECT_EQ(tide["itunes_metadata"]["itemName"].stringValue(), "Tide");
  EXPECT_EQ(tide["bundle_name"].stringValue(), "Tide.app");
  EXPECT_EQ(tide["bundle_files"].arrayItems(), (platform::Array{"Info.plist"}));
  EXPECT_EQ(tide["bundle_info"]["CFBundleIdentifier"].stringValue(), "com.example.tide");
  const platform::Value& broken = apps[1];
  EXPECT_EQ(broken["bundle_name"].stringValue(), "Broken.app");
  // The damaged store record and the empty bundle folder cost the entry these three keys, while
  // the folder itself stays in the list.
  for (const char* absent : {"itunes_metadata", "bundle_files", "bundle_info"}) {
    EXPECT_FALSE(broken.dictionaryItems().contains(absent)) << absent;
  }
  // The whole dictionary is compared, so an empty file list under home_files would fail here.
  EXPECT_EQ(apps[2].dictionaryItems(), (platform::Dictionary{{"pathuid", "C3"}})) << "an empty folder is its name alone";
}

// The figure is the device tools' at the battery's level now; a switch without a name or one the
// tools do not know gains nothing.
TEST_F(CorvaneAppLaunchTest, TimeGainedByTurningASwitchOff) {
  // For known names the delegate has to pass the tools' figure on unchanged; both sides are worked
  // out at the same battery level.
  for (const char* name : {"SavePower.Light", "SavePower.Wifi", "SavePower.Gps", "SavePower.3G"}) {
    EXPECT_DOUBLE_EQ(delegate->getTimeCanSaveWhenTurnOffSwitcher(name),
                     PowerSaveTime::timeCanSaveWhenTurnOffSwitcher(std::string_view(name)))
        << name;
  }
  // The tools do not know this name, and their answer is the same -1.0 that the delegate gives by
  // itself for an empty name.
  EXPECT_EQ(delegate->getTimeCanSaveWhenTurnOffSwitcher("SavePower.Sound"), -1.0);
  EXPECT_EQ(delegate->getTimeCanSaveWhenTurnOffSwitcher(""), -1.0);
}

}  // namespace

namespace {

// The text is a local time, so a test sets the default time zone before it calls this. It must
// match the pattern, since the result is dereferenced without a check.
platform::Date localDate(const char* text) {
  platform::DateFormatter formatter("yyyy-MM-dd HH:mm");
  return *formatter.dateFromString(text);
}

// Picks by the type in the notification's user info, so reminders of other kinds scheduled
// meanwhile do not disturb the counts.
std::vector<platform::LocalNotification> scheduledOfType(const char* type) {
  std::vector<platform::LocalNotification> found;
  for (const platform::LocalNotification& each : Application::shared().scheduledLocalNotifications()) {
    if (platform::valueFor(each.userInfo, "type").stringValue() == type) found.push_back(each);
  }
  return found;
}

TEST_F(CorvaneAppLaunchTest, MonthlyReminderComesThirtyDaysAfterTheLaterCheckAtEightInTheEvening) {
  platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  delegate->resetLocalNotification_MonthFullCharging();
  EXPECT_TRUE(scheduledOfType(CorvaneAppLaunch::kMonthFullChargingType).empty()) << "no full-charge date, no reminder";
  defaults.setObject(platform::Value(localDate("2026-03-01 09:30")), "TopTipView.CheckFullChargeDate");
  defaults.setObject(platform::Value(localDate("2026-03-10 22:15")), "TopTipView.CheckLastLaunchDate");
  // Resetting twice must leave one reminder, so the method has to replace the one it scheduled
  // before.
  delegate->resetLocalNotification_MonthFullCharging();
  delegate->resetLocalNotification_MonthFullCharging();
  std::vector<platform::LocalNotification> month = scheduledOfType(CorvaneAppLaunch::kMonthFullChargingType);
  ASSERT_EQ(month.size(), 1u);
  // The later of the two dates is 10 March at 22:15. Thirty days on is 9 April, March having 31
  // days, and the hour is then set to 20:00 whatever the time of the check was.
  EXPECT_EQ(*month[0].fireDate, localDate("2026-04-09 20:00"));
  EXPECT_EQ(month[0].applicationIconBadgeNumber, 1);
  EXPECT_EQ(month[0].soundName, "sound1.caf");
}

TEST_F(CorvaneAppLaunchTest, StorageRemindersOnlyWhenTheFirstFallsBetweenNineAndTen) {
  platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
  // The round at 21:00 comes last because the checks after the loop work on the two reminders it
  // leaves behind.
  for (auto [now, expected] : std::vector<std::pair<const char*, std::size_t>>{
           {"2026-05-04 07:00", 0}, {"2026-05-04 23:00", 0}, {"2026-05-04 21:00", 2}}) {
    platform::testing::clock().set(localDate(now).since1970());
    // Clears what an earlier round scheduled, so that each count belongs to its own starting time.
    delegate->clearLocalNotification_needStorageClean();
    delegate->resetLocalNotification_NeedStorageClean(true);
    EXPECT_EQ(scheduledOfType(CorvaneAppLaunch::kNeedStorageCleanType).size(), expected) << now;
  }
  // Both come back every day at their time, by the weekday unit, three and seven days on.
  for (const platform::LocalNotification& reminder : scheduledOfType(CorvaneAppLaunch::kNeedStorageCleanType)) {
    EXPECT_EQ(reminder.repeatInterval, platform::RepeatInterval::Weekday);
    double after = reminder.fireDate->since1970() - localDate("2026-05-04 21:00").since1970();
    // 259215 s is three days and 15 s, 604815 s seven days and 15 s. Started at 21:00, the first
    // reminder therefore falls at 21:00:15, inside the hour allowed; started at 07:00 or 23:00 it
    // falls outside, and neither is scheduled.
    EXPECT_TRUE(after == 259215 || after == 604815) << after;
  }
  // With the maker's cleaning application installed, the reminders are left as they are.
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-sweepora"});
  platform::testing::clock().set(localDate("2026-05-05 07:00").since1970());
  delegate->resetLocalNotification_NeedStorageClean(true);
  EXPECT_EQ(scheduledOfType(CorvaneAppLaunch::kNeedStorageCleanType).size(), 2u);
}

TEST_F(CorvaneAppLaunchTest, BadgeFollowsNewMessagesUnlessDoNotDisturb) {
  // Three messages are added but the badge expected below is 1, so it does not simply count what
  // was added.
  for (int message = 0; message < 3; ++message) {
    MessagesManage::sharedSingleton().addMessage(
        platform::Value::dictionary({{"type", 400},
                                     {"subType", 1},
                                     {"titles", platform::Value::dictionary({{"default", "Server news"}})},
                                     {"contents", platform::Value::dictionary({{"default", "Read all about it"}})}}));
  }
  delegate->updateIconBadgeFromMessages();
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 1);
  CAppSetting::sharedInstance().setBNoInterrupt(true);
  // The new messages are still there; the setting alone takes the badge down to 0 at the next
  // update.
  delegate->updateIconBadgeFromMessages();
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(CorvaneAppLaunchTest, LocalNotificationsGoToTheirOwnerByType) {
  launch();
  std::vector<std::string> posted;
  for (const char* name : {CorvaneAppLaunch::kMonthFullChargingType, CorvaneAppLaunch::kBackgroundTaskAlertType}) {
    // The address of the list serves as the observer's identity, which lets one call at the end
    // remove both registrations.
    platform::NotificationCenter::defaultCenter().addObserver(
        &posted, name, nullptr, [&posted](const platform::Notification& notice) { posted.push_back(notice.name); });
  }
  Application::shared().enterBackground();
  platform::testing::settle();
  // The type in the middle has no observer here; it shows that an unknown type is not passed on
  // under one of the two known names.
  for (const char* type : {CorvaneAppLaunch::kMonthFullChargingType, "web.own.type",
                           CorvaneAppLaunch::kBackgroundTaskAlertType}) {
    platform::LocalNotification notification;
    notification.userInfo = {{"type", platform::Value(type)}};
    delegate->didReceiveLocalNotification(Application::shared(), notification);
  }
  EXPECT_EQ(posted, (std::vector<std::string>{CorvaneAppLaunch::kMonthFullChargingType,
                                              CorvaneAppLaunch::kBackgroundTaskAlertType}));
  // The center is shared and outlives this test, while the handlers hold a reference to the local
  // list, so they have to go before it does.
  platform::NotificationCenter::defaultCenter().removeObserver(&posted);
}

// The function-use counts the statistics filed, by name.
std::map<std::string, std::int64_t> functionUseCounts(TqmStat& stat) {
  std::map<std::string, std::int64_t> counts;
  for (const TqmStatV5Record& record : stat.recorder().allRecords()) {
    if (record.recordName() != "ios_battery_func_using_times") continue;
    // One function can have several records, so their times are added up and not overwritten.
    counts[record.valueForKey("func").stringValue()] += record.valueForKey("times").integerValue();
  }
  return counts;
}

TEST_F(CorvaneAppLaunchTest, ChargeStatisticsCountEveryRecordButTheNewest) {
  // No launch runs in this test, so the history database and the statistics have to be set up by
  // hand before anything is inserted or counted.
  ASSERT_TRUE(ChargingHistory::sharedInstance().initDatabase());
  delegate->prepareTqmStat();
  std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance();
  ASSERT_TRUE(stat);
  // Returns the id of the new record. Ids rise by one with each insert, which the checks on first
  // + 2 and first + 3 rely on.
  auto insert = [](double start, double end, double unplug, int storedType) {
    auto date = [](double seconds) { return platform::Value(platform::Date::fromSince1970(seconds)); };
    return ChargingHistory::sharedInstance().insertRecord({{"starttime", date(start)}, {"startlevel", 0.2},
                                                           {"endtime", date(end)}, {"endlevel", 1.0},
                                                           {"unplugtime", date(unplug)}, {"unpluglevel", 1.0},
                                                           {"chargingtype", storedType}});
  };
  // Stored types: 2 a partial cycle; unplugged between 24000 s and 43200 s after the end, an overcharge.
  insert(0, 10, 15, 2);
  const std::int64_t first = insert(100, 160, 165, 2);
  insert(500, 400, 405, 2);
  insert(1000, 1600, 1600 + 30000, 2);
  // Pretends that an earlier run stopped at the second record, which was the newest then and has
  // not been counted yet.
  platform::UserDefaults::standard().setInteger(first, "kUserDefaultChargingHistoryId");
  delegate->uploadChargeData2Server();
  // The first lasted exactly 60 s; the next ends before it starts; the newest waits.
  EXPECT_EQ(functionUseCounts(*stat),
            (std::map<std::string, std::int64_t>{{"chargeHistory.less600", 1}, {"Particialcycle.times", 1}}));
  // The saved id is already that of the newest record although it has not been counted; the next
  // look-up starts with it.
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("kUserDefaultChargingHistoryId"), first + 2);
  insert(2000, 2600, 2605, 2);
  // Now the record held back is counted. It lasted exactly 600 s, hence more600, and was unplugged
  // 30000 s after its end, within the overcharge limits, so it counts as an overcharge despite its
  // stored type 2.
  delegate->uploadChargeData2Server();
  EXPECT_EQ(functionUseCounts(*stat), (std::map<std::string, std::int64_t>{{"chargeHistory.less600", 1},
                                                                           {"Particialcycle.times", 1},
                                                                           {"chargeHistory.more600", 1},
                                                                           {"Overcharge.times", 1}}));
  delegate->uploadChargeData2Server();
  EXPECT_EQ(functionUseCounts(*stat).size(), 4u) << "one record left: kept for the next run";

  // An id no record could have had counts as none sent, so the next upload sends every record and
  // the id moves on again instead of holding every later record back.
  platform::UserDefaults::standard().setObject(platform::Value(1e300), "kUserDefaultChargingHistoryId");
  delegate->uploadChargeData2Server();
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey("kUserDefaultChargingHistoryId"), first + 3);
}

}  // namespace
