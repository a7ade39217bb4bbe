/*
 * Runs the reminders against a settable clock, a scripted battery and a written meminfo file, then
 * inspects the scheduled notifications, the stamped dates and the analytics calls. The
 * day-in-the-background gate compares two clock readings, so a test enters the background at an
 * earlier time and then moves the clock forward. The helper battery() does the entering as well,
 * which is why it is called before the clock reaches the moment under test. Dates are mostly read
 * through the cached record; one test follows them into the user defaults.
 */
#include "battery/background/background_remind_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "battery/background/background_remind_alert_mgr.h"
#include "battery/core/battery.h"
#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "battery/ports/app_rank_port.h"
#include "net/stats/ga_tracker.h"
#include "platform/device/system_readers.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/random.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/application.h"
#include "platform/ui/url_opener.h"
#include "shell/ports/cleaning_progress_test_support.h"
#include "shell/tabs/tabs_test_support.h"

namespace {

using platform::Date;
using platform::LocalNotification;
using platform::Value;

// 2023-11-23 00:00:00 UTC, eight days after the test clock starts.
constexpr double kRemindDay = 1700697600;
constexpr double kDaySeconds = 86400;

// Takes fractions of an hour: atHour(20.5) is 1700697600 + 73800, which is 20:30.
double atHour(double hour) { return kRemindDay + hour * 3600; }

class BackgroundRemindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gates read the local hour. With GMT as the zone, atHour(7) is 7:00 to them on every
    // machine.
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    platform::Languages::setPreferred({"en"});
    platform::SystemReaders::setProcRoot(procRoot);
    // Half used lies below the 0.8 bound, so the memory reminder stays quiet until a test raises
    // the rate.
    usedMemory(0.5);
    ASSERT_TRUE(alerts.loadConfig());
  }

  // The battery reads this level and device state from the start; the application entered the
  // background at the start.
  void battery(float level, const char* state) {
    battery_testing::useBatteryScript("0 " + std::to_string(level) + " " + state + "\n");
    Battery::sharedInstance().getLevel();
    // Stamps the clock's present value, so the clock has to move on by at least a day before a
    // reminder can pass.
    backgroundRemindMgr::onInbackgroundTime();
  }

  // Stores a charge from 0.1 to 0.9 that started the given days before now. The start is what
  // counts for the 30 days, not the end an hour later.
  void newestFullCycleDaysBefore(double days, double now) {
    ChargingHistory& history = ChargingHistory::sharedInstance();
    ASSERT_TRUE(history.initDatabase());
    const double start = now - days * kDaySeconds;
    platform::Dictionary row = {{"starttime", Value(Date::fromSince1970(start))},
                                {"startlevel", Value(0.1f)},
                                {"endtime", Value(Date::fromSince1970(start + 3600))},
                                {"endlevel", Value(0.9f)},
                                {"unplugtime", Value(Date::fromSince1970(start + 7200))},
                                {"unpluglevel", Value(0.9f)},
                                {"chargingtype", Value(1)},
                                {"chargestar", Value(-1)},
                                {"startiptype", Value(-1)}};
    ASSERT_GT(history.insertRecord(row), 0);
    // Proves that the history takes the row for a full cycle. Otherwise needFullChargeTip would
    // find no charge at all and answer true, and the 40-day cases would succeed for the wrong
    // reason.
    ASSERT_TRUE(history.getLastFullCycleChargingDate());
  }

  // Writes a total of 1048576 kB and the free part that fits the rate: 0.9 leaves 104857 kB free,
  // the fraction cut. A failed ASSERT in a helper like this one leaves only the helper, not the
  // calling test.
  void usedMemory(double rate) {
    std::filesystem::create_directories(procRoot);
    const std::uint64_t totalKb = 1 << 20;
    const auto freeKb = static_cast<std::uint64_t>(static_cast<double>(totalKb) * (1 - rate));
    ASSERT_TRUE(platform::files::writeFile(procRoot + "/meminfo", "MemTotal: " + std::to_string(totalKb) +
                                                                      " kB\nMemFree: " + std::to_string(freeKb) +
                                                                      " kB\nActive: 0 kB\nUnevictable: 0 kB\n"));
  }

  static void setNow(double since1970) { platform::testing::clock().set(since1970); }

  std::vector<LocalNotification> scheduled() const { return platform::Application::shared().scheduledLocalNotifications(); }

  // at throws when the payload is missing, so a reminder scheduled without its dictionary fails
  // the test instead of yielding a made-up kind.
  static int kindOf(const LocalNotification& n) {
    return n.userInfo.at(backgroundRemindMgr::kUserInfoKey)[backgroundRemindMgr::kUserInfoTypeKey].intValue();
  }
  static std::int64_t idOf(const LocalNotification& n) {
    return n.userInfo.at(backgroundRemindMgr::kUserInfoKey)[backgroundRemindMgr::kUserInfoIdKey].integerValue();
  }
  // The text of the current language's kind that carries the id, unformatted.
  std::string textWithId(const char* kind, std::int64_t id) const {
    // The code draws a text at random, so no fixed string can be expected. The tests take the id
    // from the notification and look up the text that belongs to it.
    for (const Value& item : alerts.currentConfig()[kind].arrayItems()) {
      if (item["id"].integerValue() == id) return item["alert"].text();
    }
    // Matches no expected text and names the id in the failure output.
    return "(no text " + std::to_string(id) + ")";
  }

  const std::string procRoot = platform::testing::homePath() + "/proc";
  backgroundRemindAlertMgr alerts;
};

