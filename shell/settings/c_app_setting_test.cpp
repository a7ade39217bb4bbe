/*
 * Checks the settings store from outside: defaults, reading rules, writes to disk and the
 * take-over of an old settings file. SetUp initializes the application, but the old file is taken
 * over only when a test first calls sharedInstance(), so tests seed the file, the defaults or the
 * locale before that. defaults() goes around the setters and uses stored keys such as
 * General.pushMessageIndex, while readKey takes names such as pushMessageIndex. relaunchProcess()
 * with a new initialize() gives the second start that once-per-process behaviour needs.
 */
#include "shell/settings/c_app_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/locale.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/predicate.h"
#include "platform/foundation/user_defaults.h"
#include "shell/context/cvn_app.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

using platform::Value;
using namespace shell_testing;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

class CAppSettingTest : public ::testing::Test {
 protected:
  void SetUp() override { CvnApp::currentApp().initialize(); }

  // A false answer from readKey fails the test without ending it, so a loop over many names
  // reports each bad one.
  static Value read(const char* name) {
    Value value;
    EXPECT_TRUE(CAppSetting::sharedInstance().readKey(name, value)) << name;
    return value;
  }

  std::string settingsPath() const { return platform::Sandbox::current().documentsPath() + "/setting.plist"; }
};

