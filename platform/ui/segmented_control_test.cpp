/*
 * Puts a three-segment control in a window, taps it through the touch dispatcher and compares the
 * indexes its value changed action recorded. Other tests call the control directly to check widths
 * and how the selection follows inserts and removals.
 */
#include "platform/ui/segmented_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

class SegmentedControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    // Replaces the size the constructor fitted, giving three automatic segments 100 each.
    control_->setFrame(Rect(10, 50, 300, 30));
    window_->addSubview(control_);
    // Reads the index while the action runs, which is how the momentary test can see a selection
    // that is gone once the tap is over.
    control_->addTarget(
        nullptr, "changed", [this](Control&) { changes_.push_back(control_->selectedSegmentIndex()); },
        ControlEvent::kValueChanged);
  }

  // Taps the middle of a segment; a second apart, so taps never count as double taps.
  void tapSegment(int segment) {
    RunLoop::main().advanceBy(1);
    // Asks for the rects at each tap, so it follows any change of widths. Segment 1 has its middle
    // at (150, 15) in the control, which the next line converts out of the control's coordinates
    // for the dispatcher.
    Point middle = control_->segmentRects()[static_cast<std::size_t>(segment)].center();
    Point onScreen = control_->convertPointToView(middle, nullptr);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Began);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<SegmentedControl> control_ =
      std::make_shared<SegmentedControl>(std::vector<SegmentItem>{"Day", "日", "Year"});
  std::vector<int> changes_;
};

TEST_F(SegmentedControlTest, TappingAnotherSegmentSelectsItAndSendsValueChangedOnce) {
  EXPECT_EQ(control_->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  tapSegment(1);
  tapSegment(1);  // already selected: nothing
  tapSegment(2);
  // Three taps but two entries: the second tap on 1 found it already selected.
  EXPECT_EQ(changes_, (std::vector<int>{1, 2}));
  control_->setSelectedSegmentIndex(0);  // from code: nothing sent
  control_->setSelectedSegmentIndex(7);  // out of range clears
  EXPECT_EQ(control_->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(SegmentedControlTest, MomentarySendsEveryTapAndKeepsNoSelection) {
  control_->setMomentary(true);
  tapSegment(0);
  tapSegment(0);
  EXPECT_EQ(changes_, (std::vector<int>{0, 0}));  // the tapped index while the actions run
  EXPECT_EQ(control_->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(SegmentedControlTest, DisabledSegmentsTakeNoTaps) {
  control_->setEnabled(false, 2);
  // beginTracking refuses this touch, so no press is kept for the lift to act on.
  tapSegment(2);
  EXPECT_TRUE(changes_.empty());
  EXPECT_FALSE(control_->isEnabledForSegment(2));
  EXPECT_TRUE(control_->isEnabledForSegment(1));
}

TEST_F(SegmentedControlTest, FixedWidthsAreKeptAndTheRestIsShared) {
  control_->setWidth(60, 0);
  std::vector<Rect> rects = control_->segmentRects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], Rect(0, 0, 60, 30));
  // The 300 wide frame less the fixed 60 leaves 240, or 120 for each of the other two.
  EXPECT_EQ(rects[1], Rect(60, 0, 120, 30));
  EXPECT_EQ(rects[2], Rect(180, 0, 120, 30));
  EXPECT_EQ(control_->widthForSegment(0), 60);
  EXPECT_EQ(control_->widthForSegment(1), 0);  // automatic
}

TEST_F(SegmentedControlTest, TheSelectionMovesWithInsertsAndRemovals) {
  control_->setSelectedSegmentIndex(1);
  control_->insertSegment("Week", 0);
  EXPECT_EQ(control_->selectedSegmentIndex(), 2);
  EXPECT_EQ(control_->titleForSegment(2), "日");
  control_->removeSegment(0);
  EXPECT_EQ(control_->selectedSegmentIndex(), 1);
  // Index 1 is the selected "日" again by now, so this removes the selection itself and leaves
  // "Day" and "Year".
  control_->removeSegment(1);
  EXPECT_EQ(control_->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  EXPECT_EQ(control_->numberOfSegments(), 2);
  control_->insertSegment("Late", 99);  // clamped to the end
  EXPECT_EQ(control_->titleForSegment(2), "Late");
}

}  // namespace
}  // namespace platform
