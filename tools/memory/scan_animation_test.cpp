// The memory boost page's round sweep: its turn, and the drift every sweep shares while shown;
// with pictures of it on both screen heights (gallery/tools_sweep_*.png).

#include "tools/memory/scan_animation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/testing/gallery_path.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/shape_layer.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace {

using platform::RunLoop;

// Without layers startAnimation adds no animation, yet it still marks the sweep as turning.
TEST(scanAnimation, ThePlainSweepHasNoPicturesAndNothingToDrift) {
  scanAnimation sweep;
  EXPECT_EQ(sweep.frame(), platform::Rect(0, 0, 40, 40));
  sweep.startAnimation();
  EXPECT_TRUE(sweep.isTurning());
  EXPECT_FALSE(sweep.isDrifting());
  EXPECT_TRUE(sweep.layer().sublayers().empty());
}

TEST(scanAnimation, TurnsWhileStartedAndDriftsWhileShown) {
  auto sweep = std::make_shared<scanAnimation>(platform::Rect(0, 0, 150, 150));
  EXPECT_TRUE(sweep->isDrifting());
  sweep->setHidden(true);
  // Half a second is ten ticks, which would bring the offset to 30 if the sweep were shown. The
  // check for 0 also needs the shared drift to be at its start when the test begins, as it
  // outlives any one sweep.
  RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(scanAnimation::sharedOffset(), 0) << "a hidden sweep leaves the drift alone";
  sweep->startAnimation();
  EXPECT_FALSE(sweep->isHidden());
  EXPECT_TRUE(sweep->isTurning());
  auto turn = std::dynamic_pointer_cast<const platform::BasicAnimation>(sweep->sweepLayer().animationForKey("CLEAR"));
  ASSERT_TRUE(turn);
  EXPECT_TRUE(turn->cumulative);
  EXPECT_EQ(turn->repeatCount, platform::kRepeatForever);
  EXPECT_DOUBLE_EQ(turn->duration, scanAnimation::kTurnSeconds);

  RunLoop::main().advanceBy(1.0);
  // One second at 0.05 s a tick gives 20 steps of 3, so the offset is 60.
  EXPECT_DOUBLE_EQ(scanAnimation::sharedOffset(), 20 * scanAnimation::kDriftStep);

  sweep->stopAnimation();
  EXPECT_TRUE(sweep->isHidden());
  EXPECT_FALSE(sweep->isTurning());
  EXPECT_FALSE(sweep->sweepLayer().animationForKey("CLEAR"));
  RunLoop::main().advanceBy(1.0);
  EXPECT_DOUBLE_EQ(scanAnimation::sharedOffset(), 20 * scanAnimation::kDriftStep) << "stopped, and so hidden";
  sweep->setHidden(false);
  RunLoop::main().advanceBy(0.5);
  // Ten more ticks take the offset from 60 to 90: showing the view is enough to resume the drift,
  // without startAnimation.
  EXPECT_DOUBLE_EQ(scanAnimation::sharedOffset(), 30 * scanAnimation::kDriftStep) << "shown, though not turning";
  EXPECT_FALSE(sweep->isTurning());
}

// The run loop is not advanced here, so only the direct calls move the drift and the step counts
// are exact.
TEST(scanAnimation, TheDriftTurnsBackAtBothEndsOfTheBandAndIsSharedBySweeps) {
  scanAnimation first(platform::Rect(0, 0, 150, 150));
  scanAnimation second(platform::Rect(0, 0, 150, 150));
  // The band is 480 points wide: it goes forwards while 480 - 159 - offset stays 0 or more.
  double highest = 0;
  // From 0 the top is reached after 108 steps, and the last 12 bring the offset back to 288.
  // Alternating the two sweeps shows that they push the same offset.
  for (int step = 0; step < 120; ++step) {
    (step % 2 ? first : second).RefreshScanBgImage();
    highest = std::max(highest, scanAnimation::sharedOffset());
  }
  // At 321 the room left is exactly 0, which still allows a step forwards; 324 is the first offset
  // that turns back.
  EXPECT_DOUBLE_EQ(highest, 324);
  double lowest = highest;
  // From 288 it takes 97 steps to reach -3, so 240 steps surely include the lower turn.
  for (int step = 0; step < 240; ++step) {
    first.RefreshScanBgImage();
    lowest = std::min(lowest, scanAnimation::sharedOffset());
  }
  // An offset of 0 is not yet below the limit, so one more step back is taken before the direction
  // changes.
  EXPECT_DOUBLE_EQ(lowest, -3);
  // A hidden sweep leaves the drift alone.
  const double before = scanAnimation::sharedOffset();
  first.setHidden(true);
  first.RefreshScanBgImage();
  EXPECT_EQ(scanAnimation::sharedOffset(), before);
}

class scanAnimationGallery : public ::testing::TestWithParam<double> {};

// Takes one picture for each screen height, with the sweep centred: (320 - 150) / 2 is 85.
TEST_P(scanAnimationGallery, TheSweepMidTurn) {
  const double height = GetParam();
  platform::Screen::setMainBounds({320, height});
  auto window = std::make_shared<platform::Window>();
  window->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  window->makeKeyAndVisible();
  auto sweep = std::make_shared<scanAnimation>(platform::Rect(85, (height - 150) / 2, 150, 150));
  window->addSubview(sweep);
  sweep->startAnimation();
  // At 0.7 s the wedge is halfway through its fourth 0.2 s step, so the picture catches it between
  // two resting angles.
  RunLoop::main().advanceBy(0.7);
  // The cast to int keeps decimals out of the file name, giving tools_sweep_480.png.
  EXPECT_TRUE(platform::renderScreenToPNG(
      platform::testing::galleryPicturePath("tools_sweep_" + std::to_string(static_cast<int>(height)) + ".png")));
  sweep->stopAnimation();
}

INSTANTIATE_TEST_SUITE_P(Heights, scanAnimationGallery, ::testing::Values(480.0, 568.0));

}  // namespace
