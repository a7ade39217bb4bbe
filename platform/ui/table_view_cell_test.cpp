/*
 * Checks cells first on their own and then inside a table. Lone cells are laid out by hand and
 * their frames compared with figures worked out from the row's size, while selection is driven
 * through the setters, with the run loop advanced to finish a fade. The fixture puts a table in a
 * visible window, so that taps sent through the touch dispatcher reach the delegate, which logs
 * them as strings.
 */
#include "platform/ui/table_view_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_parts.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Hands out cells made up front, one a row, as settings screens do.
class FixedCells : public TableViewDataSource, public TableViewDelegate {
 public:
  // The index is the row number. The table is handed these same objects, so a test can keep its
  // pointers and inspect the cells after layout.
  std::vector<std::shared_ptr<TableViewCell>> cells;
  // Delegate calls in order, as text such as "accessory 0", so one comparison covers both the kind
  // of call and the row.
  std::vector<std::string> calls;

  int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(cells.size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& p) override {
    return cells[static_cast<std::size_t>(p.row)];
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { calls.push_back("select " + std::to_string(p.row)); }
  void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
    calls.push_back("accessory " + std::to_string(p.row));
  }
};

// Reports its own touches instead of passing them on, and paints its own selected background.
class OwnTouchesCell : public TableViewCell {
 public:
  // Counts began and ended together, so one tap adds 2.
  int touches = 0;
  std::vector<bool> selections;
  // Neither touch override calls the base, so the table hears nothing of a finger on this cell.
  void touchesBegan(const TouchSet&, const Event&) override { ++touches; }
  void touchesEnded(const TouchSet&, const Event&) override { ++touches; }
  // The base runs first, so the cell still changes its look before the value is recorded.
  void setSelected(bool selected, bool animated) override {
    TableViewCell::setSelected(selected, animated);
    selections.push_back(selected);
  }
};

// The size is what matters here: the cell's layout reads it and not the pixels.
std::shared_ptr<Image> square(double side) {
  return Image::fromPixels(PixelBuffer::make(static_cast<int>(side), static_cast<int>(side)), 1);
}

TEST(TableViewCell, StylesPlaceTheirLabelsAsThePhoneDoes) {
  auto plain = std::make_shared<TableViewCell>();
  EXPECT_EQ(plain->frame(), Rect(0, 0, 320, 44));
  EXPECT_EQ(plain->detailTextLabel(), nullptr) << "the default style has no detail";
  plain->textLabel()->setText("Battery");
  plain->layoutIfNeeded();
  EXPECT_EQ(plain->contentView()->superview(), plain);
  EXPECT_EQ(plain->contentView()->frame(), Rect(0, 0, 320, 44));
  // A margin of 10 off each side of 320 leaves 300.
  EXPECT_EQ(plain->textLabel()->frame(), Rect(10, 0, 300, 44));
  plain->imageView()->setImage(square(20));
  plain->layoutIfNeeded();
  // Centred in the row, (44 - 20) / 2 = 12. The text then starts at 10 + 20 + 10 = 40.
  EXPECT_EQ(plain->imageView()->frame(), Rect(10, 12, 20, 20));
  EXPECT_EQ(plain->textLabel()->frame().minX(), 40) << "text after the image";

  auto value1 = std::make_shared<TableViewCell>(TableViewCellStyle::Value1);
  value1->textLabel()->setText("Level");
  value1->detailTextLabel()->setText("85%");
  value1->layoutIfNeeded();
  Rect detail = value1->detailTextLabel()->frame();
  EXPECT_EQ(detail.maxX(), 310) << "detail on the right";
  // The detail's width depends on how its text measures, so edges are compared rather than exact
  // widths.
  EXPECT_LE(value1->textLabel()->frame().maxX(), detail.minX());
  EXPECT_EQ(value1->detailTextLabel()->textAlignment(), TextAlignment::Right);

  auto value2 = std::make_shared<TableViewCell>(TableViewCellStyle::Value2);
  value2->textLabel()->setText("Voltage");
  value2->detailTextLabel()->setText("4.2 V");
  value2->layoutIfNeeded();
  EXPECT_EQ(value2->textLabel()->frame(), Rect(10, 0, 67, 44)) << "a narrow right-aligned column";
  // The text column ends at 10 + 67 = 77, and the detail starts 6 points further on, at 83.
  EXPECT_GT(value2->detailTextLabel()->frame().minX(), 77);

  auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
  subtitle->setFrame({0, 0, 320, 60});
  subtitle->textLabel()->setText("充电完成 Charged");
  subtitle->detailTextLabel()->setText("12:30");
  subtitle->layoutIfNeeded();
  Rect top = subtitle->textLabel()->frame();
  Rect bottom = subtitle->detailTextLabel()->frame();
  EXPECT_EQ(top.maxY(), bottom.minY()) << "detail under the text";
  // The space above the text equals the space below the detail, whatever line heights the fonts
  // have.
  EXPECT_DOUBLE_EQ(top.minY(), 60 - bottom.maxY()) << "centred together";
}

