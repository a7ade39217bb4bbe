#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/server_hosts.h"
#include "platform/services/service_journal.h"
#include "platform/services/system_sounds.h"
#include "platform/testing/settle.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

using platform::Value;
using namespace shell_testing;

// Stands in for the networking layer's light update and keeps what the context asked of it.
class RecordingLightUpdate final : public LightUpdatePort {
 public:
  void setAppId(const std::string& appId) override { calls.push_back("appId " + appId); }
  void setAppVersion(const std::string& appVersion) override { calls.push_back("appVersion " + appVersion); }
  void addInfoKey(const std::string& key, Value object) override {
    infoObject = object;
    calls.push_back("info " + key);
  }
  void addVariableKey(const std::string& name, const std::string& value) override {
    calls.push_back("variable " + name + "=" + value);
  }
  void addUrl(const std::string& url, const std::string& name, std::int32_t minInterval) override {
    calls.push_back("url " + name + " " + std::to_string(minInterval) + " " + url);
  }
  void setDelegate(std::shared_ptr<LightUpdateDelegate> newDelegate) override {
    delegate = std::move(newDelegate);
    calls.push_back("delegate");
  }
  void tryStart() override { ++starts; }

  std::vector<std::string> calls;
  Value infoObject;
  std::shared_ptr<LightUpdateDelegate> delegate;
  int starts = 0;
};

class CvnAppLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lightUpdatePort().install(recordingLightUpdate);
  }

  void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

  // Counts the notices of that name on the context's own center.
  int* countNotices(const char* name) {
    auto* count = &counters.emplace_back(0);
    CvnApp::currentApp().notificationCenter().addObserver(
        count, name, nullptr, [count](const platform::Notification& notice) {
          EXPECT_TRUE(platform::RunLoop::isMainThread()) << notice.name;
          ++*count;
        });
    return count;
  }

  std::shared_ptr<RecordingLightUpdate> recordingLightUpdate = std::make_shared<RecordingLightUpdate>();
  RecordingLightUpdate& lightUpdate = *recordingLightUpdate;
  std::deque<int> counters;
};

TEST_F(CvnAppLaunchTest, LaunchEndConfiguresAndStartsTheLightUpdate) {
  platform::ServerHosts::shared().set("config", "http://127.0.0.1:8080");
  CvnApp& app = launch();
  const std::string documents = platform::Sandbox::current().documentsPath();
  const std::string library = platform::Sandbox::current().libraryPath();
  const std::vector<std::string> expected = {
      "appId 604327811",
      "appVersion 4.2.1.0",
      "info cvnapp",
      "variable $(documents)=" + documents,
      "variable $(library)=" + library,
      "variable $(caches)=" + library + "/Caches",
      "variable $(packages)=" + library + "/cvnpackages",
      "delegate",
      "url remoteconfig 3600 http://127.0.0.1:8080/corvane/lightupdate/remoteconfig.plist",
      "url livemessage 1800 http://127.0.0.1:8080/corvane/lightupdate/livemessage.plist",
  };
  EXPECT_EQ(lightUpdate.calls, expected);
  EXPECT_EQ(lightUpdate.infoObject.object().get(), &app);
  EXPECT_EQ(lightUpdate.delegate.get(), &app);
  EXPECT_EQ(lightUpdate.starts, 1);
  EXPECT_TRUE(app.isLightUpdateEnable());
  EXPECT_TRUE(platform::files::exists(library + "/cvnpackages"));
}

// The handler itself ends the process; what is seen here is that the launch end puts it in place.
TEST_F(CvnAppLaunchTest, LaunchEndInstallsTheUncaughtExceptionHandler) {
  const std::terminate_handler sentinel = [] { std::abort(); };
  const std::terminate_handler before = std::set_terminate(sentinel);
  launch();
  const std::terminate_handler installed = std::set_terminate(before);
  EXPECT_NE(installed, sentinel);
  EXPECT_NE(installed, nullptr);
}

TEST_F(CvnAppLaunchTest, ManifestEntriesLackingANameUrlOrIntervalAreSkipped) {
  auto entry = [](Value name, Value url, Value interval) {
    Value e = Value::dictionary({});
    e.set("name", name);
    e.set("url", url);
    e.set("mininterval", interval);
    return e;
  };
  useInformationFile(
      Value::dictionary({{"lightupdate", Value::array({
                                             entry(Value("kept"), Value("http://a/m.plist"), Value(60)),
                                             entry(Value(), Value("http://a/n.plist"), Value(60)),
                                             entry(Value("nourl"), Value(), Value(60)),
                                             entry(Value("nointerval"), Value("http://a/o.plist"), Value()),
                                             entry(Value("zero"), Value("http://a/p.plist"), Value(0)),
                                             entry(Value("text"), Value("$(server:nohost)/q.plist"), Value("90")),
                                         })}}));
  launch();
  std::vector<std::string> urls;
  for (const std::string& call : lightUpdate.calls) {
    if (call.starts_with("url ")) urls.push_back(call);
  }
  const std::vector<std::string> expected = {
      "url kept 60 http://a/m.plist",
      "url text 90 http://nohost.unset-host.invalid/q.plist",
  };
  EXPECT_EQ(urls, expected);
}

