/*
 * Moves a manual clock forward and back, checking that only forward moves add to its monotonic
 * reading.
 */
#include "platform/foundation/clock.h"

#include <gtest/gtest.h>

namespace {

using platform::ManualClock;

TEST(ManualClockTest, TheMonotonicClockFollowsTimePassingButNotAWallClockSetBack) {
  ManualClock clock(1000);
  const double origin = clock.monotonic();
  clock.advance(30);
  EXPECT_EQ(clock.now(), 1030);
  EXPECT_EQ(clock.monotonic() - origin, 30);

  clock.advance(-3600);
  clock.set(clock.now() - 60);
  EXPECT_EQ(clock.now(), 1030 - 3660);
  EXPECT_EQ(clock.monotonic() - origin, 30) << "setting the wall clock back lets no time pass";

  clock.set(clock.now() + 90);
  // The 30 seconds from before plus these 90; the step back counts for nothing.
  EXPECT_EQ(clock.monotonic() - origin, 120);
}

}  // namespace