TEST(TableViewCell, AccessoriesTakeTheRightEndOfTheRow) {
  struct Case {
    TableViewCellAccessoryType type;
    std::shared_ptr<View> custom;
    double accessoryWidth;
  };
  // Layout keeps an accessory's own width, so these are the widths the views bring with them; 0
  // means no accessory. The last case sets both a type and a view.
  const Case cases[] = {
      {TableViewCellAccessoryType::None, nullptr, 0},
      {TableViewCellAccessoryType::DisclosureIndicator, nullptr, 11},
      {TableViewCellAccessoryType::Checkmark, nullptr, 15},
      {TableViewCellAccessoryType::DetailDisclosureButton, nullptr, 29},
      {TableViewCellAccessoryType::Checkmark, std::make_shared<View>(Rect(0, 0, 76, 33)), 76},  // the view wins
  };
  for (const Case& c : cases) {
    auto cell = std::make_shared<TableViewCell>();
    cell->setAccessoryType(c.type);
    cell->setAccessoryView(c.custom);
    cell->layoutIfNeeded();
    // An 11-point accessory leaves 320 - 10 - 11 = 299. Without an accessory no margin is taken
    // either, so the content has all 320.
    double contentEnd = c.accessoryWidth > 0 ? 320 - 10 - c.accessoryWidth : 320;
    EXPECT_EQ(cell->contentView()->frame().width(), contentEnd) << static_cast<int>(c.type);
    if (c.custom) {
      // x = 320 - 10 - 76 = 234 and y = (44 - 33) / 2 = 5.5, in place of the view's own origin.
      EXPECT_EQ(c.custom->frame(), Rect(234, 5.5, 76, 33));
      EXPECT_EQ(c.custom->superview(), cell);
    }
    // Not animated, so the layout is done on return. The editing style is still None, so no
    // editing control takes room on the left.
    cell->setEditing(true);
    EXPECT_EQ(cell->contentView()->frame().width(), 320) << "accessories give way in editing mode";
  }
}