struct UnplugCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  float level;
  double hour;
  double fullCycleDaysAgo;
  // The expected return value. True together with kind 0 means that the gates were open but the
  // level called for no reminder.
  bool answered;
  int kind;  // 0: nothing scheduled
};

class UnplugReminderTest : public BackgroundRemindTest, public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(UnplugReminderTest, AnUnplugAtALowLevelGivesTheFullChargeReminderOnAMonthOldEveningAndElseTheChargingOne) {
  const UnplugCase& c = GetParam();
  // The clock still shows its start, eight days before kRemindDay, so the background gate is open
  // by the time set below.
  battery(c.level, "unplugged");
  newestFullCycleDaysBefore(c.fullCycleDaysAgo, atHour(c.hour));
  // A reminder 8 days ago makes the hour window count.
  backgroundRemindMgr::setLastRemindDate(Date::fromSince1970(atHour(c.hour) - 8 * kDaySeconds));
  setNow(atHour(c.hour));

  EXPECT_EQ(backgroundRemindMgr::remindCharging(alerts), c.answered);
  if (c.kind == 0) {
    EXPECT_TRUE(scheduled().empty());
    return;
  }
  // An ASSERT, because the next line reads the first element and must not run on an empty list.
  ASSERT_EQ(scheduled().size(), 1u);
  const LocalNotification reminder = scheduled()[0];
  EXPECT_EQ(kindOf(reminder), c.kind);
  const char* kindName = c.kind == backgroundRemindMgr::kKindFullCharging ? "fullcharging" : "charging";
  // The same cut on the same float as in remindCharging, so both arrive at the same number.
  const int percent = static_cast<int>(c.level * 100);
  EXPECT_EQ(reminder.alertBody, platform::format(textWithId(kindName, idOf(reminder)), {Value(percent)}));
  // The comparison above would also hold for a text without a place for the number; this one
  // requires the percentage to appear.
  EXPECT_NE(reminder.alertBody.find(std::to_string(percent) + "%"), std::string::npos) << reminder.alertBody;
  // One second after the call, the delay that scheduleReminder passes on.
  EXPECT_EQ(reminder.fireDate->since1970(), atHour(c.hour) + 1);
  EXPECT_TRUE(reminder.soundName.empty());
  EXPECT_EQ(reminder.userInfo.at("type"), Value(backgroundRemindMgr::kNotificationType));
  // Both dates are stamped: the common one holds back every kind for a day, the charging one its
  // own kind for a week.
  EXPECT_EQ(backgroundRemindMgr::lastRemindDate(), Date::fromSince1970(atHour(c.hour)));
  EXPECT_EQ(backgroundRemindMgr::lastRemindChargingDate(), Date::fromSince1970(atHour(c.hour)));
}

INSTANTIATE_TEST_SUITE_P(
    Gates, UnplugReminderTest,
    ::testing::Values(
        UnplugCase{"FifteenAt2030FullCycle40DaysAgo", 0.15f, 20.5, 40, true, backgroundRemindMgr::kKindFullCharging},
        UnplugCase{"FifteenAt2159", 0.15f, 21.98, 40, true, backgroundRemindMgr::kKindFullCharging},
        UnplugCase{"FifteenAt1930", 0.15f, 19.5, 40, true, backgroundRemindMgr::kKindCharging},
        UnplugCase{"FifteenAt2200OutsideTheWindow", 0.15f, 22, 40, false, 0},
        UnplugCase{"FifteenAt2030FullCycle10DaysAgo", 0.15f, 20.5, 10, true, backgroundRemindMgr::kKindCharging},
        UnplugCase{"TwentyAt2030NotBelowAFifth", 0.20f, 20.5, 40, true, backgroundRemindMgr::kKindCharging},
        UnplugCase{"SixtyAt2030NothingYetAnsweredYES", 0.60f, 20.5, 40, true, 0}),
    [](const ::testing::TestParamInfo<UnplugCase>& info) { return std::string(info.param.name); });

