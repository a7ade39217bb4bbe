/*
 * Checks what the application context works out at launch and how it records this for the next
 * one. Most tests prepare the surroundings first, such as an earlier context file, an information
 * file, a device profile or a fixed network table, then launch or initialize the application and
 * compare its values. relaunchProcess stands between two launches within a test, so that the
 * second reads what was stored instead of what was still in memory. Times can be compared exactly
 * because the tests run on a clock they move themselves. The later tests cover helpers for
 * languages, symbols, random text, filter rules and reachability.
 */
#include "shell/context/cvn_app.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/network_interfaces.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/random.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app_test_support.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Value;
using namespace shell_testing;

constexpr double kEarlier = 1600000000.0;  // when an earlier launch recorded its context
constexpr const char* kBundleVersion = "4.2.1.0";

// One row of the install test: the version an earlier launch recorded, and what the application
// and its file must show after the next launch. Without a recorded version no context file is
// written at all.
struct InstallCase {
  const char* name;
  std::optional<const char*> recordedVersion;  // nothing: no context file at all
  const char* installType;
  std::optional<const char*> lastVersion;
  const char* currentVersion;  // as the context file records it afterwards
  std::uint32_t launchCountAfterLaunch;
  bool firstLaunchTimeIsNow;
  int resetNotices;
};

// An earlier launch recorded this version with launch count 7 and channel 3.
void recordEarlierLaunch(const char* version) {
  // The values differ from those a new install would get, so the tests can tell what was kept from
  // what was reset. For example, the count of 7 becomes 8 on the same version and 1 on a changed
  // one.
  writePlist(Value::dictionary({{"firstlaunchtime", Value(platform::Date::fromSince1970(kEarlier))},
                                {"launchcount", Value(7)},
                                {"appcurrentversion", Value(version)},
                                {"appcurrentchannel", Value(3)},
                                {"installtype", Value("0")},
                                {"alreadyreportinstall", Value(true)}}),
             contextPath());
}

// Any difference between the recorded and the running version counts as an upgrade, even a step
// down from 4.3 to 4.2.1.0. An upgrade restarts the launch count and first launch time, keeps the
// old version and channel as the last ones and posts one reset notice.
TEST(CvnAppInstall, InstallTypeLaunchCountAndResetNoticeFollowTheRecordedVersion) {
  const InstallCase cases[] = {
      {"first launch ever", std::nullopt, "0", std::nullopt, kBundleVersion, 1, true, 0},
      {"same version", kBundleVersion, "0", std::nullopt, kBundleVersion, 8, false, 0},
      {"upgrade", "4.1.11725.343", "1", "4.1.11725.343", kBundleVersion, 1, true, 1},
      {"lower bundle version", "4.3", "1", "4.3", kBundleVersion, 1, true, 1},
      {"first run marker", "0.0.0.0", "0", std::nullopt, kBundleVersion, 8, false, 0},
      {"missing parts read as 0", "4.2.1", "0", std::nullopt, "4.2.1", 8, false, 0},
      {"a fifth part is not read", "4.2.1.0.9", "0", std::nullopt, "4.2.1.0.9", 8, false, 0},
      {"eight digits make a part", "4.2.00000001.0", "0", std::nullopt, "4.2.00000001.0", 8, false, 0},
      {"nine digits end the reading", "4.2.000000001.0", "1", "4.2.000000001.0", kBundleVersion, 1, true, 1},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without the file the previous one left, which the first row needs to count
    // as a first launch ever.
    platform::files::remove(contextPath());
    if (c.recordedVersion) recordEarlierLaunch(*c.recordedVersion);
    // A known starting value, so that the reminder setting read further down shows whether this
    // launch changed it.
    platform::UserDefaults::standard().setInteger(0, "General.AlreadyRemindWriteReview");
    int notices = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&notices, "cvnapp.needResetConfigToNewInstall", nullptr,
                                                              [&](const platform::Notification&) { ++notices; });

    CvnApp& app = launch();
    app.postFinishLaunching();
    // The second call is deliberate: the count of notices must still be 1 after an upgrade, so the
    // notice may not be posted twice.
    app.postFinishLaunching();

    EXPECT_EQ(app.installType(), c.installType);
    EXPECT_EQ(app.appLastVersion(), c.lastVersion ? std::optional<std::string>(*c.lastVersion) : std::nullopt);
    EXPECT_EQ(app.launchCount(), c.launchCountAfterLaunch);
    // An unchanged version keeps the time of the earlier launch. A first launch or an upgrade
    // takes the present time, which stands still on the test clock and so can be compared exactly.
    double expectedFirst = c.firstLaunchTimeIsNow ? platform::nowSince1970() : kEarlier;
    ASSERT_TRUE(app.firstLaunchTime());
    EXPECT_EQ(app.firstLaunchTime()->since1970(), expectedFirst);
    EXPECT_EQ(notices, c.resetNotices);
    bool upgraded = std::string(c.installType) == "1";
    // The channel 3 from the earlier record shows up as the last channel only after an upgrade.
    EXPECT_EQ(app.appLastChannel(), upgraded ? std::optional<std::int64_t>(3) : std::nullopt);
    // A new version brings the review reminder back.
    EXPECT_EQ(CAppSetting::sharedInstance().bRemindWriteAReview(), upgraded);

    // Read from disk and not from the application, to prove that the new values were saved.
    Value written = platform::readPropertyList(contextPath());
    EXPECT_EQ(written["appcurrentversion"], Value(c.currentVersion));
    EXPECT_EQ(written["launchcount"], Value(c.launchCountAfterLaunch));
    // Ends this row's process, so the next launch reads its own context file.
    relaunchProcess();
  }
}

