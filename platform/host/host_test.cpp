/*
 * Drives a Host through its start, its run and its end, and checks what reaches the application
 * delegate, the log and the disk. The fixture installs a recording delegate and starts hosts on a
 * shared manual clock; a test then moves the main run loop by hand and compares the recorded
 * calls, each stamped with the clock's seconds. Signals and watched files are noticed in real
 * time, so their tests wait with runUntil under a limit instead of advancing the clock. A test
 * looks at whether the start succeeded before it moves the loop, and calls run() once the host is
 * quitting, to carry out the end and get the exit status.
 */
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/device_battery.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/server_hosts.h"
#include "platform/services/chat_app.h"
#include "platform/services/sound_output.h"
#include "platform/testing/counting_draws.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/ui/notification_banner.h"
#include "platform/ui/screen.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// The manual clock begins here, and the notes subtract it, so that expected times read as small
// numbers such as "@30".
constexpr double kStart = 1700000000;

// Each delegate call as "name@seconds since the start", and the pushes with their payloads.
class RecordingDelegate : public ApplicationDelegate {
 public:
  std::vector<std::string> calls;
  // Empty after a plain launch; a launch from a push file carries the payload in it.
  Dictionary launchOptions;
  std::vector<Dictionary> pushes;

  bool didFinishLaunching(Application& application, const Dictionary& options) override {
    launchOptions = options;
    application.setMinimumBackgroundFetchInterval(kBackgroundFetchIntervalMinimum);
    // Nothing here saves this value, so finding it in the file later shows that the host's end
    // wrote it.
    UserDefaults::standard().setInteger(1, "launches");
    note("didFinishLaunching");
    return true;
  }
  void willResignActive(Application&) override { note("willResignActive"); }
  void didEnterBackground(Application&) override { note("didEnterBackground"); }
  void willEnterForeground(Application&) override { note("willEnterForeground"); }
  void didBecomeActive(Application&) override { note("didBecomeActive"); }
  // Sets the default during the termination itself, so the value reaches the disk only if the
  // defaults are saved after this call returns.
  void willTerminate(Application&) override {
    UserDefaults::standard().setBool(true, "cleanExit");
    note("willTerminate");
  }
  void performFetchWithCompletionHandler(Application&, FetchCompletion completion) override {
    note("performFetch");
    // The fetch is completed before the call returns, so no fetch is left open for the tests to
    // wait on.
    completion(BackgroundFetchResult::NoData);
  }
  void didReceiveRemoteNotification(Application&, const Dictionary& payload) override {
    pushes.push_back(payload);
    note("didReceiveRemoteNotification");
  }

 private:
  void note(const std::string& name) {
    // The cast drops the fraction: an end that runs at 30.1 seconds is noted as "@30".
    calls.push_back(name + "@" + std::to_string(static_cast<int>(nowSince1970() - kStart)));
  }
};

class HostTest : public ::testing::Test {
 protected:
  // The delegate has to be in place before a host starts, since the launch is reported to it.
  // Tests that need another delegate replace this one before they call startHost.
  void SetUp() override { Application::shared().setDelegate(delegate); }

  // A host on a manual clock of its own, started; the error is kept for the tests of failures.
  std::unique_ptr<Host> startHost(const HostOptions& options) {
    auto host = std::make_unique<Host>(options, clock);
    // The host is handed back even when the start is refused, so a caller has to look at `started`
    // first. One test uses a refused host on purpose, to deliver a push file through it.
    started = host->start(&error);
    return host;
  }

  // Makes the folders on the way, so a name such as "power/BAT0/type" can be given at once, and
  // returns the full path for use in an option.
  std::string writeHomeFile(const std::string& name, const std::string& text) {
    std::string path = testing::homePath() + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that returns
    // nothing.
    EXPECT_TRUE(files::writeFile(path, text));
    return path;
  }

  // Rewrites a watched file with a modification time of its own, as a later edit would have;
  // two writes within one tick of the file system's clock would otherwise look the same.
  void rewrite(const std::string& path, const std::string& text) {
    // Static, so the offset grows with each call: the first rewrite is stamped one second ahead,
    // the second two seconds ahead. Two quick rewrites therefore differ even if the clock gives
    // both the same time.
    static int edits = 0;
    ASSERT_TRUE(files::writeFile(path, text));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++edits));
  }

  // Hosts started one after another in a test share this clock, so a later host goes on from the
  // time the earlier one had reached.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kStart);
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  bool started = false;
  std::string error;
};

