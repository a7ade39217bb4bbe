/*
 * Each expected reading follows by arithmetic from the speed, the step limit and the movement of a
 * ManualClock the test sets itself, so nothing waits in real time.
 */
#include "platform/host/scaled_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

TEST(ScaledClock, StandsStillUntilStartedThenRunsAtItsSpeed) {
  auto base = std::make_shared<ManualClock>(1000);
  ScaledClock clock(60, 100, base);
  EXPECT_EQ(clock.now(), 1000);
  base->advance(5);
  EXPECT_EQ(clock.now(), 1000) << "start-up time is not clock time";
  EXPECT_FALSE(clock.isRunning());

  clock.start();
  EXPECT_TRUE(clock.isRunning());
  EXPECT_EQ(clock.now(), 1000);
  // 0.5 base seconds at speed 60 are 30 clock seconds, well under the step limit of 100.
  base->advance(0.5);
  EXPECT_DOUBLE_EQ(clock.now(), 1030);
  clock.start();
  base->advance(1);
  EXPECT_DOUBLE_EQ(clock.now(), 1090) << "starting again neither resets nor jumps";
}

TEST(ScaledClock, SlowsDownRatherThanJumpAndNeverRunsBackwards) {
  auto base = std::make_shared<ManualClock>(1000);
  ScaledClock clock(1000, 0.25, base);
  clock.start();
  base->advance(0.0002);
  EXPECT_NEAR(clock.now(), 1000.2, 1e-6) << "below the step limit: the full speed";
  // 10 base seconds would be 10000 clock seconds; the limit lets 0.25 through.
  base->advance(10);
  EXPECT_NEAR(clock.now(), 1000.45, 1e-6) << "a held-up process moves the clock by one step";
  base->advance(0.0001);
  EXPECT_NEAR(clock.now(), 1000.55, 1e-6) << "and then it goes on at its speed";
  // The reading taken at 900 is where the next advance counts from.
  base->set(900);
  EXPECT_NEAR(clock.now(), 1000.55, 1e-6) << "a base set back makes it stand";
  base->advance(0.0001);
  EXPECT_NEAR(clock.now(), 1000.65, 1e-6);
}

}  // namespace
}  // namespace platform
