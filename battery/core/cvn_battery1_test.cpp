#include "battery/core/cvn_battery1.h"

#include <gtest/gtest.h>

#include "battery/core/battery_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "shell/context/cvn_app_test_support.h"

namespace {

// The smoothing reader over a scripted battery; the jitter of a reading is within ±0.009.
class SmoothingReaderTest : public ::testing::Test {
 protected:
  std::unique_ptr<CvnBattery1> start(const std::string& script) {
    battery_testing::useBatteryScript(script);
    battery_testing::activateApplication();
    t0 = platform::nowSince1970();
    return std::make_unique<CvnBattery1>();
  }
  void runTo(double secondsSinceStart) { platform::RunLoop::main().runUntilDate(t0 + secondsSinceStart); }

  double t0 = 0;
};

constexpr float kJitter = 0.009f;

TEST_F(SmoothingReaderTest, TheLevelMovesOnByTheMinutesButNeverFarAboveTheDevice) {
  const struct Case {
    const char* script;
    double minutes;
    float low;
    float high;
    const char* why;
  } cases[] = {
      {"0 0.50 charging\n", 0, 0.50f - kJitter, 0.50f + kJitter, "a reading with its jitter"},
      {"0 0.50 charging\n", 3, 0.52f - kJitter, 0.53f, "charging: a battery in 150 minutes"},
      {"0 0.50 charging\n", 10, 0.53f, 0.53f, "never more than 0.03 above the device"},
      {"0 0.50 unplugged\n", 216, 0.40f - kJitter, 0.40f + kJitter, "on battery: a battery in 2160 minutes"},
      {"0 1.00 charging\n", 30, 1, 1, "plugged in at full"},
      {"0 0.97 full\n", 30, 1, 1, "the device says full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::unique_ptr<CvnBattery1> reader = start(c.script);
    runTo(c.minutes * 60);
    EXPECT_GE(reader->getLevel(), c.low);
    EXPECT_LE(reader->getLevel(), c.high);
  }
}

// The level moves on a whole minute at a time: within one minute it holds.
TEST_F(SmoothingReaderTest, TheLevelMovesOnlyOnWholeMinutes) {
  std::unique_ptr<CvnBattery1> reader = start("0 0.50 charging\n");
  runTo(60);
  const float afterOneMinute = reader->getLevel();
  runTo(119);
  EXPECT_EQ(reader->getLevel(), afterOneMinute);
  runTo(120);
  EXPECT_NEAR(reader->getLevel(), afterOneMinute + 1.0f / 150, 1e-5);
}

// A clock set back behind the reading is no time: on battery the level stays where it was read.
TEST_F(SmoothingReaderTest, AClockSetBackBehindTheReadingMovesNothing) {
  std::unique_ptr<CvnBattery1> reader = start("0 0.50 unplugged\n");
  platform::testing::clock().set(t0 - 3600);
  EXPECT_GE(reader->getLevel(), 0.50f - kJitter);
  EXPECT_LE(reader->getLevel(), 0.50f + kJitter);
}

// The state and a level that moved are told; the 120 s poll picks up what the notices did not.
TEST_F(SmoothingReaderTest, ChangesAreStoredAndToldAndTheRealReadingsTakeOverByRemoteOption) {
  std::unique_ptr<CvnBattery1> reader = start("0 0.50 unplugged\n100 0.50 charging\n400 0.80 charging\n");
  int statesTold = 0;
  int levelsTold = 0;
  reader->addStateChangeObserver(this, [&](CvnBatteryCommon&) { ++statesTold; });
  reader->addLevelChangeObserver(this, [&](CvnBatteryCommon&) { ++levelsTold; });
  EXPECT_EQ(reader->getState(), 1);
  runTo(100);
  EXPECT_TRUE(reader->isCharging());
  EXPECT_GE(statesTold, 1);
  runTo(400);
  EXPECT_GE(levelsTold, 1);
  EXPECT_NEAR(reader->getLevel(), 0.80f, kJitter);

  shell_testing::writePlist(platform::Value::dictionary({{"options", platform::Value::dictionary(
                                                                        {{"battery.userealinfo", platform::Value(1)}})}}),
                            shell_testing::remoteConfigPath());
  CvnApp::currentApp().initialize();
  ASSERT_TRUE(reader->isUseRealInfo());
  runTo(400 + 30 * 60);
  EXPECT_FLOAT_EQ(reader->getLevel(), 0.80f) << "the device's reading, not moved on";
  EXPECT_EQ(reader->getState(), 2);
}

}  // namespace