TEST_F(CvnAppLaunchTest, WithoutALinkedLightUpdateTheLaunchStillEnds) {
  lightUpdatePort().forget();
  CvnApp& app = launch();
  platform::RunLoop::main().advanceBy(60);
  EXPECT_FALSE(app.isLightUpdateEnable());
  EXPECT_EQ(app.launchCount(), 1u);
}

TEST_F(CvnAppLaunchTest, HeartTickStartsTheLightUpdateAtMostEveryMinuteWhileActive) {
  launch();  // the launch end starts it once
  platform::RunLoop& loop = platform::RunLoop::main();
  struct Step {
    const char* what;
    double seconds;  // to advance before the step
    const char* notice;
    int startsAfter;
  };
  const Step steps[] = {
      {"first tick runs every job", 60, nullptr, 2},
      {"becoming active ticks at once", 10, "UIApplicationDidBecomeActiveNotification", 2},
      {"the tick 30 s later respects the gate", 30, nullptr, 2},
      {"the restarted timer ticks 60 s after the activation", 30, nullptr, 3},
      {"a second activation in a row", 1, "UIApplicationDidBecomeActiveNotification", 3},
      {"its own timer alone runs on", 0, "UIApplicationDidBecomeActiveNotification", 3},
      {"no tick from the first activation's timer", 59.5, nullptr, 3},
      {"one tick a minute after the last activation", 0.5, nullptr, 4},
      {"resigning active stops the timer", 1, "UIApplicationWillResignActiveNotification", 4},
      {"no ticks while inactive", 600, nullptr, 4},
      {"returning ticks at once", 0, "UIApplicationDidBecomeActiveNotification", 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    loop.advanceBy(step.seconds);
    if (step.notice) post(step.notice);
    EXPECT_EQ(lightUpdate.starts, step.startsAfter);
  }
}

TEST_F(CvnAppLaunchTest, InitializingInAWorkingThreadLoadsTheOptionsAndRestartsTheHeartFromAnyThread) {
  for (bool fromWorker : {false, true}) {
    SCOPED_TRACE(fromWorker ? "from a worker" : "from the main thread");
    CvnApp& app = launch();
    platform::RunLoop& loop = platform::RunLoop::main();
    post("UIApplicationWillResignActiveNotification");  // no heart timer runs now
    loop.advanceBy(600);
    const int startsBefore = lightUpdate.starts;
    const Value written(fromWorker ? 8 : 7);
    writePlist(Value::dictionary({{"options", Value::dictionary({{"k", written}})}}), remoteConfigPath());
    if (fromWorker) {
      std::thread worker([&app] { app.initializeInWorkingThread(); });
      worker.join();
      EXPECT_NE(app.queryRemoteOption("k"), written);  // carried out on the main loop, not here
    } else {
      app.initializeInWorkingThread();
    }
    platform::testing::settle();
    EXPECT_EQ(app.queryRemoteOption("k"), written);
    loop.advanceBy(59);
    EXPECT_EQ(lightUpdate.starts, startsBefore);
    loop.advanceBy(1);
    EXPECT_EQ(lightUpdate.starts, startsBefore + 1);  // the heart ticks again, every minute
    loop.advanceBy(60);
    EXPECT_EQ(lightUpdate.starts, startsBefore + 2);
    relaunchProcess();
    lightUpdatePort().install(recordingLightUpdate);
  }
}

TEST_F(CvnAppLaunchTest, RemoteOptionsReloadAtMostEvery120Seconds) {
  struct Case {
    double secondsAfterLoad;
    bool reloads;
  };
  const Case cases[] = {{0, true}, {1, false}, {119, false}, {120, true}, {-5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsAfterLoad);
    writePlist(Value::dictionary({{"options", Value::dictionary({{"k", Value(1)}})}}), remoteConfigPath());
    CvnApp& app = CvnApp::currentApp();
    int* updates = countNotices("cvnapp.remoteconfigdidupdate");
    app.initialize();
    EXPECT_EQ(app.queryRemoteOption("k"), Value(1));
    writePlist(Value::dictionary({{"options", Value::dictionary({{"k", Value(2)}})}}), remoteConfigPath());
    platform::testing::clock().advance(c.secondsAfterLoad);
    app.remoteConfig_TryLoad();
    EXPECT_EQ(app.queryRemoteOption("k"), Value(c.reloads ? 2 : 1));
    EXPECT_EQ(*updates, c.reloads ? 2 : 1);
    relaunchProcess();
  }
}

TEST_F(CvnAppLaunchTest, MissingDamagedOrPartialRemoteOptions) {
  CvnApp& app = CvnApp::currentApp();
  int* updates = countNotices("cvnapp.remoteconfigdidupdate");
  app.initialize();
  EXPECT_EQ(*updates, 0);  // no file: no notice
  EXPECT_TRUE(app.queryRemoteOption("k").isNil());

  writePlist(Value::dictionary({{"options", Value::dictionary({{"k", Value(1)}})}}), remoteConfigPath());
  platform::testing::clock().advance(120);
  app.remoteConfig_TryLoad();
  platform::files::writeFile(remoteConfigPath(), "damaged");
  platform::testing::clock().advance(120);
  app.remoteConfig_TryLoad();
  EXPECT_EQ(*updates, 2);  // a damaged file drops the options and still tells
  EXPECT_TRUE(app.queryRemoteOption("k").isNil());

  writePlist(Value::dictionary({{"userdefaults", Value::dictionary({})}}), remoteConfigPath());
  platform::testing::clock().advance(120);
  app.remoteConfig_TryLoad();
  EXPECT_TRUE(app.queryRemoteOption("k").isNil());
}

TEST_F(CvnAppLaunchTest, UserDefaultsOverrideDeletesThenAddsAndTouchesNothingElse) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(Value("old"), "K");
  defaults.setObject(Value("gone"), "D");
  defaults.setObject(Value("mine"), "Untouched");
  writePlist(
      Value::dictionary({{"userdefaults",
                          Value::dictionary({{"delete", Value::array({Value("K"), Value("D"), Value(5)})},
                                             {"add", Value::dictionary({{"K", Value("added")}, {"N", Value(5)}})}})}}),
      remoteConfigPath());
  launch();
  EXPECT_EQ(defaults.objectForKey("K"), Value("added"));
  EXPECT_TRUE(defaults.objectForKey("D").isNil());
  EXPECT_EQ(defaults.objectForKey("N"), Value(5));
  EXPECT_EQ(defaults.objectForKey("Untouched"), Value("mine"));
  // Written through to the file at once.
  EXPECT_EQ(platform::readPropertyList(defaults.path())["K"], Value("added"));
}