using Calls = std::vector<std::string>;

TEST_F(HostTest, RunsForTheDurationThenTerminatesAndSavesTheDefaults) {
  HostOptions options;
  options.duration = 30;
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  // Stops at 29.9 of 30 seconds; the later step of 0.2 goes to 30.1, so the quit is pinned between
  // the two.
  RunLoop::main().advanceBy(29.9);
  EXPECT_FALSE(host->isQuitting());
  EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching@0", "didBecomeActive@0"}));
  EXPECT_TRUE(delegate->launchOptions.empty());

  RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(host->isQuitting());
  // The calls are compared only after run(), because the termination is part of what it does; an
  // ordinary end gives status 0.
  EXPECT_EQ(host->run(), 0);
  EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching@0", "didBecomeActive@0", "willTerminate@30"}));
  // A second object on the same path, so that the answers come from the saved file and not from
  // the values the shared object holds in memory.
  UserDefaults onDisk(UserDefaults::standard().path());
  EXPECT_EQ(onDisk.integerForKey("launches"), 1);
  EXPECT_TRUE(onDisk.boolForKey("cleanExit")) << "what the application saves as it terminates is on disk";
}

// A chain of work in which each piece adds the next, as each download's end starts another of a long
// list: the end gives it a bounded time, and the application's own saves still reach the disk.
TEST_F(HostTest, TheEndDoesNotWaitOnWorkThatKeepsComing) {
  auto host = startHost({});
  ASSERT_TRUE(started) << error;
  auto pieces = std::make_shared<int>(0);
  // Set once run() has returned, so that a piece still waiting in the main loop does not post
  // another when it is run later.
  auto chainEnds = std::make_shared<bool>(false);
  // The function sits behind a shared pointer so that it can post itself again. It holds only a
  // weak pointer to itself: a strong one would be a cycle, and the function would never be freed.
  auto next = std::make_shared<std::function<void()>>();
  *next = [pieces, chainEnds, weakNext = std::weak_ptr<std::function<void()>>(next)] {
    ++*pieces;
    // Posts a copy of the function, and only while the test still holds the original.
    if (auto again = weakNext.lock(); again && !*chainEnds) RunLoop::main().post(*again);
  };
  RunLoop::main().post(*next);
  // Quits before run() is entered, so run() has nothing left to do but the end, with the first
  // piece already waiting.
  host->quit();
  LogCapture log;
  EXPECT_EQ(host->run(), 0);
  *chainEnds = true;
  // One piece was posted by the test, so a count above 1 shows that the end also ran pieces added
  // while it was working.
  EXPECT_GT(*pieces, 1) << "the end ran the work there was for a while";
  EXPECT_TRUE(log.contains("the main loop still had work"));
  // The manual clock was never advanced, so the termination is at 0: the time allowed for the
  // remaining work is not counted on that clock.
  EXPECT_EQ(delegate->calls.back(), "willTerminate@0");
  EXPECT_TRUE(UserDefaults(UserDefaults::standard().path()).boolForKey("cleanExit"));
}

using testing::CountingDraws;

// What the application's end marks is left undrawn: the window it would show in is gone.
TEST_F(HostTest, TheEndDrawsNothingOfTheWorkItRuns) {
  auto host = startHost({});
  ASSERT_TRUE(started) << error;
  UpdateCycle::setScreenShown(true);  // as a window shows the screen
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = std::make_shared<CountingDraws>(Rect(0, 0, 100, 100));
  window->addSubview(view);
  RunLoop::main().runUntilIdle();
  // Shows that the view is drawn while the host runs. Without this first draw, the unchanged count
  // at the end would prove nothing.
  ASSERT_EQ(view->draws, 1);
  host->quit();
  // Posted after the quit, so the view is marked by work that the end itself runs.
  RunLoop::main().post([view] { view->setNeedsDisplay(); });
  EXPECT_EQ(host->run(), 0);
  EXPECT_EQ(view->draws, 1);
  EXPECT_EQ(delegate->calls.back(), "willTerminate@0");
}

