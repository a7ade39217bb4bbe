/*
 * Runs a three-page control inside a visible window and feeds it touches through the shared
 * dispatcher, so taps take the whole route to endTracking. A value-changed target records the
 * current page after each event; the tests compare that record, the clamped values and the pixels
 * of a snapshot with what they expect.
 */
#include "platform/ui/page_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class PageControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(pages_);
    pages_->setNumberOfPages(3);
    pages_->addTarget(
        nullptr, "changed", [this](Control&) { changes_.push_back(pages_->currentPage()); },
        ControlEvent::kValueChanged);
  }

  // Takes x in the control's coordinates, with y at half its height of 36, and converts the point
  // to the window's before touching. The control is 320 wide, so 160 divides back from forward.
  void tapAt(double x) {
    RunLoop::main().advanceBy(1);  // never a double tap
    Point onScreen = pages_->convertPointToView({x, 18}, nullptr);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Began);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<PageControl> pages_ = std::make_shared<PageControl>(Rect(0, 400, 320, 36));
  std::vector<int> changes_;
};

// From page 0 the taps lead to 1, 2, 2 and 1; the clamped third tap leaves no entry in the record.
TEST_F(PageControlTest, TapsOnTheRightHalfGoOnAndOnTheLeftHalfGoBack) {
  tapAt(250);
  tapAt(250);
  tapAt(250);  // already on the last page: nothing
  tapAt(20);
  EXPECT_EQ(changes_, (std::vector<int>{1, 2, 1}));
}

TEST_F(PageControlTest, PagesAreClampedAndASinglePageCanHide) {
  pages_->setCurrentPage(9);
  EXPECT_EQ(pages_->currentPage(), 2);
  pages_->setNumberOfPages(2);
  EXPECT_EQ(pages_->currentPage(), 1);
  pages_->setNumberOfPages(-4);
  EXPECT_EQ(pages_->numberOfPages(), 0);
  EXPECT_EQ(pages_->currentPage(), 0);

  // The lone page is set before hiding, so both taps meet the early return in endTracking.
  pages_->setNumberOfPages(1);
  pages_->setHidesForSinglePage(true);
  tapAt(250);
  tapAt(20);
  EXPECT_TRUE(changes_.empty());
  EXPECT_EQ(PageControl::sizeForNumberOfPages(4), (Size{3 * PageControl::kDotPitch + PageControl::kDotDiameter, 36}));
}

TEST_F(PageControlTest, DeferredDisplayKeepsTheOldDotUntilUpdated) {
  pages_->setDefersCurrentPageDisplay(true);
  // The tap moves the current page at once, while the lit dot waits for the explicit update.
  tapAt(250);
  EXPECT_EQ(pages_->currentPage(), 1);
  EXPECT_EQ(pages_->displayedPage(), 0);
  pages_->updateCurrentPageDisplay();
  EXPECT_EQ(pages_->displayedPage(), 1);
}

TEST_F(PageControlTest, TheCurrentDotIsDrawnInItsOwnColour) {
  pages_->setPageIndicatorTintColor(Color::grayColor());
  pages_->setCurrentPageIndicatorTintColor(Color::redColor());
  pages_->setCurrentPage(2);
  Snapshot shot = snapshot(*pages_);
  // Centre of the first dot: the row is 39 wide, so 160 - 19.5 + 3.5 = 144, and the third dot's
  // centre lies at 176.
  double first = 160 - (2 * PageControl::kDotPitch + PageControl::kDotDiameter) / 2 + PageControl::kDotDiameter / 2;
  Rgba8 dot0 = shot.at({first, 18});
  Rgba8 dot2 = shot.at({first + 2 * PageControl::kDotPitch, 18});
  EXPECT_EQ(dot2.red, 255);
  EXPECT_EQ(dot2.green, 0);
  EXPECT_EQ(dot0.red, dot0.green);  // grey
  // The default dot colour has an alpha of 0.3, about 77 of 255, so this also shows that the new
  // tint replaced it.
  EXPECT_GT(dot0.alpha, 200);
}

}  // namespace
}  // namespace platform