TEST_F(BackgroundRemindTest, TheGatesOfTheDayInTheBackgroundTheDayBetweenRemindersAndTheHourWindow) {
  struct Case {
    const char* name;
    double inBackground;                  // seconds since the application entered the background
    std::optional<double> lastRemindAgo;  // seconds since the last reminder of any kind
    double hour;
    bool may;
  } cases[] = {
      {"less than a day in the background", kDaySeconds - 1, std::nullopt, 12, false},
      {"the very first reminder, outside the window", kDaySeconds, std::nullopt, 3, true},
      {"a reminder less than a day ago", 2 * kDaySeconds, kDaySeconds - 1, 12, false},
      {"at 7:00", 2 * kDaySeconds, kDaySeconds, 7, true},
      {"at 6:59", 2 * kDaySeconds, kDaySeconds, 6.99, false},
      {"at 21:59", 2 * kDaySeconds, kDaySeconds, 21.99, true},
      {"at 22:00", 2 * kDaySeconds, kDaySeconds, 22, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double now = atHour(c.hour);
    // The clock first goes to the moment of entering, because onInbackgroundTime reads it, and
    // only later to the moment the gates are asked.
    setNow(now - c.inBackground);
    backgroundRemindMgr::onInbackgroundTime();
    // Passing nullopt matters too: it clears the date, so a row without a last reminder does not
    // depend on the rows before it.
    backgroundRemindMgr::setLastRemindDate(c.lastRemindAgo ? std::optional(Date::fromSince1970(now - *c.lastRemindAgo))
                                                           : std::nullopt);
    setNow(now);
    EXPECT_EQ(backgroundRemindMgr::isCanRemindThisTimeFrom(7, 22), c.may);
  }
  // The power-hungry-app window begins an hour later.
  setNow(atHour(7.5));
  EXPECT_FALSE(backgroundRemindMgr::isCanRemindThisTimeFrom(8, 22));
}

TEST_F(BackgroundRemindTest, AChargingReminderWaitsAWeekAndTheDatesReachTheDefaultsOnlyWithSaveConfig) {
  // Two days ahead of the first attempt, so the background gate is open at noon.
  setNow(atHour(12) - 2 * kDaySeconds);
  battery(0.3f, "unplugged");
  setNow(atHour(12));
  ASSERT_TRUE(backgroundRemindMgr::remindCharging(alerts));
  // The reminder has stamped its dates in the cached record only.
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(backgroundRemindMgr::kConfigKey).isNil());
  backgroundRemindMgr::saveConfig();
  Value stored = platform::UserDefaults::standard().dictionaryForKey(backgroundRemindMgr::kConfigKey);
  EXPECT_EQ(stored[backgroundRemindMgr::kLastChargingKey], Value(Date::fromSince1970(atHour(12))));

  // Six days are well past the once-a-day gate and noon is inside the window, so the weekly gate
  // alone refuses.
  setNow(atHour(12) + 6 * kDaySeconds);
  EXPECT_FALSE(backgroundRemindMgr::remindCharging(alerts)) << "six days later";
  setNow(atHour(12) + 7 * kDaySeconds);
  EXPECT_TRUE(backgroundRemindMgr::remindCharging(alerts)) << "a week later";
  EXPECT_EQ(scheduled().size(), 1u) << "the new reminder replaces the pending one";

  // Eight days after the second reminder every time gate is open again, which leaves the charger
  // as the only reason to refuse.
  setNow(atHour(12) + 15 * kDaySeconds);
  battery_testing::useBatteryScript("0 0.3 charging\n");
  Battery::sharedInstance().getLevel();
  EXPECT_FALSE(backgroundRemindMgr::remindCharging(alerts)) << "not while the charger is in";
}