// The parameter is the number of the signal to raise.
class HostSignalTest : public HostTest, public ::testing::WithParamInterface<int> {};

// The host lives in an inner block, so it is destroyed before the signal's handler is looked up;
// the old handler is expected back only then.
TEST_P(HostSignalTest, EndsTheRunCleanly) {
  {
    auto host = startHost({});
    ASSERT_TRUE(started) << error;
    // Moves the clock off 0, so the termination noted at 1 is told apart from the launch.
    RunLoop::main().advanceBy(1);
    // raise() returns only after the handler has run, so the next check sees the state the handler
    // left.
    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_FALSE(host->isQuitting()) << "nothing is done inside the handler";
    // Seen in real time on the pipe, with no clock time passing.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return host->isQuitting(); }, 5));
    EXPECT_EQ(host->run(), 0);
    EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching@0", "didBecomeActive@0", "willTerminate@1"}));
  }
  struct sigaction now {};
  // A null new action changes nothing; the call only reads the handler now in force.
  sigaction(GetParam(), nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the handler that was there comes back";
}

INSTANTIATE_TEST_SUITE_P(SigintAndSigterm, HostSignalTest, ::testing::Values(SIGINT, SIGTERM));

TEST_F(HostTest, MovesTheApplicationToTheBackgroundAndBackAndOpensFetchWindows) {
  auto host = startHost({});
  ASSERT_TRUE(started) << error;
  RunLoop::main().advanceBy(10);
  // The same call goes both ways: at 10 seconds it sends the active application to the background,
  // and at 30 it brings it back.
  host->toggleBackground();
  RunLoop::main().advanceBy(10);
  EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Background);
  // Opened in the background at 20 seconds, which is why the fetch stands between the two moves in
  // the list.
  host->openFetchWindow();
  RunLoop::main().advanceBy(10);
  host->toggleBackground();
  // Lets waiting work finish without a further step of the clock, so both calls of the return are
  // noted at 30.
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching@0", "didBecomeActive@0", "willResignActive@10",
                                    "didEnterBackground@10", "performFetch@20", "willEnterForeground@30",
                                    "didBecomeActive@30"}));
  EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Active);
}

TEST_F(HostTest, AFixtureProcessTableAndInstalledSchemesReplaceTheMachinesOwn) {
  HostOptions options;
  options.procRoot = testing::homePath() + "/proc";
  // Writing the file also makes the "proc" folder, which has to exist for the start to accept it.
  writeHomeFile("proc/meminfo", "MemTotal: 1000 kB\nMemFree: 100 kB\n");
  options.installedSchemes = std::vector<std::string>{"weixin", "mqq"};
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  EXPECT_EQ(SystemReaders::procRoot(), options.procRoot);
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("weixin://"));
  EXPECT_TRUE(UrlOpener::shared().canOpenURL("mqq://x"));
  EXPECT_FALSE(UrlOpener::shared().canOpenURL("youku://"));
  // The first host is released before the next is made, so that two hosts are not alive over the
  // same shared objects.
  host.reset();

  options.procRoot = testing::homePath() + "/no-such-folder";
  auto refused = startHost(options);
  EXPECT_FALSE(started);
  // The message names the option and quotes the value it was given, so the user sees which
  // argument to change.
  EXPECT_EQ(error, "--proc-root \"" + options.procRoot + "\": not a folder");
}

