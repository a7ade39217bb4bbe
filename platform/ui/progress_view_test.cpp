/*
 * Checks the bar's value and its picture: clamping, where fill meets track, and a fill that lags
 * behind the value while it is animated.
 */
#include "platform/ui/progress_view.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

TEST(ProgressViewTest, ProgressIsClampedAndFillsFromTheLeft) {
  ProgressView bar(Rect(0, 0, 200, 9));
  bar.setProgressTintColor(Color::redColor());
  bar.setTrackTintColor(Color::blueColor());
  // One value below the range and one above it, to end at 0 and 1.
  for (double asked : {-0.3, 1.7}) {
    bar.setProgress(asked);
    EXPECT_EQ(bar.progress(), asked < 0 ? 0 : 1);
  }
  bar.setProgress(0.25);
  Snapshot shot = snapshot(bar);
  // A quarter of 200 ends the fill at 50, so 20 lies in it and 150 in the track.
  EXPECT_EQ(shot.at({20, 4.5}).red, 255);    // filled
  EXPECT_EQ(shot.at({150, 4.5}).blue, 255);  // track
  EXPECT_EQ(shot.at({150, 4.5}).red, 0);
}

TEST(ProgressViewTest, AnAnimatedChangeSlidesTheFillWhileTheValueIsNewAtOnce) {
  ProgressView bar(Rect(0, 0, 200, 9));
  View& fill = *bar.subviews().front();
  bar.setProgress(0.8, true);
  EXPECT_EQ(bar.progress(), 0.8);
  RunLoop::main().advanceBy(ProgressView::kAnimationDuration / 2);
  double shown = fill.layer().presentation().frame().width();
  EXPECT_GT(shown, 0);
  // The full width is 0.8 of 200, which is 160; half way the fill must be short of it.
  EXPECT_LT(shown, 160);
  RunLoop::main().advanceBy(ProgressView::kAnimationDuration);
  EXPECT_EQ(fill.layer().presentation().frame().width(), 160);
}

}  // namespace
}  // namespace platform
