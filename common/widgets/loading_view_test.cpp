#include "common/widgets/loading_view.h"

#include <gtest/gtest.h>

#include "common/widgets/image_badge_view.h"
#include "common/widgets/loading_header_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/animator.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

void advanceLoading(double seconds) { platform::RunLoop::main().advanceBy(seconds); }

class LoadingViewTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
};

TEST_F(LoadingViewTest, IndicatorSpinsOnlyWhileWantedAndRestartsWithinACheck) {
  auto indicator = std::make_shared<UIBatteryIndicatorView>(platform::Rect(0, 0, 29, 38));
  window_->addSubview(indicator);
  advanceLoading(1);
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_FALSE(platform::Animator::shared().isTicking()) << "an idle indicator keeps the loop idle";

  indicator->setBAnimation(true);
  advanceLoading(0.31);
  EXPECT_TRUE(indicator->isAnimating());
  EXPECT_TRUE(indicator->spinningView().layer().animationForKey(UIBatteryIndicatorView::kRotationKey));

  indicator->spinningView().layer().removeAnimationForKey(UIBatteryIndicatorView::kRotationKey);
  advanceLoading(0.05);
  EXPECT_FALSE(indicator->isAnimating());
  advanceLoading(0.3);
  EXPECT_TRUE(indicator->isAnimating()) << "restarted by the next check";

  // Not wanted: a removed rotation stays removed.
  indicator->setBAnimation(false);
  indicator->stopAnimating();
  advanceLoading(1);
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_FALSE(platform::Animator::shared().isTicking());
}

// Hidden at once with its rotation left running, a loading view shown again (a failed list's
// retry) turns at once.
TEST_F(LoadingViewTest, StopAnimationHidesTheViewAtOnceAndAShowingAgainTurnsAtOnce) {
  auto loading = std::make_shared<LoadingView>(platform::Rect(80, 117, 160, 80));
  window_->addSubview(loading);
  EXPECT_EQ(loading->batteryIndicator().frame(), platform::Rect(80 - 14.5, 14, 29, 38));
  // The line centred at y 67, in a label that holds the font's whole line.
  EXPECT_DOUBLE_EQ(loading->label().frame().midY(), 67);
  EXPECT_GE(loading->label().frame().height(), loading->label().font().lineHeight());
  EXPECT_FALSE(loading->label().text().empty());
  EXPECT_EQ(loading->label().textColor(), platform::Color::whiteColor()) << "no skin style: white";
  loading->startAnimation();
  advanceLoading(0.5);
  EXPECT_TRUE(loading->batteryIndicator().isAnimating());
  loading->stopAnimation();
  EXPECT_TRUE(loading->isHidden());
  EXPECT_FALSE(loading->batteryIndicator().bAnimation());
  advanceLoading(1);
  EXPECT_TRUE(loading->batteryIndicator().isAnimating()) << "not wanted, but not stopped";
  loading->startAnimation();
  EXPECT_FALSE(loading->isHidden());
  EXPECT_TRUE(loading->batteryIndicator().isAnimating());
}

class WifiFailRecorder : public WifiFailViewDelegate {
 public:
  void WifiFailViewClicked(WifiFailView&) override { ++clicks; }
  int clicks = 0;
};

TEST_F(LoadingViewTest, FailureViewMovesBetweenItsStatesAndATapOnThePanelRetries) {
  auto fail = std::make_shared<WifiFailView>(platform::Rect(0, 0, 320, 367));
  window_->addSubview(fail);
  struct Expected {
    void (WifiFailView::*step)();
    double view, loading, panel;
  } steps[] = {{&WifiFailView::initStatus, 0, 0, 0},
               {&WifiFailView::loading, 1, 1, 0},
               {&WifiFailView::loadFailed, 1, 0, 1},
               {&WifiFailView::loading, 1, 1, 0},
               {&WifiFailView::hide, 0, 1, 0}};
  for (const Expected& expected : steps) {
    (fail.get()->*expected.step)();
    EXPECT_EQ(fail->alpha(), expected.view);
    EXPECT_EQ(fail->loadingView().alpha(), expected.loading);
    EXPECT_EQ(fail->panel().alpha(), expected.panel);
  }
  EXPECT_EQ(fail->viewWithTag(WifiFailView::kPanelTag).get(), &fail->panel());
  EXPECT_EQ(fail->viewWithTag(WifiFailView::kLoadingViewTag).get(), &fail->loadingView());

  fail->loadFailed();
  EXPECT_TRUE(fail->loadingView().isHidden());
  platform::TouchDispatcher::shared().tap(fail->panel());  // no delegate: nothing happens
  WifiFailRecorder recorder;
  fail->setDelegate(&recorder);
  platform::TouchDispatcher::shared().tap(fail->panel());
  EXPECT_EQ(recorder.clicks, 1);
  fail->setDelegate(nullptr);
}

TEST_F(LoadingViewTest, BadgeTakesItsPictureSizeWithTheTitleOnePointUp) {
  std::shared_ptr<ImageBadgeView> badge = ImageBadgeView::badgeWithImage("wifi.png");
  const platform::Size size = platform::Image::named("wifi.png")->size();
  EXPECT_EQ(badge->frame(), platform::Rect(0, 0, size.width, size.height));
  EXPECT_EQ(badge->titleLabel()->frame(), platform::Rect(0, -1, size.width, size.height));
  EXPECT_EQ(badge->titleLabel()->autoresizingMask(), 63u);
}

TEST_F(LoadingViewTest, HeaderTurnsTheArrowOnceForTwoReleaseStates) {
  auto header = std::make_shared<LoadingHeaderView>(platform::Rect(0, 0, 320, 60));
  window_->addSubview(header);
  header->setType(1);
  EXPECT_TRUE(header->arrowImageView().layer().animationForKey("transform"));
  advanceLoading(0.5);
  header->setType(1);
  EXPECT_FALSE(header->arrowImageView().layer().animationForKey("transform")) << "already turned";
  EXPECT_EQ(header->loadingLabel().text(), "松开即可刷新");
  header->setType(2);
  EXPECT_TRUE(header->arrowImageView().isHidden());
  EXPECT_TRUE(header->activityIndicatorView().isAnimating());
  header->activityIndicatorView().stopAnimating();
  header->setType(7);
  EXPECT_EQ(header->loadingLabel().text(), "  载入中...");
}

}  // namespace