// The chat app is there exactly when an installed application answers its scheme: the device
// profile's (every profile lists it) or those the command line names in their place.
TEST_F(HostTest, TheChatAppIsInstalledExactlyWhenAnInstalledApplicationAnswersItsScheme) {
  struct Case {
    const char* schemes;
    // Without a value the option stays unset and the device profile's schemes count; a list takes
    // their place.
    std::optional<std::vector<std::string>> installed;
    bool chatApp;
  };
  // The profile's first: it is read once, and the cases after it replace its schemes.
  const Case cases[] = {
      {"the default profile's", std::nullopt, true},
      {"--installed-schemes mqq", std::vector<std::string>{"mqq"}, false},
      {"--installed-schemes WEIXIN", std::vector<std::string>{"WEIXIN"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.schemes);
    // Sets the opposite of the expected answer first, so a right result can come only from the
    // start and not from the case before.
    ChatApp::shared().setInstalled(!c.chatApp);
    HostOptions options;
    options.installedSchemes = c.installed;
    auto host = startHost(options);
    ASSERT_TRUE(started) << error;
    // The capitals in the last case match too, as a URL scheme is compared without regard to case.
    EXPECT_EQ(ChatApp::shared().isAppInstalled(), c.chatApp);
  }
}

TEST_F(HostTest, APushFileLaunchesTheApplicationWithItsPayload) {
  HostOptions options;
  options.pushFile = writeHomeFile("push.json", R"({"aps": {"alert": "Charged", "badge": 1}, "id": 42})");
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  RunLoop::main().runUntilIdle();
  // The push that launches the application arrives in the launch options alone; there is no
  // separate call for it.
  EXPECT_EQ(delegate->calls, (Calls{"didFinishLaunching@0", "didBecomeActive@0"}));
  Value payload = valueFor(delegate->launchOptions, kLaunchOptionsRemoteNotificationKey);
  EXPECT_EQ(payload["aps"]["alert"].text(), "Charged");
  EXPECT_EQ(payload["id"].integerValue(), 42);

  // The same file is delivered a second time, now to a running application, and the payload has to
  // match the one in the launch options.
  ASSERT_TRUE(host->deliverPushFile(options.pushFile, &error)) << error;
  RunLoop::main().runUntilIdle();
  ASSERT_EQ(delegate->pushes.size(), 1u);
  EXPECT_EQ(Value(delegate->pushes[0]), payload) << "a push to the running application reaches the delegate";
}

TEST_F(HostTest, ABadPushFileIsRefusedAndNothingIsDelivered) {
  struct Case {
    std::string text;  // empty: no file
    std::string reason;
  };
  // In order: no file at all, JSON cut off in the middle, sound JSON whose outermost value is an
  // array, and bytes that are not JSON. The last three share one reason, because a payload has to
  // be an object.
  const std::vector<Case> cases = {
      {"", "cannot be read"},
      {R"({"aps": {"alert": "Char)", "holds no JSON object"},
      {R"(["aps"])", "holds no JSON object"},
      {"\x89PNG\r\n", "holds no JSON object"},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string path = testing::homePath() + "/push" + std::to_string(++n) + ".json";
    // The first case writes nothing, so its path names a file that does not exist.
    if (!c.text.empty()) writeHomeFile("push" + std::to_string(n) + ".json", c.text);
    HostOptions options;
    options.pushFile = path;
    auto host = startHost(options);
    EXPECT_FALSE(started);
    // The start names the option, while a direct delivery names the file; the reason at the end is
    // the same in both.
    EXPECT_EQ(error, "--push \"" + path + "\": " + c.reason);
    std::string reason;
    EXPECT_FALSE(host->deliverPushFile(path, &reason));
    EXPECT_EQ(reason, "the push file " + path + " " + c.reason);
  }
  // Gives the loop a chance to run anything the refused starts might have left in it before the
  // calls are checked.
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(delegate->calls.empty()) << "the application is not launched";
}

TEST_F(HostTest, TheWatchedPushFileIsDeliveredEachTimeItChanges) {
  HostOptions options;
  // Written before the start, so that there is an earlier state for changes to be measured
  // against.
  options.pushWatchFile = writeHomeFile("watch.json", R"({"n": 0})");
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  LogCapture log;
  RunLoop::main().advanceBy(5);
  EXPECT_TRUE(delegate->pushes.empty()) << "the file as it was at the start is not a push";

  // Each change is seen in real time, with no clock time passing.
  auto pushesReach = [&](std::size_t count) {
    // The 5 is a limit on the wait: it ends as soon as the count is reached, and gives false if
    // the time runs out.
    return RunLoop::main().runUntil([&] { return delegate->pushes.size() >= count; }, 5);
  };
  rewrite(options.pushWatchFile, R"({"n": 1})");
  EXPECT_TRUE(pushesReach(1));
  RunLoop::main().advanceBy(1);
  // The closing brace is missing, so this change is noticed but cannot be parsed. The clock stands
  // at 6 seconds here.
  rewrite(options.pushWatchFile, R"({"n": 2)");
  EXPECT_TRUE(RunLoop::main().runUntil([&] { return log.contains("holds no JSON object"); }, 5))
      << "a damaged payload is reported, not delivered";
  // The file is gone for a second of clock time and then written again; the watch has to live
  // through that. The clock reads 5, 6 and 7 at the three rewrites, hence the "@7" below.
  std::filesystem::remove(options.pushWatchFile);
  RunLoop::main().advanceBy(1);
  rewrite(options.pushWatchFile, R"({"n": 3})");
  EXPECT_TRUE(pushesReach(2));
  // Time for a repeated delivery to show itself: the count has to stay at 2 although the file
  // remains where it is.
  RunLoop::main().advanceBy(5);

  ASSERT_EQ(delegate->pushes.size(), 2u);
  EXPECT_EQ(valueFor(delegate->pushes[0], "n").integerValue(), 1);
  EXPECT_EQ(valueFor(delegate->pushes[1], "n").integerValue(), 3);
  EXPECT_NE(std::find(delegate->calls.begin(), delegate->calls.end(), "didReceiveRemoteNotification@7"),
            delegate->calls.end())
      << "delivered at the clock time of the change";
}

TEST_F(HostTest, AppliesTheOptionsBeforeTheLaunch) {
  // Both servers are set in the environment but only "api" is named in the options, so one shows
  // that the environment is used and the other that an option overrides it.
  ScopedEnvironmentVariable weather("BATTERYCARE_SERVER_WEATHER", "http://env.invalid/weather");
  ScopedEnvironmentVariable api("BATTERYCARE_SERVER_API", "http://env.invalid/api");
  writeHomeFile("power/BAT0/type", "Battery\n");
  writeHomeFile("power/BAT0/capacity", "42\n");
  writeHomeFile("power/BAT0/status", "Charging\n");
  HostOptions options;
  // A folder that the test does not create, with a space in its name; the battery files stay under
  // the test's own home.
  options.home = testing::homePath() + "/other home";
  options.language = "zh-Hant";
  options.locale = "zh_TW";
  options.timeZone = "Asia/Taipei";
  options.device = "iPhone3,1";
  options.battery = "sysfs:" + testing::homePath() + "/power";
  options.servers = {"api=http://127.0.0.1:9/api"};
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;

  EXPECT_EQ(Sandbox::current().home(), options.home);
  EXPECT_EQ(Languages::current(), "zh-Hant");
  EXPECT_EQ(Locale::current().identifier(), "zh_TW");
  EXPECT_EQ(TimeZone::local().name(), "Asia/Taipei");
  EXPECT_EQ(Device::current().modelIdentifier(), "iPhone3,1");
  EXPECT_EQ(Screen::main().bounds().size, Size(320, 480)) << "the 3.5-inch screen";
  EXPECT_EQ(ServerHosts::shared().baseUrl("weather"), "http://env.invalid/weather");
  EXPECT_EQ(ServerHosts::shared().baseUrl("api"), "http://127.0.0.1:9/api") << "the command line wins";
  // Monitoring is switched on before the source, the level and the state are read.
  Device::current().setBatteryMonitoringEnabled(true);
  EXPECT_EQ(DeviceBattery::shared().sourceName(), "sysfs");
  // The capacity file holds 42, a percentage, and the level is a fraction: 42 / 100 = 0.42.
  EXPECT_FLOAT_EQ(Device::current().batteryLevel(), 0.42f);
  EXPECT_EQ(Device::current().batteryState(), BatteryState::Charging);
}

TEST_F(HostTest, AnOptionThatCannotBeUsedStopsTheStartNamingIt) {
  // A plain file, used where a folder is needed: as the resources folder itself and as the parent
  // of a home.
  std::string folderless = writeHomeFile("plain file", "x");
  std::string badScript = writeHomeFile("bad.txt", "0 0.2 unplugged\n60 0.3 charging\n90 0.4 sleeping\n");
  struct Case {
    HostOptions options;
    std::string error;
  };
  // Each case sets a single bad option and leaves the others at their defaults, so the error can
  // have only one cause.
  std::vector<Case> cases(6);
  cases[0].options.device = "Nokia3310";
  cases[0].error = "--device \"Nokia3310\": ";
  cases[1].options.battery = "scripted:" + testing::homePath() + "/missing.txt";
  cases[1].error = "--battery \"scripted:" + testing::homePath() + "/missing.txt\": ";
  cases[2].options.battery = "scripted:" + badScript;
  cases[2].error = "line 3";
  cases[3].options.battery = "sysfs:" + testing::homePath() + "/no power";
  cases[3].error = "--sysfs-root \"" + testing::homePath() + "/no power\": not a folder";
  cases[4].options.resources = folderless;
  cases[4].error = "--resources \"" + folderless + "\": not a folder";
  // The folder cannot be made because its parent is a plain file.
  cases[5].options.home = folderless + "/home";
  cases[5].error = "--home \"" + folderless + "/home\": cannot make the folder";
  for (const Case& c : cases) {
    auto host = startHost(c.options);
    EXPECT_FALSE(started) << c.error;
    // Looks for the text anywhere in the message, since some cases give only its beginning or the
    // number of the script's line.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  RunLoop::main().advanceBy(1);
  EXPECT_TRUE(delegate->calls.empty()) << "the application is not launched";
}

// A view of one colour over the whole screen, shown at launch.
class PaintingDelegate : public RecordingDelegate {
 public:
  bool didFinishLaunching(Application& application, const Dictionary& options) override {
    // Kept in a member, so the window outlives this call and is still there when the picture is
    // taken.
    window = std::make_shared<Window>();
    auto view = std::make_shared<View>(window->bounds());
    view->setBackgroundColor(Color::fromRGB(0, 0.5, 1));
    window->setRootView(view);
    window->makeKeyAndVisible();
    // The base class still records the launch, after the window is up.
    return RecordingDelegate::didFinishLaunching(application, options);
  }
  std::shared_ptr<Window> window;
};

TEST_F(HostTest, TakesTheSnapshotAfterItsTimeThenQuits) {
  Application::shared().setDelegate(std::make_shared<PaintingDelegate>());
  HostOptions options;
  options.snapshotPath = testing::homePath() + "/screen.png";
  options.snapshotAfter = 3;
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  // 2.9 and then 3.1 seconds lie on either side of the snapshot's time, so the picture is neither
  // early nor late.
  RunLoop::main().advanceBy(2.9);
  EXPECT_FALSE(files::exists(options.snapshotPath));
  RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(host->isQuitting());
  EXPECT_EQ(host->run(), 0);

  std::shared_ptr<Image> picture = Image::fromFile(options.snapshotPath);
  ASSERT_TRUE(picture);
  // 320 x 568 points at two pixels a point make 640 x 1136.
  EXPECT_EQ(picture->pixelWidth(), 640);
  EXPECT_EQ(picture->pixelHeight(), 1136) << "the default 4-inch screen at two pixels a point";
  PixelBuffer pixels = picture->pixels();
  // A pixel near the middle of the screen. The green part of 0.5 becomes 0.5 * 255 = 127.5,
  // rounded to 128.
  EXPECT_EQ(pixels.at(320, 600), (Rgba8{0, 128, 255, 255}));
}

// A view over the whole screen that notes each touch as "phase x,y@seconds since the start".
class TouchNotingView : public View {
 public:
  using View::View;
  std::vector<std::string> touches;

  void touchesBegan(const TouchSet& set, const Event&) override { note("began", set); }
  void touchesMoved(const TouchSet& set, const Event&) override { note("moved", set); }
  void touchesEnded(const TouchSet& set, const Event&) override { note("ended", set); }

 private:
  void note(const char* phase, const TouchSet& set) {
    // Takes the first touch of the set, which is enough for the single finger of a swipe.
    const Point at = set.front()->locationInView(nullptr);
    char line[64];
    // Two decimals, because the moves are 0.05 seconds apart; snprintf cuts a line that is too
    // long instead of writing past the buffer.
    std::snprintf(line, sizeof line, "%s %.0f,%.0f@%.2f", phase, at.x, at.y, nowSince1970() - kStart);
    touches.emplace_back(line);
  }
};

// Keeps the view as well as the window, so that a test can read the touches after the run.
class TouchedDelegate : public RecordingDelegate {
 public:
  bool didFinishLaunching(Application& application, const Dictionary& options) override {
    window = std::make_shared<Window>();
    view = std::make_shared<TouchNotingView>(window->bounds());
    window->setRootView(view);
    window->makeKeyAndVisible();
    return RecordingDelegate::didFinishLaunching(application, options);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<TouchNotingView> view;
};

TEST_F(HostTest, SwipesAFingerAcrossTheScreensMiddleOneSwipeAtATime) {
  auto touched = std::make_shared<TouchedDelegate>();
  Application::shared().setDelegate(touched);
  HostOptions options;
  // The swipes are done in the order written, and the second waits for the first: that one ends at
  // 5.20 and the next begins at 6.70, 1.5 seconds later.
  options.swipes = "up,left";
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  RunLoop::main().advanceBy(4.9);
  EXPECT_TRUE(touched->view->touches.empty()) << "the page has a few seconds to show";
  // Reaches 9.9 seconds, well past the end of the second swipe at 6.90. The middle is 160,284, so
  // "up" goes from 284 + 120 = 404 to 284 - 120 = 164 in steps of 60.
  RunLoop::main().advanceBy(5);
  // The default 320 x 568 screen; a finger moved 240 points in four steps, centred on the middle.
  EXPECT_EQ(touched->view->touches,
            (std::vector<std::string>{"began 160,404@5.00", "moved 160,344@5.05", "moved 160,284@5.10",
                                      "moved 160,224@5.15", "moved 160,164@5.20", "ended 160,164@5.20",
                                      "began 280,284@6.70", "moved 220,284@6.75", "moved 160,284@6.80",
                                      "moved 100,284@6.85", "moved 40,284@6.90", "ended 40,284@6.90"}));
}

TEST_F(HostTest, ASnapshotThatCannotBeWrittenEndsTheRunWithStatusOne) {
  HostOptions options;
  // The folder does not exist and is not made for the picture. The start still succeeds, because
  // the path is tried only when the snapshot is taken.
  options.snapshotPath = testing::homePath() + "/no folder/screen.png";
  auto host = startHost(options);
  ASSERT_TRUE(started) << error;
  LogCapture log;
  RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(host->run(), 1);
  // The line says why, so that a run that failed once explains itself.
  EXPECT_TRUE(log.contains("cannot write a picture of the screen to " + options.snapshotPath + ": "));
  // The system's own text for a missing file or folder has to be part of the line.
  EXPECT_TRUE(log.contains(std::strerror(ENOENT)));
}

// A reminder to be shown while the application is in the background.
LocalNotification backgroundReminder(double inSeconds) {
  LocalNotification reminder;
  // Counted from the clock's time at the call, not from the start of the test: asked for at 1
  // second, a reminder in 3600 is due at 3601.
  reminder.fireDate = Date::fromSince1970(nowSince1970() + inSeconds);
  reminder.alertBody = "Charging complete";
  reminder.soundName = kLocalNotificationDefaultSoundName;
  return reminder;
}

TEST_F(HostTest, HeadlessAShownNotificationIsALineInTheLogAndItsSoundIsOnlyTimed) {
  auto host = startHost({});
  ASSERT_TRUE(started) << error;
  RunLoop::main().advanceBy(1);
  host->toggleBackground();
  Application::shared().scheduleLocalNotification(backgroundReminder(3600));
  Application::shared().scheduleLocalNotification(backgroundReminder(7200));
  LogCapture log;
  // Fires the earlier reminder without waiting for its hour; the one due at 7201 seconds has to
  // stay scheduled.
  host->fireNextNotification();
  RunLoop::main().advanceBy(1);

  std::vector<std::string> lines = log.lines();
  // Counts the lines instead of just looking for one, so a notification logged twice would fail.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "app: notification: Charging complete"), 1);
  EXPECT_TRUE(log.contains("sound: no audio device: sounds keep their time but are not heard"));
  EXPECT_FALSE(NotificationBanner::current()) << "no banner without a window";
  EXPECT_EQ(Application::shared().scheduledLocalNotifications().size(), 1u);
  EXPECT_FALSE(SoundOutput::shared().isAudible());
}

}  // namespace
}  // namespace platform