TEST(CvnAppInstall, SecondLaunchCountsOnAndKeepsTheInstallType) {
  launch();
  relaunchProcess();
  // An hour passes between the launches. A first launch time that is still 3600 s back proves that
  // the second launch kept the recorded one.
  platform::testing::clock().advance(3600);
  CvnApp& app = launch();
  EXPECT_EQ(app.launchCount(), 2u);
  EXPECT_EQ(app.installType(), "0");
  EXPECT_EQ(app.firstLaunchTime()->since1970(), platform::nowSince1970() - 3600);
}

TEST(CvnAppContextFile, WrittenContextIsReadableByPlistlib) {
  recordEarlierLaunch("4.1.11725.343");
  launch();
  // An upgrade from 4.1.11725.343, as another property list reader sees it. The earlier channel
  // and version have moved to the "last" keys, the count is back to 1 and the true install report
  // flag has become false. The first launch time is that of the test clock, not kEarlier. The
  // types matter too: a number saved as text would appear in quotes.
  std::string expected =
      "alreadyreportinstall=False\n"
      "appcurrentchannel=0\n"
      "appcurrentversion='4.2.1.0'\n"
      "applastchannel=3\n"
      "applastversion='4.1.11725.343'\n"
      "firstlaunchtime=datetime.datetime(2023, 11, 14, 22, 13, 20)\n"
      "installtype='1'\n"
      "launchcount=1\n";
  EXPECT_EQ(readWithPlistlib(contextPath()), expected);
}