TEST_F(CAppSettingTest, FreshInstallReadsTheDefaults) {
  const std::pair<const char*, Value> expected[] = {
      {"bAlarmInNight", Value(true)},
      {"bScreenAutoDisplay", Value(true)},
      {"bAlertWhenChargeComplete", Value(true)},
      {"bRemindWriteAReview", Value(true)},
      {"bRemindFullChargeEveryMonth", Value(true)},
      {"bAlertWhenBatteryLevelLow", Value(true)},
      {"bIsFirstDisplayProcessInfo", Value(true)},
      {"getbShow24hour", Value(true)},
      {"bNoInterrupt", Value(false)},
      {"isShowRedBadgeOnMore", Value(false)},
      {"isStorageClean", Value(false)},
      {"isMemoryClean", Value(false)},
      {"bCheckedNewVersionTabBar", Value(false)},
      {"bIsShowedAlarmClockTip", Value(false)},
      {"bIsShowedScreenSaverTip", Value(false)},
      {"pushMessageIndex", Value(0)},
      {"newestAppVersion", Value("")},
      {"bHasNewVersion", Value(false)},
      {"bAlarmBySound", Value(true)},
      {"strAlarmSoundFile", Value("alarm_default4.caf")},
      {"strAlarmSoundFileInNight", Value("mute.mp3")},
      {"bCheckedNewAppmoduleTabBar", Value(true)},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(read(name), value) << name;
}

// The same stored value reads differently under different rules. 256 is true as a bool because it
// is not zero, but false as an int8, where only the low 8 bits count: 256 leaves 0 and 257 leaves
// 1. YES is true as a bool and as a text-bool, but false as an int8, since its integer value is 0.
// Moving a setting to another rule therefore changes what values already stored mean.
TEST_F(CAppSettingTest, StoredValuesReadByTheRuleOfTheirKey) {
  struct Case {
    const char* key;
    Value stored;
    const char* reader;
    Value expected;
  };
  const Case cases[] = {
      // bool: the number's boolean value
      {"General.bAlarmInNight", Value(0), "bAlarmInNight", Value(false)},
      {"General.bAlarmInNight", Value(256), "bAlarmInNight", Value(true)},
      {"Sweepora_StorageClean", Value("YES"), "isStorageClean", Value(true)},
      // int8: the integer value's low 8 bits
      {"General.ChargingCompleteRemind", Value(256), "bAlertWhenChargeComplete", Value(false)},
      {"General.ChargingCompleteRemind", Value(257), "bAlertWhenChargeComplete", Value(true)},
      {"General.ChargingCompleteRemind", Value(0), "bAlertWhenChargeComplete", Value(false)},
      {"General.AutoDisplayScreenSaver", Value(-256), "bScreenAutoDisplay", Value(false)},
      {"General.AutoDisplayScreenSaver", Value("2"), "bScreenAutoDisplay", Value(true)},
      {"General.AutoDisplayScreenSaver", Value("YES"), "bScreenAutoDisplay", Value(false)},
      {"General.AutoDisplayScreenSaver", Value(true), "bScreenAutoDisplay", Value(true)},
      // text-bool: the boolean value of the text form
      {"General.AutoDisplayNoInterrupt", Value("YES"), "bNoInterrupt", Value(true)},
      {"General.AutoDisplayNoInterrupt", Value("true"), "bNoInterrupt", Value(true)},
      {"General.AutoDisplayNoInterrupt", Value(1), "bNoInterrupt", Value(true)},
      {"General.AutoDisplayNoInterrupt", Value(0), "bNoInterrupt", Value(false)},
      {"General.AutoDisplayNoInterrupt", Value("no"), "bNoInterrupt", Value(false)},
      // int and text
      {"General.pushMessageIndex", Value("12abc"), "pushMessageIndex", Value(12)},
      {"NewestAppVersion", Value(5), "newestAppVersion", Value("5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.stored.description());
    // Cases write the same key in turn, so a reader that kept the value of the case before would
    // fail here.
    defaults().setObject(c.stored, c.key);
    EXPECT_EQ(read(c.reader), c.expected);
  }
}

// Python's plistlib reads the file right after the setters, with no explicit save in between, so
// the values must already be on disk by then.
TEST_F(CAppSettingTest, WritesAreNumbersOnDiskAtOnceAndReadableByPlistlib) {
  CAppSetting& setting = CAppSetting::sharedInstance();
  setting.setBScreenAutoDisplay(false);
  setting.setBNoInterrupt(true);
  setting.setIsShowRedBadgeOnMore(true);
  setting.setPushMessageIndex(42);
  setting.setBIsShowedAlarmClockTip(true);
  EXPECT_FALSE(setting.bScreenAutoDisplay());
  EXPECT_TRUE(setting.bNoInterrupt());
  std::string all = readWithPlistlib(defaults().path());
  // These are Python's printed forms: a plist integer prints as 1, a plist boolean as True. So
  // setBNoInterrupt stores a boolean where the other setters here store integers. The closing line
  // break pins the whole value, as =1 would otherwise match =10. Keys must match letter by letter,
  // or values already stored are missed.
  for (const char* line :
       {"General.AutoDisplayScreenSaver=0\n", "General.AutoDisplayNoInterrupt=True\n", "isShowBadgeOnMore=1\n",
        "General.pushMessageIndex=42\n", "Settting.ShowedAlarmClockTip=1\n", "AppVersion='4.2.1.0'\n"}) {
    EXPECT_NE(all.find(line), std::string::npos) << line << all;
  }
}

// Old names map to new keys, for example bAutoDisplayScreen to General.AutoDisplayScreenSaver. A
// value of the wrong type is dropped, as is a name without a mapping. What is taken over keeps its
// value: bRemindWriteAReview 0 arrives as 0 under General.AlreadyRemindWriteReview.
TEST_F(CAppSettingTest, OldSettingsFileIsCarriedOverOnceAndDeleted) {
  writePlist(Value::dictionary({{"bAutoDisplayScreen", Value(false)},
                                {"strAlarmSoundFile", Value(3)},
                                {"bAlarmBySound", Value("YES")},
                                {"dateLastFullChargeTime", Value(platform::Date{1000})},
                                {"bRemindWriteAReview", Value(0)},
                                {"bIsFirstDisplayProcessInfo", Value(1)},
                                {"unrelated", Value(1)}}),
             settingsPath());
  // Called for its effect: this first call takes over the file, which must be written before it.
  CAppSetting::sharedInstance();
  EXPECT_EQ(defaults().objectForKey("General.AutoDisplayScreenSaver"), Value(false));
  EXPECT_TRUE(defaults().objectForKey("General.AlarmSoundName").isNil());  // not a text
  EXPECT_TRUE(defaults().objectForKey("General.AlertBySound").isNil());    // not a number
  EXPECT_EQ(defaults().objectForKey("General.LastFCCTime"), Value(platform::Date{1000}));
  EXPECT_EQ(defaults().objectForKey("General.AlreadyRemindWriteReview"), Value(0));
  EXPECT_EQ(defaults().objectForKey("ProcessInfo.FirstDisplay"), Value(1));
  EXPECT_TRUE(defaults().objectForKey("unrelated").isNil());
  EXPECT_FALSE(platform::files::exists(settingsPath()));
  EXPECT_FALSE(CAppSetting::sharedInstance().bScreenAutoDisplay());

  relaunchProcess();
  // Without this removal, the value left by the first start would hide whether the second start
  // carried anything over.
  defaults().removeObjectForKey("General.AutoDisplayScreenSaver");
  CvnApp::currentApp().initialize();
  CAppSetting::sharedInstance();
  EXPECT_TRUE(defaults().objectForKey("General.AutoDisplayScreenSaver").isNil());
}

// An unreadable file does not stop the start: AppVersion is there afterwards, and the old content
// survives under the added suffix .damaged.
TEST_F(CAppSettingTest, DamagedOldSettingsFileIsMovedAsideAndAFolderOfThatNameIsLeftAlone) {
  platform::files::createDirectories(platform::Sandbox::current().documentsPath());
  ASSERT_TRUE(platform::files::writeFile(settingsPath(), "damaged"));
  platform::LogCapture log;
  CAppSetting::sharedInstance();
  EXPECT_FALSE(platform::files::exists(settingsPath()));
  EXPECT_EQ(platform::files::readText(settingsPath() + ".damaged"), "damaged");
  EXPECT_TRUE(log.contains("cannot read the old settings file"));
  EXPECT_EQ(defaults().objectForKey("AppVersion"), Value("4.2.1.0"));

  // The folder case needs a start of its own; the path is free again because the damaged file was
  // moved away.
  relaunchProcess();
  ASSERT_TRUE(platform::files::createDirectories(settingsPath()));
  CvnApp::currentApp().initialize();
  CAppSetting::sharedInstance();
  bool isDirectory = false;
  EXPECT_TRUE(platform::files::exists(settingsPath(), &isDirectory) && isDirectory);
}

TEST_F(CAppSettingTest, NewestVersionIsAnnouncedOnceWhenNewerThanTheRunningOne) {
  CAppSetting& setting = CAppSetting::sharedInstance();
  int notices = 0;
  platform::NotificationCenter::defaultCenter().addObserver(&notices, "onCheckHasNewAppVersion.notification", nullptr,
                                                            [&](const platform::Notification&) { ++notices; });
  struct Step {
    const char* version;
    bool seenMarkCleared;
    // A running total since the test began, not the count for this step.
    int noticesAfter;
    bool hasNewVersion;
  };
  const Step steps[] = {
      {"4.3.0.1", true, 1, true},   // newer than 4.2.1.0
      {"4.3.0.1", false, 1, true},  // the same again: nothing
      {"4.0", true, 1, false},      // older: stored, no notice
      {"4.2.1", true, 1, false},    // equal by its parts
      {"", true, 1, false},        {"4.2.1.1", true, 2, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.version);
    // Set to seen before each step, so that a false afterwards can only come from
    // setNewestAppVersion.
    setting.setBCheckedNewVersionTabBar(true);
    setting.setNewestAppVersion(step.version);
    EXPECT_EQ(setting.newestAppVersion(), step.version);
    EXPECT_EQ(setting.bCheckedNewVersionTabBar(), !step.seenMarkCleared);
    EXPECT_EQ(notices, step.noticesAfter);
    EXPECT_EQ(setting.bHasNewVersion(), step.hasNewVersion);
  }
}

TEST_F(CAppSettingTest, FixedValuesIgnoreTheirWrites) {
  CAppSetting& setting = CAppSetting::sharedInstance();
  setting.setStrAlarmSoundFile("other.caf");
  setting.setStrAlarmSoundFileInNight("other.mp3");
  setting.setBAlarmBySound(false);
  setting.setBCheckedNewAppmoduleTabBar(false);
  EXPECT_EQ(setting.strAlarmSoundFile(), "alarm_default4.caf");
  EXPECT_EQ(setting.strAlarmSoundFileInNight(), "mute.mp3");
  EXPECT_TRUE(setting.bAlarmBySound());
  // The write does reach the store as 0, yet the getter still answers true, so reading the key
  // directly and asking the getter give different answers.
  EXPECT_EQ(defaults().objectForKey("General.CheckedNewAppmoduleTabBar"), Value(0));
  EXPECT_TRUE(setting.bCheckedNewAppmoduleTabBar());
}

// The first answer holds for the life of the process: the change from de_DE to en_US shows only
// after a relaunch.
TEST_F(CAppSettingTest, TwentyFourHourClockIsAskedOnceForTheLocale) {
  platform::Locale::setCurrent("de_DE");
  EXPECT_TRUE(CAppSetting::sharedInstance().bScreenAuto24HourDisplay());
  platform::Locale::setCurrent("en_US");
  EXPECT_TRUE(CAppSetting::sharedInstance().bScreenAuto24HourDisplay());

  relaunchProcess();
  platform::Locale::setCurrent("en_US");
  CvnApp::currentApp().initialize();
  EXPECT_FALSE(CAppSetting::sharedInstance().bScreenAuto24HourDisplay());
}

TEST_F(CAppSettingTest, RulesReadSettingsByOperationNameAndFailOnOthers) {
  defaults().setObject(Value("YES"), "General.AutoDisplayNoInterrupt");
  defaults().setObject(Value(256), "General.ChargingCompleteRemind");
  // shared_from_this() needs an object that a shared_ptr already owns, so the shared instance must
  // be held by one.
  Value facts = Value::dictionary({{"setting", Value(CAppSetting::sharedInstance().shared_from_this())}});
  struct Rule {
    const char* text;
    std::optional<bool> result;  // nothing: the evaluation fails
  };
  const Rule rules[] = {
      {"setting.bNoInterrupt == 1", true},
      {"setting.bAlertWhenChargeComplete == 0", true},
      {"setting.strAlarmSoundFile == 'alarm_default4.caf'", true},
      {"setting.pushMessageIndex > 0", false},
      {"setting.noSuchSetting == 1", std::nullopt},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.text);
    auto predicate = platform::Predicate::parse(rule.text);
    ASSERT_TRUE(predicate);
    // Comparing optionals keeps a failed evaluation apart from a false one: pushMessageIndex
    // defaults to 0, so its rule is false, while the unknown name gives nothing.
    EXPECT_EQ(predicate->tryEvaluate(facts), rule.result);
  }
}

}  // namespace

// A name passes either as a number, such as 1007, or as a sound file the application carries. The
// number 0 is refused, and so is a file name with no resource behind it.
TEST_F(CAppSettingTest, ASoundIsASystemSoundsNumberOrAResourceOfTheApplication) {
  const struct {
    const char* name;
    bool playable;
  } cases[] = {{"1007", true}, {"alarm_default4.caf", true}, {"mute.mp3", true},
               {"no_such_sound.caf", false}, {"0", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(CAppSetting::checkIsCanPlaySoundFile(c.name), c.playable) << c.name;
}
