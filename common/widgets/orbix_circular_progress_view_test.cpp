/*
 * Checks the progress ring from three sides: the animation objects it adds to its layer, its
 * behaviour as the run loop's clock is advanced by hand, and the pixels of its snapshots. The
 * clock tests need no real waiting, and the pixel tests use a red sector on a blue track so that
 * one sample tells which of the two, or neither, is at a point.
 */
#include "common/widgets/orbix_circular_progress_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/animator.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace {

using platform::Color;
using platform::Rect;

// Reads the value on display. progress() would not do here, since it gives the target as soon as
// an animation has been added.
double shownProgress(const OrbixCircularProgressView& view) {
  return std::get<double>(*view.layer().presentationValue("progress"));
}

TEST(OrbixCircularProgressViewTest, ValuesAreClampedAndAnimationsTakeTheirTimes) {
  OrbixCircularProgressView ring(Rect(0, 0, 100, 100));
  EXPECT_FLOAT_EQ(ring.startAngle(), std::numbers::pi / 2);
  EXPECT_EQ(ring.animationDuration(), 1.0f);
  ring.setProgress(-0.3f);
  EXPECT_EQ(ring.progress(), 0);
  ring.setProgress(1.7f);
  EXPECT_EQ(ring.progress(), 1);
  ring.setThicknessRatio(1.5f);
  EXPECT_EQ(ring.thicknessRatio(), 1);

  // Each row starts on a new view, so no animation carries over. The starting value matters only
  // where the duration depends on the distance: 0.2 to 0.7 covers 0.5 of the default one second.
  struct Case {
    const char* name;
    float from;
    std::function<void(OrbixCircularProgressView&)> change;
    float stored;
    double duration;
  } cases[] = {
      {"animated 0.2 to 0.7 takes half the duration", 0.2f, [](auto& v) { v.setProgress(0.7f, true); }, 0.7f, 0.5},
      {"from zero to 0.05 goes to 0.1 in 0.2 s", 0.8f, [](auto& v) { v.setProgressFromZero(0.05f); }, 0.1f, 0.2},
      {"from zero to 0.5 in 1 s", 0.8f, [](auto& v) { v.setProgressFromZero(0.5f); }, 0.5f, 1.0},
      {"to 0.3 takes twice the target, not the distance", 0.9f, [](auto& v) { v.setProgressTo(0.3f); }, 0.3f, 0.6},
  };
  for (const Case& c : cases) {
    OrbixCircularProgressView view(Rect(0, 0, 100, 100));
    view.setProgress(c.from);
    c.change(view);
    EXPECT_FLOAT_EQ(view.progress(), c.stored) << c.name;
    std::shared_ptr<const platform::Animation> running = view.layer().animationForKey("progress");
    ASSERT_NE(running, nullptr) << c.name;
    EXPECT_NEAR(running->duration, c.duration, 1e-6) << c.name;
  }
}

TEST(OrbixCircularProgressViewTest, AReboundToNearlyFullStopsAtOne) {
  OrbixCircularProgressView ring(Rect(0, 0, 100, 100));
  ring.setProgress(0.5f);
  ring.setIsReboundAnimate(true);
  ring.setProgress(0.99f, true);
  auto rebound = std::dynamic_pointer_cast<const platform::KeyframeAnimation>(ring.layer().animationForKey("progress"));
  ASSERT_NE(rebound, nullptr);
  ASSERT_EQ(rebound->values.size(), 4u);
  // The overshoot 0.99 + 0.04 is cut to 1, while the dip 0.99 - 0.02 needs no limit.
  const double expected[] = {0.5, 1.0, 0.97, 0.99};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(std::get<double>(rebound->values[i]), expected[i], 1e-6);
  EXPECT_EQ(rebound->duration, 1.0);
}