TEST_F(BackgroundRemindTest, TheMemoryReminderNeedsFullMemoryAndNoCleaningApp) {
  setNow(atHour(12) - 2 * kDaySeconds);
  // No battery is scripted, since remindClear asks neither for the level nor for the charging
  // state.
  backgroundRemindMgr::onInbackgroundTime();
  setNow(atHour(12));
  // Neither this call nor the refused one below stamps a date, so the later calls find the gates
  // open although the clock stands still.
  EXPECT_TRUE(backgroundRemindMgr::remindClear(alerts)) << "half the memory used: nothing, yet answered YES";
  EXPECT_TRUE(scheduled().empty());

  // Over the 0.8 bound, so the installed app is the only thing left that can hold the reminder
  // back.
  usedMemory(0.9);
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-sweepora"});
  EXPECT_FALSE(backgroundRemindMgr::remindClear(alerts)) << "the cleaning app is installed";
  EXPECT_TRUE(scheduled().empty());

  platform::UrlOpener::shared().setInstalledSchemes({});
  ASSERT_TRUE(backgroundRemindMgr::remindClear(alerts));
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(kindOf(scheduled()[0]), backgroundRemindMgr::kKindClear);
  // Compared without formatting, as the memory texts take no argument.
  EXPECT_EQ(scheduled()[0].alertBody, textWithId("clear", idOf(scheduled()[0])));
  EXPECT_EQ(backgroundRemindMgr::lastRemindClearDate(), Date::fromSince1970(atHour(12)));
  // The kinds keep separate weeks: a memory reminder does not start the charging one's wait.
  EXPECT_FALSE(backgroundRemindMgr::lastRemindChargingDate());
}

TEST_F(BackgroundRemindTest, TextsComeFromTheLanguageEntryWithoutFallingBackPerKind) {
  platform::Languages::setPreferred({"fr"});
  // A value that shows below whether a lookup has written an id.
  std::int64_t id = -1;
  EXPECT_FALSE(alerts.findClearAlert(&id).isNil()) << "a language without an entry uses \"default\"";
  EXPECT_GT(id, 0);

  platform::Languages::setPreferred({"zh-Hans"});
  Value fullConfig = alerts.config();
  Value chinese = fullConfig["zh-Hans"];
  chinese.remove("clear");
  fullConfig.set("zh-Hans", chinese);
  alerts.setConfig(fullConfig);
  id = -1;
  // The language entry itself still exists, so "default" is not consulted, although the first
  // lookup has just shown that it has such a text.
  EXPECT_TRUE(alerts.findClearAlert(&id).isNil()) << "no \"clear\" in the language entry: no text";
  EXPECT_EQ(id, -1) << "the id is left alone";

  // Unusable texts: an id that is no number, an alert that is no string.
  alerts.setConfig(Value(platform::Dictionary{
      {"default",
       Value(platform::Dictionary{
           {"charging", Value(platform::Array{Value(platform::Dictionary{{"id", Value("7")}, {"alert", Value("a")}}),
                                              Value(platform::Dictionary{{"id", Value(8)}, {"alert", Value(9)}}),
                                              Value(platform::Dictionary{{"id", Value(9)}, {"alert", Value("ok")}})})}})}}));
  // The language is still "zh-Hans", but this config has only "default", so these lookups go
  // through the fallback entry.
  EXPECT_TRUE(alerts.findAlertWithIndex(0, "charging", &id).isNil());
  EXPECT_TRUE(alerts.findAlertWithIndex(1, "charging", &id).isNil());
  // An index past the end gives an item without a numeric id, which is turned away like any
  // unusable text.
  EXPECT_TRUE(alerts.findAlertWithIndex(5, "charging", &id).isNil());
  EXPECT_EQ(alerts.findAlertWithIndex(2, "charging", &id), Value("ok"));
  // Written by the usable text at index 2, whose id is 9.
  EXPECT_EQ(id, 9);
}

TEST_F(BackgroundRemindTest, WithoutTheTextsFileNoReminderGoesOutAndTheDatesStay) {
  setNow(atHour(12) - 2 * kDaySeconds);
  battery(0.3f, "unplugged");
  setNow(atHour(12));
  // Never loaded, so it holds nothing, just as after a failed loadConfig.
  backgroundRemindAlertMgr empty;
  EXPECT_TRUE(backgroundRemindMgr::remindCharging(empty)) << "past the gates, answered YES without a text";
  EXPECT_TRUE(scheduled().empty());
  // With the date unset, a missing file does not use up the day's reminder.
  EXPECT_FALSE(backgroundRemindMgr::lastRemindDate());
}