TEST_F(CvnAppLaunchTest, UserDefaultsOverrideRunsAtMostEvery30Seconds) {
  struct Case {
    double secondsAfterOverride;
    bool overrides;
  };
  const Case cases[] = {{0, true}, {29, false}, {30, true}, {-1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondsAfterOverride);
    writePlist(
        Value::dictionary({{"userdefaults", Value::dictionary({{"add", Value::dictionary({{"K", Value(1)}})}})}}),
        remoteConfigPath());
    CvnApp& app = launch();
    platform::UserDefaults::standard().removeObjectForKey("K");
    platform::testing::clock().advance(c.secondsAfterOverride);
    app.remoteConfig_TryOverrideUserDefaults();
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("K").isNil(), !c.overrides);
    relaunchProcess();
    lightUpdatePort().install(recordingLightUpdate);
  }
}

TEST_F(CvnAppLaunchTest, LifeNoticesReloadAndOverrideAndResigningWritesTheContext) {
  CvnApp& app = launch();
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  int k = 1;
  for (const char* notice :
       {"UIApplicationDidEnterBackgroundNotification", "UIApplicationWillEnterForegroundNotification"}) {
    SCOPED_TRACE(notice);
    ++k;
    writePlist(
        Value::dictionary({{"options", Value::dictionary({{"k", Value(k)}})},
                           {"userdefaults", Value::dictionary({{"add", Value::dictionary({{"K", Value(k)}})}})}}),
        remoteConfigPath());
    platform::testing::clock().advance(120);
    post(notice);
    EXPECT_EQ(app.queryRemoteOption("k"), Value(k));
    EXPECT_EQ(defaults.objectForKey("K"), Value(k));
  }
  platform::files::remove(contextPath());
  post("UIApplicationWillResignActiveNotification");
  EXPECT_EQ(platform::readPropertyList(contextPath())["launchcount"], Value(1));
}