TEST(TableViewCell, SelectionShowsTheStylesBackgroundAndHighlightsTheText) {
  auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
  cell->textLabel()->setText("Title");
  cell->layoutIfNeeded();
  // Answers the view directly behind the content view, or null when the content is rearmost. This
  // cell has neither a row background nor a group panel, so whatever is found there belongs to the
  // selection.
  auto selectionBackground = [&]() -> std::shared_ptr<View> {
    const auto& views = cell->subviews();
    auto content = std::find(views.begin(), views.end(), cell->contentView());
    return content == views.begin() ? nullptr : *(content - 1);
  };
  cell->setSelected(true);
  // No layout call comes before this, because setSelected places the background itself.
  ASSERT_NE(selectionBackground(), nullptr) << "under the content";
  EXPECT_NE(std::dynamic_pointer_cast<TableSelectionBackground>(selectionBackground()), nullptr);
  EXPECT_EQ(selectionBackground()->frame(), cell->bounds());
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
  // This call makes the detail label, with the row already selected, so it also checks that a new
  // label starts highlighted.
  EXPECT_TRUE(cell->detailTextLabel()->isHighlighted());

  cell->setSelected(false, true);
  // The text changes at once, while the background stays in the cell until the fade completes.
  EXPECT_NE(selectionBackground(), nullptr) << "fading";
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
  // Long enough for the fade to end and its completion to remove the view.
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(selectionBackground(), nullptr);

  auto custom = std::make_shared<View>();
  cell->setSelectedBackgroundView(custom);
  cell->setHighlighted(true);
  EXPECT_EQ(selectionBackground(), custom);
  // Reuse clears the look without animation, so the view is gone with no step of the run loop.
  cell->prepareForReuse();
  EXPECT_FALSE(cell->isHighlighted());
  EXPECT_EQ(selectionBackground(), nullptr);

  // With style None and no custom view there is no background to show, yet the selected flag must
  // still be kept.
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setSelectedBackgroundView(nullptr);
  cell->setSelected(true);
  EXPECT_TRUE(cell->isSelected());
  EXPECT_EQ(selectionBackground(), nullptr);
  EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

class CellsInATable : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(table_);
    // One object serves as data source and delegate. It has no cells yet; each test fills it and
    // then lays the table out.
    table_->setDataSource(cells_);
    table_->setDelegate(cells_);
  }
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TableView> table_ = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  std::shared_ptr<FixedCells> cells_ = std::make_shared<FixedCells>();
};

TEST_F(CellsInATable, TheDetailButtonTellsTheDelegateAndOwnTouchesKeepTheTableFromSelecting) {
  auto detail = std::make_shared<TableViewCell>();
  detail->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
  auto own = std::make_shared<OwnTouchesCell>();
  cells_->cells = {detail, own};
  table_->layoutIfNeeded();
  // Outside editing mode the accessory is the last subview the layout adds. The separator is a
  // layer, so it does not appear in this list.
  auto button = std::dynamic_pointer_cast<TableDetailButton>(detail->subviews().back());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(TouchDispatcher::shared().tap(*button), button);
  EXPECT_EQ(cells_->calls, (std::vector<std::string>{"accessory 0"})) << "the button does not select the row";

  TouchDispatcher::shared().tap(*own);
  // One for began and one for ended. The log still holds just the accessory call, as the table was
  // told of neither.
  EXPECT_EQ(own->touches, 2);
  EXPECT_EQ(cells_->calls.size(), 1u);
  // Selecting by code does not depend on the cell's touches, so it works on this cell too.
  table_->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
  table_->deselectRowAtIndexPath({0, 1}, false);
  EXPECT_EQ(own->selections, (std::vector<bool>{true, false})) << "the table goes through the override";
}

TEST_F(CellsInATable, GroupedRowsSitOnAPanelWithinMarginsAndPlainRowsGetSeparators) {
  cells_->cells = {std::make_shared<TableViewCell>(), std::make_shared<TableViewCell>()};
  table_->layoutIfNeeded();
  // One of the 44 points is left to the separator.
  EXPECT_EQ(cells_->cells[0]->contentView()->frame(), Rect(0, 0, 320, 43)) << "above the separator";

  auto grouped = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
  window_->addSubview(grouped);
  auto cells = std::make_shared<FixedCells>();
  cells->cells = {std::make_shared<TableViewCell>(), std::make_shared<TableViewCell>()};
  cells->cells[1]->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
  grouped->setDataSource(cells);
  grouped->layoutIfNeeded();
  EXPECT_EQ(cells->cells[0]->frame(), Rect(0, 10, 320, 44));
  // The cell spans the table's width and the margins show in its content: 10 off each side leaves
  // 300. The full height of 44 shows that this row has no separator.
  EXPECT_EQ(cells->cells[0]->contentView()->frame(), Rect(10, 0, 300, 44));
  // The group's area ends at 310; the margin of 10 and the 11-point indicator bring the content's
  // edge to 289.
  EXPECT_EQ(cells->cells[1]->contentView()->frame().maxX(), 310 - 10 - 11);
  // The panel is inserted at index 0, which makes it the rearmost subview.
  EXPECT_NE(std::dynamic_pointer_cast<TableGroupBackground>(cells->cells[0]->subviews().front()), nullptr);
}

}  // namespace
}  // namespace platform
