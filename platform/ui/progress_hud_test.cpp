/*
 * Checks a progress overlay on a visible window: showing it over a page, hiding it after a delay,
 * showing it again while a hide is pending, text without a spinner, and dimming. The tests advance
 * the main run loop by hand instead of sleeping, so delays and fades are checked at chosen
 * instants. The fixture gives each test a white page, which makes dark pixels from the overlay
 * easy to tell apart.
 */
#include "platform/ui/progress_hud.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class Hidden : public ProgressHUDDelegate {
 public:
  void hudWasHidden(ProgressHUD&) override { ++count; }
  int count = 0;
};

class Overlay : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(page_);
    page_->setBackgroundColor(Color::whiteColor());
  }
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }

  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  std::shared_ptr<View> page_ = std::make_shared<View>(Rect(0, 20, 320, 460));
};

TEST_F(Overlay, ItFadesInOverTheViewAndHidesAfterTheDelayThenLeavesIt) {
  auto hidden = std::make_shared<Hidden>();
  int completions = 0;
  std::shared_ptr<ProgressHUD> hud = ProgressHUD::showHUDAddedTo(*page_, true);
  hud->setDelegate(hidden);
  hud->setCompletion([&] { ++completions; });
  hud->setLabelText("正在应用 Applying");
  // The overlay is placed in the page's own coordinates, so it matches the bounds at 0, 0 and not
  // the frame, which starts 20 points down.
  EXPECT_EQ(hud->frame(), page_->bounds());
  EXPECT_EQ(ProgressHUD::HUDForView(*page_), hud);
  EXPECT_TRUE(hud->indicator().isAnimating());
  advance(ProgressHUD::kAnimationDuration);
  EXPECT_EQ(hud->layer().presentation().opacity, 1);

  hud->hide(true, 1.0);
  // At 0.9 the delay of 1.0 still runs, so nothing may have been reported yet; the next step
  // covers the last 0.1 and the whole fade.
  advance(0.9);
  EXPECT_TRUE(hud->isShown());
  EXPECT_EQ(hidden->count, 0);
  advance(0.1 + ProgressHUD::kAnimationDuration);
  EXPECT_FALSE(hud->isShown());
  EXPECT_EQ(hidden->count, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(hud->superview(), nullptr);
  EXPECT_FALSE(hud->indicator().isAnimating());
  // The hidden overlay has left the page, so there is none to find and the answer is false.
  EXPECT_FALSE(ProgressHUD::hideHUDForView(*page_, false));
}

TEST_F(Overlay, ShowingAgainCancelsAPendingHide) {
  auto hud = std::make_shared<ProgressHUD>(*page_);
  page_->addSubview(hud);
  hud->show(false);
  hud->hide(false, 0.5);
  hud->show(false);
  // One second passes the half-second hide asked for above; the overlay stays only if the second
  // show dropped it.
  advance(1);
  EXPECT_TRUE(hud->isShown());
  EXPECT_EQ(hud->superview(), page_);
  EXPECT_TRUE(ProgressHUD::hideHUDForView(*page_, false));
  EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(Overlay, TextModeShowsNoSpinnerAndTheOverlayTakesTheTouches) {
  std::shared_ptr<ProgressHUD> hud = ProgressHUD::showHUDAddedTo(*page_, false);
  hud->setMode(ProgressHUDMode::Text);
  hud->setLabelText("Saved");
  hud->setDetailsLabelText("壁纸已保存 The wallpaper is in the album");
  hud->layoutIfNeeded();
  EXPECT_TRUE(hud->indicator().isHidden());
  Rect box = hud->boxRect();
  // The page is 320 by 460, so its middle is 160, 230.
  EXPECT_NEAR(box.midX(), 160, 1);
  EXPECT_NEAR(box.midY(), 230, 1);

  auto button = std::make_shared<View>(Rect(0, 0, 40, 40));
  // Index 0 puts the button beneath the overlay, so a tap on it has to land on the overlay.
  page_->insertSubview(button, 0);
  EXPECT_EQ(TouchDispatcher::shared().tap(*button), hud);

  // The box is dark and the texts in it are white.
  Snapshot shot = snapshot(*page_);
  EXPECT_LT(shot.at({box.minX() + 4, box.minY() + 4}).red, 80);
  bool whiteText = false;
  // Where the glyphs fall depends on the font, so two rows, 8 points above and below the middle,
  // are searched in half-point steps until a bright pixel turns up.
  for (double x = box.minX(); x < box.maxX() && !whiteText; x += 0.5) {
    whiteText = shot.at({x, box.midY() - 8}).red > 200 || shot.at({x, box.midY() + 8}).red > 200;
  }
  EXPECT_TRUE(whiteText);
}

TEST_F(Overlay, TheDimmedBackgroundDarkensTheEdges) {
  // Close to the page's corner, far from the centred box, so only the dimming can darken it.
  Point edge{2, 2};
  std::shared_ptr<ProgressHUD> hud = ProgressHUD::showHUDAddedTo(*page_, false);
  EXPECT_EQ(snapshot(*page_).at(edge).red, 255);
  hud->setDimBackground(true);
  EXPECT_LT(snapshot(*page_).at(edge).red, 150);
}

}  // namespace
}  // namespace platform