TEST_F(BackgroundRemindTest, ATappedReminderCountsAndOpensItsPageWhenTheTabBarCan) {
  tabs_testing::ShownTabs shown = tabs_testing::showTabs(
      {"NewStateViewController", "ChargingViewController", "NewMemoryCleaningViewController"});
  tabs_testing::TabNotificationRecorder tabEvents;
  // Keeps the "will:" events, so every jump that takes place adds one entry.
  auto jumps = [&tabEvents] {
    std::vector<std::string> will;
    for (const std::string& event : tabEvents.events) {
      if (event.starts_with("will:")) will.push_back(event);
    }
    return will;
  };
  // The lambda below holds this by reference, so setting it later changes the answer without
  // forwarding again.
  bool boosting = false;
  forwardCleaningProgress([&] { return boosting; }, [] { return false; });
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  // Takes both fields as Value, so that a tap can carry a wrong type as well as a wrong number.
  auto tapped = [](Value kind, Value id) {
    LocalNotification n;
    n.userInfo = {{"type", Value(backgroundRemindMgr::kNotificationType)},
                  {backgroundRemindMgr::kUserInfoKey,
                   Value(platform::Dictionary{{backgroundRemindMgr::kUserInfoTypeKey, kind},
                                              {backgroundRemindMgr::kUserInfoIdKey, id}})}};
    backgroundRemindMgr::applicationDidReceiveLocalNotification(n, true);
  };
  auto labels = [] {
    std::vector<std::string> seen;
    for (const auto& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
      seen.push_back(platform::valueFor(call.arguments, "label").stringValue());
    }
    return seen;
  };

  tapped(Value(1), Value(101));
  EXPECT_EQ(shown.tabs->tabName(shown.tabs->selectedIndex()), "charge") << "the charging tab is in front";
  // Kind 4 shares the cleaning page and its label with kind 3.
  tapped(Value(4), Value(401));
  // This tap has an unknown number as its kind and the next one a string. Neither may jump or
  // count, so four taps leave two jumps and two labels.
  tapped(Value(5), Value(1));
  tapped(Value("2"), Value(201));
  EXPECT_EQ(jumps(), (std::vector<std::string>{"will:charge", "will:clear"}));
  EXPECT_EQ(labels(), (std::vector<std::string>{"跳到充电101", "跳到加速401"}));

  boosting = true;
  tapped(Value(3), Value(301));
  EXPECT_EQ(jumps().size(), 2u) << "a page that cannot be shown now is not opened";
  // The label exists because recordMoment runs before the tab bar is asked.
  EXPECT_EQ(labels().back(), "跳到加速301") << "the tap still counts";
}

TEST_F(BackgroundRemindTest, ThePowerHungryAppReminderNamesTheFirstRunningAppThatIsNotTheProduct) {
  setNow(atHour(12) - 2 * kDaySeconds);
  battery(0.3f, "unplugged");
  setNow(atHour(12));
  // Level 0.3, noon and two days in the background open the earlier gates, so the number of apps
  // is what refuses here.
  EXPECT_FALSE(backgroundRemindMgr::remindRankAppClear(alerts)) << "unlinked: no power-consuming apps";

  // Two power-consuming apps; the rank's first running app is the product itself.
  class TwoHungryApps final : public AppRankPort {
   public:
    // The list leads through every skip: an own name, an entry that is no dictionary and a name
    // that is no text. "Maps" is the first usable one.
    Value runningAppsAboveLevel(int level) const override {
      EXPECT_EQ(level, 3);
      return Value(platform::Array{Value(platform::Dictionary{{"en", Value("Corvane")}}), Value("junk"),
                                   Value(platform::Dictionary{{"en", Value(5)}}),
                                   Value(platform::Dictionary{{"en", Value("Maps")}})});
    }
    // The smallest count that passes, as one app or none is refused.
    int powerConsumpAppCount() const override { return 2; }
  };
  appRankPort().install(std::make_shared<TwoHungryApps>());
  ASSERT_TRUE(backgroundRemindMgr::remindRankAppClear(alerts));
  ASSERT_EQ(scheduled().size(), 1u);
  EXPECT_EQ(kindOf(scheduled()[0]), backgroundRemindMgr::kKindAppRank);
  // The app's name fills the text, where the charging reminders put the percentage.
  EXPECT_EQ(scheduled()[0].alertBody, platform::format(textWithId("apprank", idOf(scheduled()[0])), {Value("Maps")}));
  EXPECT_EQ(backgroundRemindMgr::lastRemindHighRankAppDateWithType(), Date::fromSince1970(atHour(12)));
}

TEST(BackgroundRemindTimeTest, RemainingTimeSplitsIntoWholeHoursAndTheMinutesWithin) {
  // 7379.9 seconds are 2 hours, 2 minutes and 59.9 seconds; rounding up would show a third minute.
  EXPECT_EQ(backgroundRemindMgr::getHourFromRemainTime(7379.9), 2);
  EXPECT_EQ(backgroundRemindMgr::getMinuteFromRemainTime(7379.9), 2);
  // The last whole second before an hour: 59 minutes, not yet 60 or 0.
  EXPECT_EQ(backgroundRemindMgr::getMinuteFromRemainTime(3599), 59);
}

}  // namespace
