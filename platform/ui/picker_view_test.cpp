/*
 * Drives a PickerView through the touch dispatcher and checks which row it ends on and what its
 * delegate is told. Each test starts with a fresh window, picker and Wheels object, which serves
 * as both data source and delegate and records each reported pick. Time moves only when a test
 * advances the run loop, so a wheel that is easing or coasting needs that before its final row can
 * be read. Rows are aimed at by their current place on screen, which changes as the wheel turns.
 */
#include "platform/ui/picker_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Two components: numbers 0..rows-1 and, when asked, a label view per row in the second.
class Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(const PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(const PickerView&, int component) override { return component == 0 ? rows : 3; }
  // Zero for the second component leaves width and row height to the picker; the first test checks
  // what it fills in.
  double pickerViewWidthForComponent(const PickerView&, int component) override { return component == 0 ? 100 : 0; }
  double pickerViewRowHeightForComponent(const PickerView&, int component) override { return component == 0 ? 40 : 0; }
  std::string pickerViewTitleForRow(const PickerView&, int row, int) override { return std::to_string(row); }
  // Null for the first component makes the picker fall back to the titles. For the second, a view
  // offered for reuse is kept if it is a Label; a null or different view fails the cast and a new
  // one is made.
  std::shared_ptr<View> pickerViewViewForRow(PickerView&, int row, int component,
                                             std::shared_ptr<View> reusing) override {
    if (component != 1) return nullptr;
    auto label = std::dynamic_pointer_cast<Label>(reusing);
    if (!label) label = std::make_shared<Label>(Rect(0, 0, 60, 30));
    label->setText("第" + std::to_string(row));
    return label;
  }
  // Pairs are stored component first, the reverse of the parameter order, so {0, 4} means row 4 of
  // the first wheel.
  void pickerViewDidSelectRow(PickerView&, int row, int component) override { picked.push_back({component, row}); }

  // After changing this a test must reload the picker before it relies on the new count.
  int rows = 10;
  std::vector<std::pair<int, int>> picked;
};

class PickerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(picker_);
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
  }

  // Gives the row's centre in window coordinates, which the dispatcher takes. The result holds
  // only for the wheel's present position.
  Point onScreen(int row, int component) const {
    return picker_->convertPointToView(picker_->rectForRow(row, component).center(), nullptr);
  }

  void tap(int row, int component) {
    // Worked out once, so the finger lifts exactly where it landed and the touch counts as a tap,
    // not a drag.
    Point at = onScreen(row, component);
    TouchDispatcher::shared().touch(at, TouchPhase::Began);
    TouchDispatcher::shared().touch(at, TouchPhase::Ended);
  }

  // Moves a finger down by `distance` points in steps of a sixtieth of a second, then lifts it
  // after resting `rest` seconds.
  static void drag(Point from, double distance, int steps, double rest) {
    TouchDispatcher::shared().touch(from, TouchPhase::Began);
    for (int i = 1; i <= steps; ++i) {
      // The clock moves before each step so that the samples get different times; with no time
      // between them the release speed would come out as 0.
      RunLoop::main().advanceBy(1.0 / 60);
      TouchDispatcher::shared().touch({from.x, from.y + distance * i / steps}, TouchPhase::Moved);
    }
    // A rest longer than the 0.1 second speed window leaves only the lift itself to measure, so
    // the wheel eases to a row instead of coasting.
    if (rest > 0) RunLoop::main().advanceBy(rest);
    TouchDispatcher::shared().touch({from.x, from.y + distance}, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  // The size is given as zero because the picker sets its own, as the first test confirms.
  std::shared_ptr<PickerView> picker_ = std::make_shared<PickerView>(Rect(0, 264, 0, 0));
  std::shared_ptr<Wheels> wheels_ = std::make_shared<Wheels>();
};

TEST_F(PickerViewTest, CountsSizesAndSelectionComeFromTheDataSourceAndDelegate) {
  EXPECT_EQ(picker_->frame(), Rect(0, 264, PickerView::kWidth, PickerView::kHeight));
  EXPECT_EQ(picker_->numberOfComponents(), 2);
  EXPECT_EQ(picker_->numberOfRowsInComponent(0), 10);
  EXPECT_EQ(picker_->numberOfRowsInComponent(5), 0);
  EXPECT_EQ(picker_->rowSizeForComponent(0), (Size{100, 40}));
  // The second wheel gets what the first leaves over: 320 - 18 - 2 - 100 = 200 points.
  EXPECT_EQ(picker_->rowSizeForComponent(1), (Size{320 - 2 * 9 - 2 - 100, PickerView::kDefaultRowHeight}));
  EXPECT_EQ(picker_->selectedRowInComponent(0), 0);

  picker_->selectRow(7, 0, true);
  picker_->selectRow(12, 0);  // out of range: nothing
  EXPECT_EQ(picker_->selectedRowInComponent(0), 7);
  EXPECT_TRUE(wheels_->picked.empty());  // code tells nobody

  // Row 7 no longer exists among 4 rows, so the selection falls back to the last one, 3; with no
  // rows at all it becomes -1.
  wheels_->rows = 4;
  picker_->reloadAllComponents();
  EXPECT_EQ(picker_->selectedRowInComponent(0), 3);
  wheels_->rows = 0;
  picker_->reloadComponent(0);
  EXPECT_EQ(picker_->selectedRowInComponent(0), -1);
}

TEST_F(PickerViewTest, ATapAboveOrBelowTheMiddleMovesOneRowAndTellsTheDelegate) {
  picker_->selectRow(5, 0);
  tap(3, 0);  // two rows above: one step
  EXPECT_EQ(picker_->selectedRowInComponent(0), 4);
  tap(5, 0);
  tap(5, 0);  // the row in the middle: nothing
  tap(1, 1);
  tap(0, 0);  // above the first row: nothing
  EXPECT_EQ(wheels_->picked, (std::vector<std::pair<int, int>>{{0, 4}, {0, 5}, {1, 1}}));
  picker_->selectRow(0, 0);
  // The tap lands one row above row 0 and asks for row -1, which is refused without telling the
  // delegate.
  tap(-1, 0);
  EXPECT_EQ(wheels_->picked.size(), 3u);
  EXPECT_EQ(picker_->selectedRowInComponent(0), 0);
}

TEST_F(PickerViewTest, ADraggedWheelFollowsTheFingerAndReportsTheRowItSettlesOn) {
  picker_->selectRow(5, 0);
  Point start = onScreen(5, 0);
  TouchDispatcher::shared().touch(start, TouchPhase::Began);
  RunLoop::main().advanceBy(0.1);
  // 60 points over 40-point rows is 1.5 rows, so the wheel stands at 5 - 1.5 = 3.5.
  TouchDispatcher::shared().touch({start.x, start.y + 60}, TouchPhase::Moved);
  EXPECT_DOUBLE_EQ(onScreen(5, 0).y, start.y + 60) << "row 5 moves with the finger";
  EXPECT_TRUE(picker_->isSpinning(0));
  RunLoop::main().advanceBy(0.1);
  TouchDispatcher::shared().touch({start.x, start.y + 70}, TouchPhase::Moved);
  RunLoop::main().advanceBy(0.5);
  // The wheel stands at 5 - 70 / 40 = 3.25 and the finger has rested half a second, so it eases to
  // row 3 without coasting.
  TouchDispatcher::shared().touch({start.x, start.y + 70}, TouchPhase::Ended);
  EXPECT_TRUE(wheels_->picked.empty()) << "nothing is told before the wheel lies still";
  EXPECT_TRUE(picker_->isSpinning(0)) << "easing onto the nearest row";
  RunLoop::main().advanceBy(1);
  EXPECT_FALSE(picker_->isSpinning(0));
  EXPECT_EQ(picker_->selectedRowInComponent(0), 3) << "near two rows down brings the row two above";
  EXPECT_EQ(picker_->rectForRow(3, 0).midY(), picker_->bounds().midY());
  EXPECT_EQ(wheels_->picked, (std::vector<std::pair<int, int>>{{0, 3}}));

  // A drag that ends near where it began settles back and tells nobody.
  drag(onScreen(3, 0), -15, 3, 0.5);
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(picker_->selectedRowInComponent(0), 3);
  EXPECT_EQ(wheels_->picked.size(), 1u);
}

TEST_F(PickerViewTest, AFlingCoastsFurtherThanItsDragAndReportsOnceItStops) {
  wheels_->rows = 40;
  picker_->reloadAllComponents();
  picker_->selectRow(30, 0);
  // 80 points in 100 milliseconds is 0.8 points per millisecond, well over the 0.05 needed to
  // coast. The wheel is at row 28 when the finger lifts.
  drag(onScreen(30, 0), 80, 6, 0);  // two rows in a tenth of a second
  RunLoop::main().advanceBy(0.1);
  EXPECT_TRUE(picker_->isSpinning(0)) << "still coasting";
  EXPECT_TRUE(wheels_->picked.empty());
  RunLoop::main().advanceBy(5);
  EXPECT_FALSE(picker_->isSpinning(0));
  int landed = picker_->selectedRowInComponent(0);
  EXPECT_LT(landed, 28) << "momentum carries it past the two rows dragged";
  EXPECT_GT(landed, 10) << "but only some way";
  EXPECT_EQ(wheels_->picked, (std::vector<std::pair<int, int>>{{0, landed}}));
  EXPECT_EQ(picker_->rectForRow(landed, 0).midY(), picker_->bounds().midY()) << "on the row, not between rows";

  // A fling past the first row stops on it; a finger on a coasting wheel stops it on a row.
  picker_->selectRow(5, 0);
  // The finger leaves the wheel at 5 - 150 / 40 = 1.25, moving at 3 points per millisecond; the
  // target row is clamped to 0.
  drag(onScreen(5, 0), 150, 3, 0);
  RunLoop::main().advanceBy(5);
  EXPECT_EQ(picker_->selectedRowInComponent(0), 0);
  picker_->selectRow(10, 0);
  drag(onScreen(10, 0), -80, 6, 0);
  RunLoop::main().advanceBy(5);
  // The same fling is run twice: left alone here to learn where it ends, then caught on the way.
  int free = picker_->selectedRowInComponent(0);
  picker_->selectRow(10, 0);
  drag(onScreen(10, 0), -80, 6, 0);
  RunLoop::main().advanceBy(0.05);
  // Aims at the middle of the picker, since the wheel may be between rows at this moment. An
  // ordinary tap there would do nothing, but one that catches a moving wheel must still settle it
  // on the nearest row.
  Point caught = picker_->convertPointToView({59, picker_->bounds().midY()}, nullptr);
  TouchDispatcher::shared().touch(caught, TouchPhase::Began);
  TouchDispatcher::shared().touch(caught, TouchPhase::Ended);
  RunLoop::main().advanceBy(1);
  int stopped = picker_->selectedRowInComponent(0);
  // The drag alone brought the wheel to 10 + 80 / 40 = 12, so being caught cannot leave it short
  // of that.
  EXPECT_GE(stopped, 12);
  EXPECT_LT(stopped, free) << "stopped short of where the fling goes untouched";
  EXPECT_EQ(picker_->rectForRow(stopped, 0).midY(), picker_->bounds().midY());
}

TEST_F(PickerViewTest, RowViewsAreShownCentredInTheirRowsAndReused) {
  auto first = std::dynamic_pointer_cast<Label>(picker_->viewForRow(0, 1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "第0");
  EXPECT_EQ(first->superview(), picker_);
  Rect slot = picker_->rectForRow(0, 1);
  // The label is 60 by 30 and need not fill its row, so the centres are compared and not the
  // frames.
  EXPECT_EQ(first->center(), slot.center());
  picker_->selectRow(1, 1);
  EXPECT_EQ(picker_->viewForRow(0, 1), first);    // handed back for reuse and kept
  EXPECT_EQ(picker_->viewForRow(0, 0), nullptr);  // titles only
}

}  // namespace
}  // namespace platform
