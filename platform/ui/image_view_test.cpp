/*
 * Checks the image view through snapshots of its pixels and through the contents it hands to its
 * layer. The animation test moves the main run loop's clock by hand, so its steps build on one
 * another: each expected frame depends on the sum of the advances before it.
 */
#include "platform/ui/image_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

// The size is in points; the screen scale only sets how many pixels stand behind them. The frame
// check on a 30 × 12 image relies on this.
std::shared_ptr<const Image> solidImage(Size size, const Color& color) {
  GraphicsContext context(size, kMainScreenScale);
  context.setFillColor(color);
  context.fillRect(Rect(Point{}, size));
  return context.makeImage();
}

// Bounds rather than exact values leave room for rounding, while an unpainted pixel fails on its
// alpha.
bool isRed(Rgba8 p) { return p.red > 200 && p.green < 50 && p.alpha > 200; }

TEST(ImageViewTest, ContentModesPlaceTheImage) {
  // A 20 × 10 red image in a 40 × 40 view; a spot inside the image and one it must leave empty.
  struct Case {
    ContentMode mode;
    Point painted;
    Point empty;
  };
  // A negative empty point means the mode covers the whole view, leaving no spot to check. Aspect
  // fit scales the image to 40 × 20 at y 10 to 30, so (20, 5) stays clear; centre keeps 20 × 10 at
  // x 10 to 30, so (5, 20) does.
  const Case cases[] = {
      {ContentMode::ScaleToFill, {2, 38}, {-1, -1}},
      {ContentMode::ScaleAspectFit, {20, 20}, {20, 5}},
      {ContentMode::ScaleAspectFill, {2, 2}, {-1, -1}},
      {ContentMode::Center, {20, 20}, {5, 20}},
      {ContentMode::Top, {20, 2}, {20, 20}},
      {ContentMode::Bottom, {20, 38}, {20, 20}},
      {ContentMode::Left, {2, 20}, {30, 20}},
      {ContentMode::Right, {38, 20}, {5, 20}},
      {ContentMode::TopLeft, {2, 2}, {30, 30}},
      {ContentMode::BottomRight, {38, 38}, {5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ImageView view(Rect(0, 0, 40, 40));
    view.setImage(solidImage({20, 10}, Color::redColor()));
    view.setContentMode(c.mode);
    Snapshot shot = snapshot(view);
    EXPECT_TRUE(isRed(shot.at(c.painted)));
    if (c.empty.x >= 0) {
      EXPECT_EQ(shot.at(c.empty).alpha, 0);
    }
  }
}

TEST(ImageViewTest, MadeWithAnImageTakesItsSizeAndShowsTheHighlightedOne) {
  auto plain = solidImage({30, 12}, Color::redColor());
  auto lit = solidImage({30, 12}, Color::blueColor());
  ImageView view(plain);
  EXPECT_EQ(view.frame(), Rect(0, 0, 30, 12));
  EXPECT_FALSE(view.isUserInteractionEnabled());
  // Setting the highlighted image alone must not show it; the flag has to be set as well.
  view.setHighlightedImage(lit);
  EXPECT_EQ(view.layer().contents(), plain);
  view.setHighlighted(true);
  EXPECT_EQ(view.layer().contents(), lit);
  view.setHighlighted(false);
  EXPECT_EQ(view.layer().contents(), plain);
}

TEST(ImageViewTest, AnimationImagesPlayOnTheRunLoopClockAndStopAfterTheirRepeats) {
  std::vector<std::shared_ptr<const Image>> frames = {
      solidImage({4, 4}, Color::redColor()), solidImage({4, 4}, Color::greenColor()), solidImage({4, 4}, Color::blueColor())};
  auto still = solidImage({4, 4}, Color::blackColor());
  ImageView view(still);
  view.setAnimationImages(frames);
  // Three images in 0.3 s give 0.1 s each, and two passes end at 0.6 s.
  view.setAnimationDuration(0.3);
  view.setAnimationRepeatCount(2);
  view.startAnimating();
  EXPECT_TRUE(view.isAnimating());
  EXPECT_EQ(view.layer().contents(), frames[0]);
  RunLoop& loop = RunLoop::main();
  loop.advanceBy(0.1);
  EXPECT_EQ(view.layer().contents(), frames[1]);
  loop.advanceBy(0.1);
  EXPECT_EQ(view.layer().contents(), frames[2]);
  loop.advanceBy(0.1);
  EXPECT_EQ(view.layer().contents(), frames[0]);  // the second pass
  // Now at 0.55 s: index 5, the last image of the second pass.
  loop.advanceBy(0.25);
  EXPECT_TRUE(view.isAnimating());
  loop.advanceBy(0.1);  // both passes done
  EXPECT_FALSE(view.isAnimating());
  EXPECT_EQ(view.layer().contents(), still);

  view.setAnimationRepeatCount(0);
  view.startAnimating();
  // About 33 passes of 0.3 s, so a repeat count of 0 is seen not to run out.
  loop.advanceBy(10);
  EXPECT_TRUE(view.isAnimating());
  view.stopAnimating();
  EXPECT_EQ(view.layer().contents(), still);
}

}  // namespace
}  // namespace platform