// A damaged file must survive byte for byte, so that nothing in it is lost to a fresh record.
// While it cannot be read, the context stays nil and changes to it are dropped.
TEST(CvnAppContextFile, UnreadableContextLeavesTheFileUntouchedAndTheContextEmpty) {
  // Three kinds of damage: no property list at all, one cut off in the middle of a number, and a
  // well-formed one whose root is an array instead of a dictionary.
  const std::pair<const char*, std::string> damages[] = {
      {"garbage", "not a property list at all"},
      {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>launchcount</key><integer>4"},
      {"an array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
  };
  for (const auto& [name, bytes] : damages) {
    SCOPED_TRACE(name);
    platform::files::createDirectories(platform::Sandbox::current().documentsPath());
    ASSERT_TRUE(platform::files::writeFile(contextPath(), bytes));
    platform::LogCapture log;

    CvnApp& app = launch();
    app.postFinishLaunching();
    // Leaving the foreground and ending are both announced, so a write made at either point would
    // show in the comparison below.
    platform::NotificationCenter::defaultCenter().post("UIApplicationWillResignActiveNotification");
    platform::NotificationCenter::defaultCenter().post("UIApplicationWillTerminateNotification");

    EXPECT_EQ(platform::files::readText(contextPath()), bytes);
    EXPECT_TRUE(log.contains("cannot read the context file"));
    // With a nil context the count reads as 0, while the install type and first launch time are
    // absent instead of taking a default.
    EXPECT_EQ(app.launchCount(), 0u);
    EXPECT_EQ(app.installType(), std::nullopt);
    EXPECT_EQ(app.firstLaunchTime(), std::nullopt);
    relaunchProcess();
  }
}

TEST(CvnAppIdentity, InformationFileGivesTheIdentity) {
  // initialize alone is enough for the identity, so no launch is made and no launch is counted.
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  EXPECT_EQ(app.appId(), 604327811u);
  EXPECT_EQ(app.appIdString(), "604327811");
  EXPECT_EQ(app.appInternalName(), "BatteryCare");
  // The version shown to users and the internal one are separate values: 4.2.1 here, against the
  // bundle's 4.2.1.0.
  EXPECT_EQ(app.appVersion(), "4.2.1");
  EXPECT_EQ(app.appInternalVersion(), kBundleVersion);
  EXPECT_EQ(app.appChannel(), 0u);
  EXPECT_EQ(app.appName(), "Battery Care");
}

// Each key falls back by itself. With no information the id and channel are 0 and the version is
// the bundle's. With only an id and a channel given, those two are used and the version still
// comes from the bundle.
TEST(CvnAppIdentity, MissingOrPartialInformationFileFallsBackPerKey) {
  useInformationFile(Value());
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  EXPECT_EQ(app.appId(), 0u);
  EXPECT_EQ(app.appIdString(), "0");
  EXPECT_EQ(app.appChannel(), 0u);
  EXPECT_EQ(app.appVersion(), kBundleVersion);
  EXPECT_EQ(app.appInternalName(), "");  // the bundle names no executable

  // The second information file is put in place for a new process, so that no identity value from
  // the first one is left.
  relaunchProcess();
  // The id is given as text and the channel as a number, and both must come out as numbers.
  useInformationFile(Value::dictionary({{"appid", Value("12345")}, {"appchannel", Value(9)}}));
  CvnApp& second = CvnApp::currentApp();
  second.initialize();
  EXPECT_EQ(second.appId(), 12345u);
  EXPECT_EQ(second.appChannel(), 9u);
  EXPECT_EQ(second.appVersion(), kBundleVersion);
}

TEST(CvnAppDevice, DeviceValuesComeFromTheDeviceProfile) {
  // The profile and the user defaults are set before the application is first used, so the values
  // it reads are these and not another test's.
  ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
  platform::UserDefaults::standard().setBool(true, platform::Device::kJailbrokenDefault);
  platform::UserDefaults::standard().setObject(Value("Carrier One"), "platform.carrier.name");
  CvnApp& app = CvnApp::currentApp();
  app.initialize();
  EXPECT_EQ(app.deviceModel(), "iPhone3,1");
  EXPECT_EQ(app.systemVersion(), platform::Device::current().systemVersion());
  EXPECT_TRUE(app.isJailBreakDevice());
  EXPECT_FALSE(app.isInSimulator());
  EXPECT_EQ(app.carrier(), "Carrier One");
  EXPECT_EQ(app.advertisingIdentifier(), "");
  EXPECT_EQ(app.udid(), platform::Device::current().deviceIdentifier());
}

// The device id is the MAC address in lower-case hex without separators, a "|" and the udid. It is
// stored in the user defaults when first made, and later launches read it from there.
TEST(CvnAppDevice, DeviceIdIsMadeOnceFromTheMacAndUdidAndNeverFollowsThem) {
  // The bytes mix upper and lower case and include a zero, so the expected "001a2b3c4d5e" checks
  // both the letter case and the two digits for each byte.
  platform::NetworkInterface wifi{
      "wlan0", true, platform::InterfaceKind::Wireless, "10.0.0.2", {0x00, 0x1A, 0x2b, 0x3C, 0x4d, 0x5E}};
  platform::NetworkInterfaces::setFixedTable(std::vector{wifi});
  CvnApp& app = CvnApp::currentApp();
  EXPECT_EQ(app.wifiMacAddress(), "001a2b3c4d5e");
  std::string made = "001a2b3c4d5e|" + app.udid();
  EXPECT_EQ(app.deviceID(), made);
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey("deviceIdentifier"), made);

  // The address changes and the process starts anew, so the old id can only come from the user
  // defaults. An id made again would begin with "ffffffffffff".
  wifi.hardwareAddress = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  platform::NetworkInterfaces::setFixedTable(std::vector{wifi});
  relaunchProcess();
  EXPECT_EQ(CvnApp::currentApp().deviceID(), made);
  // Takes the fixed table away again, so it does not reach the tests that run later.
  platform::NetworkInterfaces::setFixedTable(std::nullopt);
}

TEST(CvnAppDevice, UnreadableMacLeavesOnlyTheUdidInTheDeviceId) {
  // An empty table means there is no wireless interface to read. The address is then empty, but
  // the id keeps its "|", so it still splits into two parts.
  platform::NetworkInterfaces::setFixedTable(std::vector<platform::NetworkInterface>{});
  CvnApp& app = CvnApp::currentApp();
  EXPECT_EQ(app.wifiMacAddress(), "");
  EXPECT_EQ(app.deviceID(), "|" + app.udid());
  platform::NetworkInterfaces::setFixedTable(std::nullopt);
}

TEST(CvnAppHelpers, LanguageSpecialFallsBackByPrefixThenDefault) {
  struct Case {
    const char* language;
    Value dictionary;
    Value expected;
  };
  // The full language code wins, then the part before "-" or "_", then "default". "zh-Hant" finds
  // "zh", "pt_BR" finds "pt", and "fr" takes the default. For "-x" the part before the dash is
  // empty and is not looked up, even though an empty key exists. Without a default the result is
  // nil, as it is for a nil dictionary.
  const Case cases[] = {
      {"zh-Hant", Value::dictionary({{"zh", Value("zh")}, {"default", Value("d")}}), Value("zh")},
      {"zh-Hans", Value::dictionary({{"zh-Hans", Value("full")}, {"zh", Value("zh")}}), Value("full")},
      {"pt_BR", Value::dictionary({{"pt", Value("pt")}}), Value("pt")},
      {"fr", Value::dictionary({{"zh", Value("zh")}, {"default", Value("d")}}), Value("d")},
      {"-x", Value::dictionary({{"", Value("empty")}, {"default", Value("d")}}), Value("d")},
      {"en", Value::dictionary({{"zh", Value("zh")}}), Value()},
      {"en", Value(), Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    platform::Languages::setPreferred({c.language});
    EXPECT_EQ(CvnApp::currentApp().getLanguageSpecial(c.dictionary), c.expected);
  }
}

// A symbol this platform has is returned as its own name. For the others the answer is nil, which
// lets a caller find out whether a notice exists before using it.
TEST(CvnAppHelpers, UIKitSymbolsAreThoseThisPlatformExports) {
  EXPECT_EQ(CvnApp::getUIKitSymbol("UIApplicationLaunchOptionsLocalNotificationKey"),
            Value("UIApplicationLaunchOptionsLocalNotificationKey"));
  EXPECT_EQ(CvnApp::getUIKitSymbol("UIApplicationDidBecomeActiveNotification"),
            Value("UIApplicationDidBecomeActiveNotification"));
  EXPECT_TRUE(CvnApp::getUIKitSymbol("UIApplicationSignificantTimeChangeNotification").isNil());
  EXPECT_TRUE(CvnApp::getUIKitSymbol("NoSuchSymbol").isNil());
}

TEST(CvnAppHelpers, RandomTextsPickFromTheGivenCharacters) {
  // The seeded source makes the draws the same on every run, so the check that both letters occur
  // cannot fail by chance.
  platform::random::install(platform::random::makeSeededSource(7));
  EXPECT_EQ(CvnApp::generateRandomStringWithLength(0), "");
  // A negative length is treated like 0 and gives an empty text.
  EXPECT_EQ(CvnApp::generateRandomStringWithLength(-3), "");
  std::string hex = CvnApp::generateRandomStringWithLength(40);
  EXPECT_EQ(hex.size(), 40u);
  EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  std::string ab = CvnApp::generateRandomStringWithLength(64, "ab");
  EXPECT_EQ(ab.find_first_not_of("ab"), std::string::npos);
  EXPECT_NE(ab.find('a'), std::string::npos);
  EXPECT_NE(ab.find('b'), std::string::npos);
}

TEST(CvnAppHelpers, FiltersReadTheContextsPropertiesByName) {
  // An upgrade is set up, so the last version and last channel have values that the rules can
  // test.
  recordEarlierLaunch("4.1.11725.343");
  launch();
  // The application itself is the fact, not a copy of its values, so each rule reads its
  // properties by name when it is evaluated.
  Value facts = Value::dictionary({{"cvnapp", Value(CvnApp::currentApp().shared_from_this())}});
  // A yes-or-no property compares with 0 or 1, and an unknown property reads as nil instead of
  // making the rule fail. The last rule must be false, which shows that the evaluation does not
  // simply accept everything.
  const std::pair<const char*, bool> rules[] = {
      {"cvnapp.appChannel == 0", true},
      {"cvnapp.appId == 604327811", true},
      {"cvnapp.launchCount == 1", true},
      {"cvnapp.installType == '1'", true},
      {"cvnapp.appLastVersion == '4.1.11725.343'", true},
      {"cvnapp.appLastChannel == 3", true},
      {"cvnapp.deviceModel == 'iPhone5,2'", true},
      {"cvnapp.isJailBreakDevice == 0", true},
      {"cvnapp.appInternalVersion == '4.2.1.0'", true},
      {"cvnapp.noSuchProperty == nil", true},
      {"cvnapp.appChannel == 1", false},
  };
  for (const auto& [rule, holds] : rules) {
    SCOPED_TRACE(rule);
    auto predicate = platform::Predicate::parse(rule);
    ASSERT_TRUE(predicate);
    EXPECT_EQ(predicate->evaluate(facts), holds);
  }
}

}  // namespace

// Wi-Fi and the mobile network both count as connected. Only a host that cannot be reached gives
// false.
TEST(CvnAppHelpers, AHostIsConnectedOverAnyRoute) {
  const struct {
    platform::NetworkStatus route;
    bool connected;
  } cases[] = {{platform::NetworkStatus::ReachableViaWiFi, true},
               {platform::NetworkStatus::ReachableViaWWAN, true},
               {platform::NetworkStatus::NotReachable, false}};
  for (const auto& c : cases) {
    platform::Reachability::setOverride(c.route);
    EXPECT_EQ(CvnApp::isConnectedToHost("www.example.com"), c.connected) << static_cast<int>(c.route);
  }
  // Removes the fixed route, so later tests do not inherit the last case, in which nothing is
  // reachable.
  platform::Reachability::setOverride(std::nullopt);
}
