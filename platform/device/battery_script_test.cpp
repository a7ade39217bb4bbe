/*
 * Checks battery scripts at two levels: text into timed events, and a script played through the
 * shared Device. The plain tests hand text to parseBatteryScript and look at the events or the
 * error. The fixture tests write the text to a file, install the source read from it and switch
 * monitoring on, then move the main run loop by hand, so a whole night passes without waiting. A
 * notice recorder is set up before the run loop is advanced, because its list is compared with the
 * notices due in that time.
 */
#include "platform/device/battery_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/device_test_support.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::BatteryNotice;

TEST(BatteryScriptTest, ReadsSecondsLevelsAndStatesInEveryAllowedForm) {
  // The text also covers line endings: one line ends in \r\n and the last has no newline at all.
  // Two events share 12.5 s, since only a step back in time is refused.
  auto events = parseBatteryScript(
      "# header comment\n"
      "\n"
      "0     0.20  unplugged\n"
      "  12.5  85%   charging   # trailing comment\r\n"
      "12.5  -1    0\n"
      "7200  1     3\n"
      "7300  1.00  full");
  ASSERT_TRUE(events);
  // A bare 1 is the full level, not one percent; 85% becomes 0.85. State numbers follow
  // BatteryState, so 0 is Unknown and 3 is Full.
  EXPECT_THAT(*events, ElementsAre(BatteryScriptEvent{0, {0.20, BatteryState::Unplugged}},
                                   BatteryScriptEvent{12.5, {0.85, BatteryState::Charging}},
                                   BatteryScriptEvent{12.5, {-1, BatteryState::Unknown}},
                                   BatteryScriptEvent{7200, {1, BatteryState::Full}},
                                   BatteryScriptEvent{7300, {1, BatteryState::Full}}));
}

TEST(BatteryScriptTest, AMalformedLineRefusesTheWholeScriptAndNamesItsLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"0 0.2 unplugged\n10 0.3\n", "line 2: expected seconds, level and state, found 2 words"},
      {"0 0.2 unplugged 7\n", "line 1: expected seconds, level and state, found 4 words"},
      {"# c\n\nsoon 0.2 unplugged\n", "line 3: \"soon\" is not a number of seconds"},
      {"-5 0.2 unplugged\n", "line 1: \"-5\" is not a number of seconds"},
      {"10 0.2 unplugged\n5 0.3 charging\n", "line 2: time 5 comes before the line above"},
      {"0 1.5 charging\n", "line 1: \"1.5\" is not a level"},
      {"0 120% charging\n", "line 1: \"120%\" is not a level"},
      {"0 -0.5 charging\n", "line 1: \"-0.5\" is not a level"},
      {"0 abc charging\n", "line 1: \"abc\" is not a level"},
      {"0 0.5 plugged\n", "line 1: \"plugged\" is not a battery state"},
      {"0 0.5 4\n", "line 1: \"4\" is not a battery state"},
      {"0 nan charging\n", "line 1: \"nan\" is not a level"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseBatteryScript(c.script, &error)) << c.script;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.script;
  }
}

TEST(BatteryScriptTest, EmptyScriptHasNoEvents) {
  auto events = parseBatteryScript("# nothing but a comment\n\n");
  // A script without events is a success with an empty list, which callers can tell from the null
  // result of a refusal.
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->empty());
}

class ScriptedBatteryTest : public ::testing::Test {
 protected:
  // Installs the script as the device's battery and turns monitoring on.
  void useScript(const std::string& text) {
    std::string error;
    auto source = ScriptedBatterySource::fromFile(testsupport::writeHomeFile("night.battery", text), &error);
    ASSERT_TRUE(source) << error;
    Device::setBatterySource(std::move(source));
    // Monitoring comes on after the source is in place, so the script's clock starts here and not
    // when the file was read.
    Device::current().setBatteryMonitoringEnabled(true);
  }
};

TEST_F(ScriptedBatteryTest, NightOfChargingGivesStateAndWholePercentLevelNoticesAtTheirTimes) {
  testsupport::BatteryNoticeRecorder recorder;
  useScript(
      "# plug-in at 20 %, charge to 100 %, unplug\n"
      "0      0.20   unplugged\n"
      "60     0.20   charging\n"
      "660    0.205  charging   # still 20 %: no notice\n"
      "1260   0.50   charging\n"
      "2460   0.80   charging\n"
      "4860   0.999  charging\n"
      "5400   100%   full\n"
      "5700   1.00   unplugged\n");
  Device& device = Device::current();
  // The event at 0 s is already in force before the loop moves, and the notices expected below
  // hold none for it.
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.20f);
  EXPECT_EQ(device.batteryState(), BatteryState::Unplugged);

  // Eight hours are 28800 s, far past the last event at 5700 s, so a surplus notice would show up
  // in the list too.
  RunLoop::main().advanceBy(8 * 3600);

  // Notices follow the whole percent, rounded down: 0.205 stays at 20 and is silent, 0.999 reads
  // as 0.99. When both change at once, as at 5400 s, state comes before level; at 5700 s the level
  // stays at 1, so only the state is announced.
  EXPECT_THAT(recorder.notices, ElementsAre(BatteryNotice{60, "state", 0.20f, 2},
                                            BatteryNotice{1260, "level", 0.50f, 2},
                                            BatteryNotice{2460, "level", 0.80f, 2},
                                            BatteryNotice{4860, "level", 0.99f, 2},
                                            BatteryNotice{5400, "state", 1.0f, 3},
                                            BatteryNotice{5400, "level", 1.0f, 3},
                                            BatteryNotice{5700, "state", 1.0f, 1}));
  EXPECT_FLOAT_EQ(device.batteryLevel(), 1.0f);
  EXPECT_EQ(device.batteryState(), BatteryState::Unplugged);
}

TEST_F(ScriptedBatteryTest, BatteryIsUnknownBeforeTheFirstEventAndTheScriptCountsFromItsStart) {
  RunLoop::main().advanceBy(100);  // time before monitoring starts does not count
  testsupport::BatteryNoticeRecorder recorder;
  useScript("30 0.64 unplugged\n");
  EXPECT_EQ(Device::current().batteryLevel(), -1.0f);
  EXPECT_EQ(Device::current().batteryState(), BatteryState::Unknown);
  // The event is due 30 s after the source started, which is 130 s after the test began.
  RunLoop::main().advanceBy(60);
  EXPECT_THAT(recorder.notices,
              ElementsAre(BatteryNotice{30, "state", 0.64f, 1}, BatteryNotice{30, "level", 0.64f, 1}));
}

TEST_F(ScriptedBatteryTest, RefusedScriptLeavesTheCurrentSourceRunning) {
  useScript("0 0.40 unplugged\n100 0.30 unplugged\n");
  std::string error;
  // The first two lines are well formed, yet the misspelt state on the third refuses the file.
  // makeBatterySource only builds a source and installs nothing, so the Device keeps the one it
  // has.
  auto refused = makeBatterySource(
      "scripted:" + testsupport::writeHomeFile("bad.battery", "0 0.9 charging\n50 0.95 charging\n60 0.97 chraging\n"),
      &error);
  EXPECT_FALSE(refused);
  EXPECT_THAT(error, HasSubstr("bad.battery, line 3: \"chraging\" is not a battery state"));
  // Reaching 0.30 needs the first script's event at 100 s, which proves that its timer survived
  // the refusal.
  RunLoop::main().advanceBy(100);
  EXPECT_FLOAT_EQ(Device::current().batteryLevel(), 0.30f);
}

}  // namespace
}  // namespace platform
