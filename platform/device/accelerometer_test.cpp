/*
 * Drives the shared accelerometer by advancing the main run loop's clock and compares what a
 * recording delegate received. Times are recorded relative to the delegate's construction, so the
 * expectations do not depend on the clock's starting value.
 */
#include "platform/device/accelerometer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecordingDelegate : public AccelerometerDelegate {
 public:
  std::vector<std::string> samples;  // "x,y,z@seconds"

  void accelerometerDidAccelerate(Accelerometer&, const Acceleration& a) override {
    char line[80];
    // The %g format drops trailing zeros, so one second reads as "@1" and half a second as "@0.5".
    std::snprintf(line, sizeof line, "%g,%g,%g@%g", a.x, a.y, a.z, a.timestamp - start_);
    samples.push_back(line);
  }

 private:
  double start_ = nowSince1970();
};

class AccelerometerTest : public ::testing::Test {
 protected:
  Accelerometer& accelerometer = Accelerometer::shared();
  RecordingDelegate delegate;
  RunLoop& loop = RunLoop::main();
};

TEST_F(AccelerometerTest, StillPhoneReportsGravityAlongMinusYAtTheInterval) {
  accelerometer.setUpdateInterval(0.5);
  accelerometer.setDelegate(&delegate);
  // Ticks fall at 0.5, 1 and 1.5 s; the next would come at 2 s, beyond the 1.6 s advanced.
  loop.advanceBy(1.6);
  EXPECT_THAT(delegate.samples, ElementsAre("0,-1,0@0.5", "0,-1,0@1", "0,-1,0@1.5"));
}

TEST_F(AccelerometerTest, GivenSamplesComeInOrderThenTheLastHolds) {
  accelerometer.setSamples({{0.2, -0.9, 0.1}, {-0.3, -0.95, 0}});
  accelerometer.setUpdateInterval(1);
  accelerometer.setDelegate(&delegate);
  loop.advanceBy(3);
  EXPECT_THAT(delegate.samples, ElementsAre("0.2,-0.9,0.1@1", "-0.3,-0.95,0@2", "-0.3,-0.95,0@3"));
}

TEST_F(AccelerometerTest, SamplesOnlyWithADelegateAndAReachableInterval) {
  accelerometer.setUpdateInterval(1);
  loop.advanceBy(5);  // no delegate: nothing to deliver to
  accelerometer.setDelegate(&delegate);
  // Far above kLongestInterval, so reschedule stops the timer although a delegate is set.
  accelerometer.setUpdateInterval(FLT_MAX);  // the phone's way to pause it
  loop.advanceBy(5);
  EXPECT_THAT(delegate.samples, IsEmpty());

  accelerometer.setUpdateInterval(0.001);
  EXPECT_DOUBLE_EQ(accelerometer.updateInterval(), Accelerometer::kShortestInterval);
  // The raised interval of 0.01 s gives ten ticks in 0.1 s; an unclamped 0.001 would give about a
  // hundred.
  loop.advanceBy(0.1);
  EXPECT_EQ(delegate.samples.size(), 10u);
  accelerometer.setDelegate(nullptr);
  loop.advanceBy(1);
  EXPECT_EQ(delegate.samples.size(), 10u);
}

}  // namespace
}  // namespace platform
