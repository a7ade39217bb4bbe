#include "platform/ui/picker_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
  double pickerViewWidthForComponent(const PickerView&, int component) override { return component == 0 ? 100 : 0; }
  double pickerViewRowHeightForComponent(const PickerView&, int component) override { return component == 0 ? 40 : 0; }
  std::string pickerViewTitleForRow(const PickerView&, int row, int) override { return std::to_string(row); }
  std::shared_ptr<View> pickerViewViewForRow(PickerView&, int row, int component,
                                             std::shared_ptr<View> reusing) override {
    if (component != 1) return nullptr;
    auto label = std::dynamic_pointer_cast<Label>(reusing);
    if (!label) label = std::make_shared<Label>(Rect(0, 0, 60, 30));
    label->setText("第" + std::to_string(row));
    return label;
  }
  void pickerViewDidSelectRow(PickerView&, int row, int component) override { picked.push_back({component, row}); }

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

  void tap(int row, int component) {
    Point middle = picker_->rectForRow(row, component).center();
    Point onScreen = picker_->convertPointToView(middle, nullptr);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Began);
    TouchDispatcher::shared().touch(onScreen, TouchPhase::Ended);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<PickerView> picker_ = std::make_shared<PickerView>(Rect(0, 264, 0, 0));
  std::shared_ptr<Wheels> wheels_ = std::make_shared<Wheels>();
};

TEST_F(PickerViewTest, CountsSizesAndSelectionComeFromTheDataSourceAndDelegate) {
  EXPECT_EQ(picker_->frame(), Rect(0, 264, PickerView::kWidth, PickerView::kHeight));
  EXPECT_EQ(picker_->numberOfComponents(), 2);
  EXPECT_EQ(picker_->numberOfRowsInComponent(0), 10);
  EXPECT_EQ(picker_->numberOfRowsInComponent(5), 0);
  EXPECT_EQ(picker_->rowSizeForComponent(0), (Size{100, 40}));
  EXPECT_EQ(picker_->rowSizeForComponent(1), (Size{320 - 2 * 9 - 2 - 100, PickerView::kDefaultRowHeight}));
  EXPECT_EQ(picker_->selectedRowInComponent(0), 0);

  picker_->selectRow(7, 0, true);
  picker_->selectRow(12, 0);  // out of range: nothing
  EXPECT_EQ(picker_->selectedRowInComponent(0), 7);
  EXPECT_TRUE(wheels_->picked.empty());  // code tells nobody

  wheels_->rows = 4;
  picker_->reloadAllComponents();
  EXPECT_EQ(picker_->selectedRowInComponent(0), 3);
  wheels_->rows = 0;
  picker_->reloadComponent(0);
  EXPECT_EQ(picker_->selectedRowInComponent(0), -1);
}

TEST_F(PickerViewTest, TappingANeighbourRowSelectsItAndTellsTheDelegate) {
  picker_->selectRow(5, 0);
  tap(6, 0);
  tap(5, 0);
  tap(5, 0);  // the selected row: nothing
  tap(1, 1);
  EXPECT_EQ(wheels_->picked, (std::vector<std::pair<int, int>>{{0, 6}, {0, 5}, {1, 1}}));
  EXPECT_EQ(picker_->selectedRowInComponent(0), 5);
}

TEST_F(PickerViewTest, RowViewsAreShownCentredInTheirRowsAndReused) {
  auto first = std::dynamic_pointer_cast<Label>(picker_->viewForRow(0, 1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), "第0");
  EXPECT_EQ(first->superview(), picker_);
  Rect slot = picker_->rectForRow(0, 1);
  EXPECT_EQ(first->center(), slot.center());
  picker_->selectRow(1, 1);
  EXPECT_EQ(picker_->viewForRow(0, 1), first);    // handed back for reuse and kept
  EXPECT_EQ(picker_->viewForRow(0, 0), nullptr);  // titles only
}

}  // namespace
}  // namespace platform