TEST(OrbixCircularProgressViewTest, TheRingReachesItsValueAndRedrawsEveryFrameOnlyWhileMoving) {
  auto window = std::make_shared<platform::Window>();
  auto ring = std::make_shared<OrbixCircularProgressView>(Rect(10, 10, 100, 100));
  ring->setTrackTintColor(Color::grayColor());
  ring->setProgressTintColor(Color::greenColor());
  ring->setThicknessRatio(0.2f);
  window->addSubview(ring);
  window->makeKeyAndVisible();
  // Lets the first drawing finish, so that the redraws counted below come from the animation
  // alone.
  platform::RunLoop::main().runUntilIdle();
  ASSERT_FALSE(platform::Animator::shared().isTicking());

  ring->setProgressTo(0.5f);  // one second, easing out
  // A redraw is recognised by a new contents image. Holding the previous one keeps it alive, so a
  // new image cannot turn up at the same address and be missed.
  std::shared_ptr<const platform::Image> last = ring->layer().contents();
  int redraws = 0;
  for (int frame = 0; frame < 30; ++frame) {
    platform::RunLoop::main().advanceBy(platform::Animator::kFrameInterval);
    if (ring->layer().contents() != last) ++redraws;
    last = ring->layer().contents();
  }
  EXPECT_EQ(redraws, 30);
  // Halfway through the time a linear run would show 0.25. More than 0.3 proves the easing out,
  // and less than 0.5 that the ring is still moving.
  EXPECT_GT(shownProgress(*ring), 0.3);
  EXPECT_LT(shownProgress(*ring), 0.5);

  // Thirty frames are half a second; the value is reached at one second.
  platform::RunLoop::main().advanceBy(0.51);
  EXPECT_DOUBLE_EQ(shownProgress(*ring), 0.5);
  EXPECT_EQ(ring->layer().animationForKey("progress"), nullptr);
  EXPECT_FALSE(platform::Animator::shared().isTicking());
  last = ring->layer().contents();
  // A further second without a new image shows that the finished ring is no longer redrawn.
  platform::RunLoop::main().advanceBy(1.0);
  EXPECT_EQ(ring->layer().contents(), last);
}

// What the ring shows at a point of a 100-point ring starting at the bottom (y grows downwards).
class RingDrawingFixture : public ::testing::Test {
 protected:
  // With ratio 0.3 the band lies between 35 and 50 points from the centre. The sample points at 20
  // and 80 are about 42.4 away, near its middle.
  RingDrawingFixture() {
    ring_->setTrackTintColor(Color::blueColor());
    ring_->setProgressTintColor(Color::redColor());
    ring_->setThicknessRatio(0.3f);
  }
  // Takes a new snapshot on each call, so a check sees the values set just before it.
  platform::Rgba8 at(double x, double y) { return platform::snapshot(*ring_).at({x, y}); }
  // An erased point is neither red nor blue, since both checks need a strong colour.
  bool red(double x, double y) { return at(x, y).red > 200 && at(x, y).blue < 50; }
  bool blue(double x, double y) { return at(x, y).blue > 200 && at(x, y).red < 50; }

  std::shared_ptr<OrbixCircularProgressView> ring_ = std::make_shared<OrbixCircularProgressView>(Rect(0, 0, 100, 100));
};

TEST_F(RingDrawingFixture, AQuarterFillsTheBottomLeftOfTheRingAndTheCentreStaysClear) {
  ring_->setProgress(0.25f);
  EXPECT_TRUE(red(20, 80));    // from the bottom, turning towards the left
  EXPECT_TRUE(blue(80, 80));
  EXPECT_TRUE(blue(20, 20));
  EXPECT_EQ(at(50, 50).alpha, 0);
  ring_->setDisplayWithClockwise(true);
  // Setting the same progress again requests the redraw that setDisplayWithClockwise leaves out.
  ring_->setProgress(0.25f);
  // The sector now runs from the bottom over the left and the top to the right, leaving the bottom
  // right to the track.
  EXPECT_TRUE(red(80, 20));    // the remaining three quarters
  EXPECT_TRUE(blue(80, 80));
}

TEST_F(RingDrawingFixture, ZeroDrawsTheTrackOnlyUnlessTheDirectionIsReversed) {
  ring_->setProgress(0);
  EXPECT_TRUE(blue(20, 80));
  EXPECT_TRUE(blue(80, 20));
  ring_->setClockwise(true);
  ring_->setProgress(0);
  // The reversed arc goes the long way round the tiny zero sweep, so opposite sides are both red.
  EXPECT_TRUE(red(20, 80));
  EXPECT_TRUE(red(80, 20));
}

TEST_F(RingDrawingFixture, FullIsDrawnAsNearlyFullAndThicknessSetsTheHole) {
  ring_->setProgress(1);
  EXPECT_TRUE(red(80, 80));
  EXPECT_TRUE(red(20, 20));
  ring_->setThicknessRatio(1);
  // At ratio 1 the hole has no size, so even a point two below the centre is painted.
  EXPECT_TRUE(red(50, 52));
  ring_->setThicknessRatio(0);
  // At ratio 0 the hole is as large as the ring and erases it all.
  EXPECT_EQ(at(20, 80).alpha, 0);
}

}  // namespace
