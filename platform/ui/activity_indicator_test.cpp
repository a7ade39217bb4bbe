/*
 * Draws the spinner onto a canvas view, takes a snapshot and works out from the pixels which spoke
 * leads. Time moves when a test advances the main run loop, so the expected spoke follows from the
 * seconds advanced. A second test checks the size and colour that each style brings.
 */
#include "platform/ui/activity_indicator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "platform/foundation/run_loop.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

// The spoke drawn strongest: grey spokes on white, so the darkest one.
int leadingSpoke(View& canvas, const ActivityIndicatorView& spinner) {
  Snapshot shot = snapshot(canvas);
  Point middle = spinner.center();
  double reach = ActivityIndicatorView::diameterForStyle(spinner.activityIndicatorViewStyle()) / 2 * 0.7;
  int darkest = -1;
  // Starts above any 8-bit channel value, so the first spoke sampled is taken; on a tie the
  // earlier spoke stays.
  int lowest = 1000;
  for (int spoke = 0; spoke < ActivityIndicatorView::kSpokes; ++spoke) {
    // Spoke 0 is at the top and y grows downwards, so spoke 3 has angle 0 and lies to the right.
    double angle = -std::numbers::pi / 2 + spoke * 2 * std::numbers::pi / ActivityIndicatorView::kSpokes;
    Rgba8 p = shot.at({middle.x + std::cos(angle) * reach, middle.y + std::sin(angle) * reach});
    if (p.red < lowest) {
      lowest = p.red;
      darkest = spoke;
    }
  }
  return darkest;
}

TEST(ActivityIndicatorTest, TurnsOnTheRunLoopClockOnlyWhileAnimating) {
  View canvas(Rect(0, 0, 60, 60));
  canvas.setBackgroundColor(Color::whiteColor());
  auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
  spinner->setColor(Color::grayColor());
  spinner->setCenter({30, 30});
  canvas.addSubview(spinner);
  EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
  EXPECT_TRUE(spinner->isHidden());  // stopped, and hides when stopped
  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());

  RunLoop& loop = RunLoop::main();
  loop.advanceBy(1);
  EXPECT_EQ(leadingSpoke(canvas, *spinner), 0);

  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  loop.advanceBy(0.25);
  // A quarter second at twelve spokes a second is 3 spokes; the next half second adds 6 and gives
  // 9.
  EXPECT_EQ(leadingSpoke(canvas, *spinner), 3);
  loop.advanceBy(0.5);
  EXPECT_EQ(leadingSpoke(canvas, *spinner), 9);

  spinner->stopAnimating();
  loop.advanceBy(0.5);
  EXPECT_EQ(leadingSpoke(canvas, *spinner), 9);
  spinner->setHidesWhenStopped(true);
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
}

TEST(ActivityIndicatorTest, StylesGiveSizeAndColour) {
  ActivityIndicatorView white(ActivityIndicatorStyle::White);
  ActivityIndicatorView grey(Rect(55, 10, 20, 20), ActivityIndicatorStyle::Gray);
  EXPECT_EQ(white.bounds().size, (Size{20, 20}));
  EXPECT_EQ(white.color(), Color::whiteColor());
  EXPECT_EQ(grey.frame(), Rect(55, 10, 20, 20));
  EXPECT_EQ(grey.color(), Color::grayColor());
  // The frame stays 20 points wide although the large style's own size is 37.
  grey.setActivityIndicatorViewStyle(ActivityIndicatorStyle::WhiteLarge);
  EXPECT_EQ(grey.color(), Color::whiteColor());
  EXPECT_EQ(grey.frame(), Rect(55, 10, 20, 20));
}

}  // namespace
}  // namespace platform
