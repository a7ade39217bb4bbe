#include "platform/device/simulated_battery_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/device_test_support.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testsupport::BatteryNotice;

// The simulated battery installed as the device's, monitored; the test keeps a handle to plug it.
class SimulatedBatteryTest : public ::testing::Test {
 protected:
  SimulatedBatterySource* use(SimulatedBatterySource::Settings settings) {
    auto source = std::make_unique<SimulatedBatterySource>(settings);
    SimulatedBatterySource* handle = source.get();
    Device::setBatterySource(std::move(source));
    Device::current().setBatteryMonitoringEnabled(true);
    return handle;
  }
  Device& device = Device::current();
  RunLoop& loop = RunLoop::main();
};

TEST_F(SimulatedBatteryTest, ChargesAtItsRateWhilePluggedAndDrainsWhileNot) {
  testsupport::BatteryNoticeRecorder recorder;
  // Steps of ten seconds; each percent is crossed well inside a step.
  SimulatedBatterySource* battery =
      use({.level = 0.5025, .chargeRate = 0.01 / 60, .drainRate = 0.01 / 600, .tickInterval = 10});
  loop.advanceBy(30);  // drained to 0.502
  battery->plug();
  loop.advanceBy(115);  // 0.51 at 78 s, 0.52 at 138 s
  battery->unplug();
  loop.advanceBy(600);  // below 0.52 at 215 s
  EXPECT_THAT(recorder.notices, ElementsAre(BatteryNotice{30, "state", 0.50f, 2},
                                            BatteryNotice{80, "level", 0.51f, 2},
                                            BatteryNotice{140, "level", 0.52f, 2},
                                            BatteryNotice{145, "state", 0.52f, 1},
                                            BatteryNotice{220, "level", 0.51f, 1}));
}

// The battery sleeps until the step that changes the percent, worked out ahead: over an hour of
// draining at a step a second, each percent's notice still comes on the step that crosses it.
TEST_F(SimulatedBatteryTest, NoticesComeOnTheStepThatCrossesAPercentAfterLongSleeps) {
  testsupport::BatteryNoticeRecorder recorder;
  use({.level = 0.8052, .drainRate = 0.01 / 360, .tickInterval = 1});
  loop.advanceBy(3600);  // below 0.80 at 187.2 s, then a percent each 360 s
  ASSERT_EQ(recorder.notices.size(), 10u);
  EXPECT_EQ(recorder.notices.front(), (BatteryNotice{188, "level", 0.79f, 1}));
  EXPECT_EQ(recorder.notices[1], (BatteryNotice{548, "level", 0.78f, 1}));
  EXPECT_EQ(recorder.notices.back(), (BatteryNotice{3428, "level", 0.70f, 1}));
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.70f);
}

TEST_F(SimulatedBatteryTest, SlowsAboveEightyPercentAndReachesFullWhilePlugged) {
  SimulatedBatterySource::Settings settings{.level = 0.95, .plugged = true, .chargeRate = 1.0 / 5400};
  SimulatedBatterySource* battery = use(settings);
  struct Case {
    double level;
    double share;
  };
  for (Case c : {Case{0.10, 1}, Case{0.80, 1}, Case{0.90, 0.5}, Case{0.96, 0.25}, Case{0.999, 0.25}}) {
    EXPECT_DOUBLE_EQ(battery->chargeRateAt(c.level), c.share / 5400) << c.level;
  }
  // The last five percent at a quarter of the rate: 0.05 / (0.25 / 5400) = 1080 s.
  loop.advanceBy(1070);
  EXPECT_EQ(device.batteryState(), BatteryState::Charging);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.99f);
  loop.advanceBy(20);
  EXPECT_EQ(device.batteryState(), BatteryState::Full);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 1.0f);
  battery->unplug();
  EXPECT_EQ(device.batteryState(), BatteryState::Unplugged);
}

TEST_F(SimulatedBatteryTest, DrainStopsAtEmpty) {
  use({.level = 0.01, .drainRate = 0.01 / 60});
  loop.advanceBy(600);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.0f);
  EXPECT_EQ(device.batteryState(), BatteryState::Unplugged);
}

TEST_F(SimulatedBatteryTest, MonitoringOffReadsUnknownAndAnnouncesNothing) {
  testsupport::BatteryNoticeRecorder recorder;
  SimulatedBatterySource* battery = use({.level = 0.7});
  EXPECT_FLOAT_EQ(device.batteryLevel(), 0.7f);
  device.setBatteryMonitoringEnabled(false);
  EXPECT_EQ(device.batteryLevel(), -1.0f);
  EXPECT_EQ(device.batteryState(), BatteryState::Unknown);
  battery->plug();
  loop.advanceBy(3600);
  EXPECT_TRUE(recorder.notices.empty());
  EXPECT_EQ(device.batteryLevel(), -1.0f);
  // The battery went on charging meanwhile (the status bar shows it unmonitored): 0.7 plus an hour.
  device.setBatteryMonitoringEnabled(true);
  EXPECT_EQ(device.batteryState(), BatteryState::Full);
  EXPECT_FLOAT_EQ(device.batteryLevel(), 1.0f);
}

TEST_F(SimulatedBatteryTest, NoBatteryIsUnknownEvenWhileMonitored) {
  testsupport::BatteryNoticeRecorder recorder;
  use({.level = 0.3});
  Device::setBatterySource(makeBatterySource("none"));
  EXPECT_EQ(device.batteryLevel(), -1.0f);
  EXPECT_EQ(device.batteryState(), BatteryState::Unknown);
  // Swapping sources while monitored announces the difference.
  EXPECT_THAT(recorder.notices,
              ElementsAre(BatteryNotice{0, "state", -1.0f, 0}, BatteryNotice{0, "level", -1.0f, 0}));
}

TEST(BatterySourceOptionTest, OptionTextsChooseTheSource) {
  struct Case {
    std::string option;
    const char* name;  // null: refused
    const char* error;
  };
  const Case cases[] = {
      {"none", "none", ""},
      {"simulated", "simulated", ""},
      {"sysfs", "sysfs", ""},
      {"sysfs:/tmp/supplies", "sysfs", ""},
      {"scripted:" + testsupport::writeHomeFile("ok.battery", "0 0.5 charging\n"), "scripted", ""},
      {"scripted:/nonexistent/night.battery", nullptr, "battery script /nonexistent/night.battery cannot be read"},
      {"scripted", nullptr, "unknown battery source \"scripted\""},
      {"solar", nullptr, "unknown battery source \"solar\""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto source = makeBatterySource(c.option, &error);
    if (c.name) {
      ASSERT_TRUE(source) << c.option;
      EXPECT_EQ(source->name(), c.name);
    } else {
      EXPECT_FALSE(source) << c.option;
      EXPECT_THAT(error, HasSubstr(c.error));
    }
  }
}

}  // namespace
}  // namespace platform