TEST_F(CvnAppLaunchTest, DeliveredPackagesAreAnnouncedOnTheMainLoop) {
  struct Case {
    const char* what;
    bool remoteOptionsFolder;
    bool success;
    int packageNotices;
    bool reloads;
  };
  const Case cases[] = {
      {"remote options package", true, true, 1, true},
      {"another package", false, true, 1, false},
      {"failed remote options package", true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writePlist(Value::dictionary({{"options", Value::dictionary({{"k", Value(1)}})}}), remoteConfigPath());
    CvnApp& app = launch();
    post("UIApplicationWillResignActiveNotification");  // no heart tick reloads behind the test's back
    int* packages = countNotices("cvnapp.packagedidupdate");
    std::string received;
    app.notificationCenter().addObserver(
        &received, "cvnapp.packagedidupdate", &app,
        [&](const platform::Notification& n) { received = valueFor(n.userInfo, "path").text(); });
    writePlist(Value::dictionary({{"options", Value::dictionary({{"k", Value(2)}})}}), remoteConfigPath());
    platform::testing::clock().advance(120);
    std::string path =
        c.remoteOptionsFolder ? app.cachesPath() + "/com.vantrel.ios.remoteconfig" : app.getPackagePath("livemessage");
    std::thread worker([&] { lightUpdate.delegate->luDidUpdatePackage(path, Value::dictionary({}), c.success); });
    worker.join();
    EXPECT_EQ(*packages, 0);  // nothing before the main loop turns
    platform::testing::settle();
    EXPECT_EQ(*packages, c.packageNotices);
    EXPECT_EQ(received, c.packageNotices ? path : "");
    EXPECT_EQ(app.queryRemoteOption("k"), Value(c.reloads ? 2 : 1));
    relaunchProcess();
    lightUpdatePort().install(recordingLightUpdate);
  }
}

TEST_F(CvnAppLaunchTest, AnalyticsEventsGoOutOnlyWithAKey) {
  CvnApp& app = launch();  // the project's information file leaves the key empty
  app.logEvent("livemessage.1_0_2_0");
  EXPECT_FALSE(app.isFlurryEnable());
  EXPECT_TRUE(platform::ServiceJournal::shared().calls("events").empty());

  relaunchProcess();
  useInformationFile(
      Value::dictionary({{"flurrykey", Value("KEY")}, {"appchannel", Value(7)}, {"appversion", Value("4.2.1")}}));
  CvnApp& keyed = launch();
  keyed.logEvent("plain");
  keyed.logEvent("with", Value::dictionary({{"choice", Value("1")}}));
  keyed.logEvent("bare", Value());
  EXPECT_TRUE(keyed.isFlurryEnable());
  std::vector<std::string> seen;
  for (const platform::ServiceCall& call : platform::ServiceJournal::shared().calls("events")) {
    seen.push_back(call.name + " " + platform::describeServiceArguments(call.arguments));
  }
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], "setAppVersion version=4.2.1_7");
  EXPECT_NE(seen[1].find("startSession"), std::string::npos);
  EXPECT_NE(seen[2].find("name=plain"), std::string::npos);
  EXPECT_NE(seen[3].find("choice"), std::string::npos);
  EXPECT_EQ(seen[4].find("parameters"), std::string::npos);
}

}  // namespace

namespace {

// A short mono 8-bit WAV file.
std::string tinyWav() {
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string samples(800, '\x80');
  return "RIFF" + le32(36 + samples.size()) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(8000) + le32(8000) +
         le16(1) + le16(8) + "data" + le32(samples.size()) + samples;
}

std::vector<std::string> soundCalls() {
  std::vector<std::string> names;
  for (const platform::ServiceCall& call : platform::ServiceJournal::shared().calls("sound")) {
    names.push_back(call.name + " " + valueFor(call.arguments, "id").description());
  }
  return names;
}

TEST_F(CvnAppLaunchTest, SoundsPlayByIdOrByResourceFileAndTheirIdsAreKeptUntilTheBackground) {
  useInformationFile(Value());
  ASSERT_TRUE(platform::files::writeFile(platform::Resources::root() + "/ring.wav", tinyWav()));
  CvnApp& app = launch();
  app.playAudioWithFileName("1005");
  app.playAudioWithFileName("nothing.caf");
  app.playAudioWithFileName("ring.wav");
  app.playAudioWithFileName("ring.wav");
  std::vector<std::string> calls = soundCalls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "playSystemSound 1005");
  std::string created = calls[1].substr(calls[1].find(' ') + 1);
  EXPECT_EQ(calls[1], "createSound " + created);
  EXPECT_EQ(calls[2], "playSystemSound " + created);
  EXPECT_EQ(calls[3], "playSystemSound " + created);

  post("UIApplicationDidEnterBackgroundNotification");
  EXPECT_FALSE(platform::SystemSounds::shared().pathOfSound(static_cast<platform::SystemSoundId>(std::stoul(created))));
  app.playAudioWithFileName("ring.wav");
  EXPECT_EQ(soundCalls().size(), 6u);  // made anew, then played
}

}  // namespace
