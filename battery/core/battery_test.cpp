/*
 * Runs the battery sampler and the device layer beneath it against scripted readings and checks
 * what they report and when observers are called. A test installs a source or script, moves the
 * run loop to chosen seconds after its start, and compares the values or the recorded call times.
 * The sampler and the device are shared instances, so the source has to be set before they are
 * read. Together the tests cover missing readings, the gating of readings, observer dispatch and
 * the hold on a recorded state.
 */
#include "battery/core/battery.h"

#include <gtest/gtest.h>

#include "battery/core/battery_test_support.h"
#include "battery/core/k_device.h"
#include "platform/device/device_battery.h"
#include "platform/foundation/notification_center.h"
#include "platform/testing/test_environment.h"

namespace {

class BatterySamplerTest : public ::testing::Test {
 protected:
  void SetUp() override { t0 = platform::nowSince1970(); }
  // Takes a point in time, not a duration: runTo(10) followed by runTo(20) runs ten seconds more.
  void runTo(double secondsSinceStart) { platform::RunLoop::main().runUntilDate(t0 + secondsSinceStart); }
  double since() const { return platform::nowSince1970() - t0; }

  double t0 = 0;
};

// The device's -1 for no reading does not reach the sampler's callers; they get 0.01.
TEST_F(BatterySamplerTest, WithoutAReadingTheLevelIsAHundredthAndTheStateUnknown) {
  platform::Device::setBatterySource(std::make_unique<platform::NoBatterySource>());
  Battery& battery = Battery::sharedInstance();
  EXPECT_EQ(KDevice::currentDevice().batteryLevel(), -1);
  EXPECT_FLOAT_EQ(battery.getLevel(), 0.01f);
  EXPECT_EQ(battery.getState(), 0);
  EXPECT_FALSE(battery.isCharging());
}

TEST_F(BatterySamplerTest, ReadingsAreGatedClampedAndKeptHigherInTheBackground) {
  // Each row gives the second from which it holds, the level and the state.
  battery_testing::useBatteryScript(
      "0    0.87 charging\n"
      "10   0.85 charging\n"
      "20   0.80 charging\n"
      "30   1.00 charging\n"
      "30.2 0.50 charging\n");
  battery_testing::activateApplication();
  Battery& battery = Battery::sharedInstance();
  EXPECT_FLOAT_EQ(battery.getLevel(), 0.87f);
  EXPECT_TRUE(battery.isCharging());
  platform::Application::shared().enterBackground();
  // The order matters, as each reading is judged against the one kept before. At 10 s, 0.85 is
  // 0.02 from 0.87 and is passed over; at 20 s, 0.80 is 0.07 away and is taken. At 30.2 s only 0.2
  // s have gone by since the reading at 30 s, at 30.6 s it is 0.6 s.
  struct Step {
    double at;
    float level;
    const char* why;
  } steps[] = {
      {10, 0.87f, "in the background a close device reading keeps the higher one"},
      {20, 0.80f, "a reading 0.05 or more away replaces it"},
      {30, 1.00f, "full"},
      {30.2, 1.00f, "within 0.5 s of the last reading nothing is read"},
      {30.6, 0.50f, "read again after 0.5 s"},
  };
  for (const Step& step : steps) {
    runTo(step.at);
    EXPECT_FLOAT_EQ(battery.getLevel(), step.level) << step.why;
  }
}

TEST_F(BatterySamplerTest, ThePollTellsOnlyChangesWhileAPlatformNoticeAlwaysTells) {
  battery_testing::useBatteryScript("0 0.50 charging\n12 0.51 charging\n");
  Battery& battery = Battery::sharedInstance();
  std::vector<double> levelTold;
  std::vector<double> stateTold;
  int other = 0;
  battery.addLevelChangeObserver(&levelTold, [&](CvnBatteryCommon& sampler) {
    EXPECT_EQ(&sampler, &battery);
    levelTold.push_back(since());
  });
  battery.addStateChangeObserver(&stateTold, [&](CvnBatteryCommon&) { stateTold.push_back(since()); });
  battery.addLevelChangeObserver(&other, [&](CvnBatteryCommon&) { ++other; });
  runTo(20);
  // The start dispatch after 1 s, the first poll (the level differs from none), the device's
  // change at 12 s; the polls at 10, 15 and 20 s find nothing new.
  EXPECT_EQ(levelTold, (std::vector<double>{1, 5, 12}));
  // The script stays on charging, so after the start dispatch there is no state change to tell.
  EXPECT_EQ(stateTold, (std::vector<double>{1}));
  EXPECT_EQ(other, 3) << "every observer hears each dispatch";

  // The loop is not run again before the check, so the fourth call has to come from within the
  // post itself.
  platform::NotificationCenter::defaultCenter().post(platform::kDeviceBatteryLevelDidChangeNotification);
  EXPECT_EQ(levelTold.size(), 4u) << "a platform notice dispatches an unchanged level";
}

// Both records carry the same address, which is all that removal compares. The first goes, and the
// dispatch reaches the second, which leaves {2}.
TEST_F(BatterySamplerTest, RemovingATargetRegisteredTwiceRemovesItsFirstRecordOnly) {
  platform::Device::setBatterySource(std::make_unique<platform::NoBatterySource>());
  Battery& battery = Battery::sharedInstance();
  std::vector<int> calls;
  int target = 0;
  battery.addStateChangeObserver(&target, [&](CvnBatteryCommon&) { calls.push_back(1); });
  battery.addStateChangeObserver(&target, [&](CvnBatteryCommon&) { calls.push_back(2); });
  battery.removeStateChangeObserver(&target);
  battery.removeStateChangeObserver(&calls);  // never registered: nothing happens
  battery.dispatchBatteryStateChangeNotification();
  EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(BatterySamplerTest, AStateRecordedAtSuspensionIsReportedForSixSecondsAfterTheReturn) {
  battery_testing::useBatteryScript("0 0.30 charging\n50 0.30 unplugged\n");
  Battery& battery = Battery::sharedInstance();
  KDevice& device = KDevice::currentDevice();
  // Records charging at 0 s. The script unplugs at 50 s, inside the hold that runs from the return
  // at 48 s to 54 s.
  device.recordCurrentState();
  runTo(48);
  device.appControlWillEnterForeground(nullptr, {});
  std::vector<double> stateTold;
  // Registered after 48 s, so the start dispatch at 1 s is not among the recorded times.
  battery.addStateChangeObserver(&stateTold, [&](CvnBatteryCommon&) { stateTold.push_back(since()); });

  runTo(50);
  EXPECT_EQ(device.batteryState(), 2) << "the device says unplugged, the recorded state holds";
  runTo(53.9);
  EXPECT_EQ(device.batteryState(), 2);
  runTo(54);
  EXPECT_EQ(device.batteryState(), 1) << "6 s after the return the device counts again";
  EXPECT_FALSE(device.isRecordState());
  // Lets the dispatch caused by the reading at 54 s run. The second read and idle run show that
  // the difference is not told twice.
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(device.batteryState(), 1);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(stateTold, (std::vector<double>{50, 54})) << "the platform's notice, then one dispatch for the difference";
}

// Setting the clock back at 50 s puts the present almost an hour before the return at 48 s. A hold
// that only waited for 54 s would then last an hour longer.
TEST_F(BatterySamplerTest, AClockSetBackDuringTheHoldEndsIt) {
  battery_testing::useBatteryScript("0 0.30 charging\n50 0.30 unplugged\n");
  KDevice& device = KDevice::currentDevice();
  device.recordCurrentState();
  runTo(48);
  device.appControlWillEnterForeground(nullptr, {});
  runTo(50);
  // Makes sure that the hold is in force first; without it the last check would prove nothing.
  ASSERT_EQ(device.batteryState(), 2);
  platform::testing::clock().advance(-3600);
  EXPECT_EQ(device.batteryState(), 1) << "the device counts again, not an hour later";
}

}  // namespace
