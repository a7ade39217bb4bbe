#include "platform/host/scaled_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

TEST(ScaledClock, StandsStillUntilStartedThenRunsAtItsSpeed) {
  auto base = std::make_shared<ManualClock>(1000);
  ScaledClock clock(60, base);
  EXPECT_EQ(clock.now(), 1000);
  base->advance(5);
  EXPECT_EQ(clock.now(), 1000) << "start-up time is not clock time";
  EXPECT_FALSE(clock.isRunning());

  clock.start();
  EXPECT_TRUE(clock.isRunning());
  EXPECT_EQ(clock.now(), 1000);
  base->advance(0.5);
  EXPECT_DOUBLE_EQ(clock.now(), 1030);
  clock.start();
  base->advance(2);
  EXPECT_DOUBLE_EQ(clock.now(), 1150) << "starting again neither resets nor jumps";
}

TEST(ScaledClock, AtSpeedOneFollowsItsBase) {
  auto base = std::make_shared<ManualClock>(1700000000);
  ScaledClock clock(1, base);
  clock.start();
  base->advance(3.25);
  EXPECT_DOUBLE_EQ(clock.now(), base->now());
  EXPECT_EQ(clock.speed(), 1);
}

}  // namespace
}  // namespace platform
