/*
 * Drives a table through its public calls and simulated touches, then checks the cells, rects and
 * callbacks that result. One model object acts as both data source and delegate: it owns the row
 * names, makes or dequeues cells, and records what the table tells it as strings, so tests can
 * compare both content and order. The fixture starts with twenty rows in a window. A test that
 * changes the model must then reload the table or declare a matching update, because the table
 * compares its counts with the model's. Time moves when a test advances the run loop, so a state
 * in the middle of an animation can be checked as well as its end.
 */
#include "platform/ui/table_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_parts.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Section comes before row, as in IndexPath{0, 2}, which gives "0.2". IndexPath::forRow takes them
// the other way round: the same row is forRow(2, 0).
std::string text(const IndexPath& p) { return std::to_string(p.section) + "." + std::to_string(p.row); }

// Counts reuses in a counter that belongs to the model, held by reference, so the counter must
// still exist whenever the table prepares such a cell for reuse.
class CountingCell : public TableViewCell {
 public:
  CountingCell(int& reuses) : TableViewCell(TableViewCellStyle::Default, "row"), reuses_(reuses) {}
  void prepareForReuse() override {
    // The override replaces the base method, so without this call the cell would miss its ordinary
    // reset.
    TableViewCell::prepareForReuse();
    ++reuses_;
  }

 private:
  int& reuses_;
};

// Rows named by their place when made; sections of any size, titles, heights, editing.
class Model : public TableViewDataSource, public TableViewDelegate {
 public:
  // Row names by section; the outer size is the number of sections. The table is not told of
  // changes here, so a test must follow them with a reload or an update.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> headers;
  std::vector<std::string> footers;
  // While this is unset, rows get the automatic height, which the tests expect to be 44.
  std::function<double(const IndexPath&)> height;
  // Answers for willSelectRowAtIndexPath. Unset, it lets the tapped row be selected; returning
  // nullopt refuses the selection.
  std::function<std::optional<IndexPath>(const IndexPath&)> redirect;
  bool editable = false;
  bool movable = false;
  TableViewCellEditingStyle editingStyle = TableViewCellEditingStyle::Delete;
  // Cells constructed, as opposed to reuses, which counts cells prepared for another use. The two
  // together show whether scrolling recycles cells.
  int made = 0;
  int reuses = 0;
  // Callbacks in the order they arrived, such as "select 0.2". Tests clear the list to look at one
  // step alone.
  std::vector<std::string> calls;

  // fill({3, 0, 2}) gives 0.0, 0.1, 0.2, then an empty section, then 2.0, 2.1. The names do not
  // change when rows move later, so a test can tell from a cell's text which row it came from.
  void fill(std::vector<int> counts) {
    rows.clear();
    for (std::size_t s = 0; s < counts.size(); ++s) {
      rows.emplace_back();
      for (int r = 0; r < counts[s]; ++r) rows.back().push_back(text({static_cast<int>(s), r}));
    }
  }

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(rows[static_cast<std::size_t>(s)].size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    // A cell is made only when the queue has none, which keeps made equal to the number of cells
    // that exist beyond reuse.
    std::shared_ptr<TableViewCell> cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = std::make_shared<CountingCell>(reuses);
      ++made;
    }
    // Set for new and reused cells alike, since a dequeued cell was last filled for another row.
    cell->textLabel()->setText(rows[static_cast<std::size_t>(p.section)][static_cast<std::size_t>(p.row)]);
    return cell;
  }
  // Sections past the end of the list are allowed, so a test may give fewer titles than sections,
  // or none.
  std::string titleForHeaderInSection(TableView&, int s) override { return s < static_cast<int>(headers.size()) ? headers[static_cast<std::size_t>(s)] : ""; }
  std::string titleForFooterInSection(TableView&, int s) override { return s < static_cast<int>(footers.size()) ? footers[static_cast<std::size_t>(s)] : ""; }
  bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
  bool canMoveRowAtIndexPath(TableView&, const IndexPath&) override { return movable; }
  // The row leaves the model before the table hears of it, because the table checks its new row
  // count against the data source. An insert is only recorded and adds no row.
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& p) override {
    calls.push_back((style == TableViewCellEditingStyle::Delete ? "commit delete " : "commit insert ") + text(p));
    if (style != TableViewCellEditingStyle::Delete) return;
    auto& section = rows[static_cast<std::size_t>(p.section)];
    section.erase(section.begin() + p.row);
    table.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
  }
  // The target row counts in the list after the removal. Moving 0.1 to row 3 of six first leaves
  // 0.0, 0.2, 0.3, 0.4, 0.5, and inserting at 3 then gives 0.0, 0.2, 0.3, 0.1, 0.4, 0.5.
  void moveRowAtIndexPath(TableView&, const IndexPath& from, const IndexPath& to) override {
    calls.push_back("move " + text(from) + " to " + text(to));
    // Copied before the erase, which destroys the original string. Source and target may be the
    // same section; both references stay good because the outer vector does not change.
    std::string moved = rows[static_cast<std::size_t>(from.section)][static_cast<std::size_t>(from.row)];
    auto& source = rows[static_cast<std::size_t>(from.section)];
    source.erase(source.begin() + from.row);
    auto& target = rows[static_cast<std::size_t>(to.section)];
    target.insert(target.begin() + to.row, moved);
  }

  double heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    return height ? height(p) : kTableViewAutomaticDimension;
  }
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    return redirect ? redirect(p) : p;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { calls.push_back("select " + text(p)); }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { calls.push_back("deselect " + text(p)); }
  TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) override { return editingStyle; }
  void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
    calls.push_back("accessory " + text(p));
  }
};

// Looks at direct subviews only, not deeper, and returns the first match in subview order, or null
// if there is none.
template <class T>
std::shared_ptr<T> findSubview(View& view) {
  for (const std::shared_ptr<View>& subview : view.subviews()) {
    if (auto found = std::dynamic_pointer_cast<T>(subview)) return found;
  }
  return nullptr;
}

// Reads the text from the cells and not from the model, so a comparison shows what the table
// really displays.
std::vector<std::string> texts(TableView& table) {
  std::vector<std::string> found;
  for (const auto& cell : table.visibleCells()) found.push_back(cell->textLabel()->text());
  return found;
}

// The fixture holds the window, table and model for the length of a test, and the same model is
// set as data source and delegate.
class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(table_);
    // Twenty rows of 44 make 880 points in a 480-point table, so there is room to scroll. The rows
    // exist before the data source is set.
    model_->fill({20});
    table_->setDataSource(model_);
    table_->setDelegate(model_);
  }

  // Sends one phase of a touch. The dispatcher is shared by the whole process, so a test that
  // sends Began must also send Ended, or the touch would outlive it.
  static void finger(Point at, TouchPhase phase) { TouchDispatcher::shared().touch(at, phase); }
  // The centre of the view in window coordinates, which is what a null target view means. The
  // window lies at the origin, so the point can go straight to finger().
  Point onScreen(View& view) const { return view.convertPointToView(view.bounds().center(), nullptr); }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<TableView> table_ = std::make_shared<TableView>(Rect(0, 0, 320, 480));
  std::shared_ptr<Model> model_ = std::make_shared<Model>();
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndCellsAreReusedThroughAThousandRows) {
  model_->fill({1000});
  table_->reloadData();
  EXPECT_EQ(table_->contentSize(), (Size{320, 44000}));
  // Row 10 begins at 440 and is cut off by the lower edge at 480, but still counts as visible: 480
  // / 44 is about 10.9, so eleven rows show.
  std::vector<IndexPath> first = table_->indexPathsForVisibleRows();
  ASSERT_EQ(first.size(), 11u);  // 480 / 44
  EXPECT_EQ(first.front(), IndexPath::forRow(0, 0));
  EXPECT_EQ(first.back(), IndexPath::forRow(10, 0));

  // A step of 37 is shorter than a row, so no row is skipped, and the rows are cut at changing
  // places. The last step, 43512, reaches down to 43992 and so shows row 999, which begins at
  // 43956.
  for (double y = 0; y <= 44000 - 480; y += 37) {
    table_->setContentOffset({0, y});
    std::vector<std::string> shown = texts(*table_);
    ASSERT_FALSE(shown.empty());
    // The first visible row is the offset divided by 44, rounded down: at 74 that is row 1, which
    // spans 44 to 88.
    ASSERT_EQ(shown.front(), "0." + std::to_string(static_cast<int>(y / 44))) << "each cell shows its own row";
    // Twelve is the most that 480 points can touch: at offset 37 the view ends at 517, which takes
    // in rows 0 to 11.
    ASSERT_LE(table_->subviews().size(), 12u) << "no cells kept for rows out of view";
  }
  EXPECT_LE(model_->made, 12) << "cells were made for the first screen only";
  // With at most 12 cells made for 1000 rows, some 988 rows must have been served by reuse.
  EXPECT_GT(model_->reuses, 900);
  EXPECT_EQ(table_->indexPathsForVisibleRows().back(), IndexPath::forRow(999, 0));
}

TEST_F(TableViewTest, HeightsFromTheDelegatePlaceRowsSectionsAndTheTablesOwnViews) {
  model_->fill({3, 0, 2});
  model_->headers = {"First", "", "Third"};
  model_->footers = {"", "", "End"};
  // Section 0 gets 20, 21 and 22, which add up to 63. Section 2 asks for the automatic height, so
  // both kinds are mixed in one table.
  model_->height = [](const IndexPath& p) { return p.section == 2 ? kTableViewAutomaticDimension : 20.0 + p.row; };
  table_->setTableHeaderView(std::make_shared<View>(Rect(0, 0, 100, 50)));
  table_->setTableFooterView(std::make_shared<View>(Rect(0, 0, 100, 30)));
  table_->reloadData();
  // 50 header; section 0: 22 header, rows 20, 21, 22; section 1: nothing; section 2: 22 header,
  // rows 44, 44, 22 footer; 30 footer.
  EXPECT_EQ(table_->contentSize().height, 50 + 22 + 63 + 22 + 88 + 22 + 30);
  EXPECT_EQ(table_->rectForRowAtIndexPath({0, 1}), Rect(0, 50 + 22 + 20, 320, 21));
  EXPECT_EQ(table_->rectForRowAtIndexPath({2, 1}), Rect(0, 50 + 22 + 63 + 22 + 44, 320, 44));
  // 135 is 50 + 22 + 63, since the empty section 1 takes no room. The height, 132, covers the
  // section's header, its two rows and its footer.
  EXPECT_EQ(table_->rectForSection(2), Rect(0, 135, 320, 132));
  EXPECT_EQ(table_->rectForHeaderInSection(1).height(), 0);
  EXPECT_EQ(table_->rectForFooterInSection(2), Rect(0, 245, 320, 22));
  // A row that does not exist gives the null rect, which differs from a rect of zero height such
  // as section 1's header.
  EXPECT_TRUE(table_->rectForRowAtIndexPath({1, 0}).isNull());
  // Layout stretches the two views from their own 100 points to the table's width and keeps their
  // heights. The footer starts at 267, the full 297 less its 30.
  table_->layoutIfNeeded();
  EXPECT_EQ(table_->tableHeaderView()->frame(), Rect(0, 0, 320, 50));
  EXPECT_EQ(table_->tableFooterView()->frame(), Rect(0, 267, 320, 30));

  struct Probe {
    double y;
    std::optional<IndexPath> row;
  };
  // A row owns its top edge but not its bottom one: row 0.0 spans 72 to 92, so 91.9 is inside it
  // and 92 is already row 0.1. Points in the table's header view, a section header or footer, or
  // below the content belong to no row.
  const Probe probes[] = {{10, std::nullopt}, {72, IndexPath{0, 0}}, {91.9, IndexPath{0, 0}}, {92, IndexPath{0, 1}},
                          {140, std::nullopt}, {160, IndexPath{2, 0}}, {250, std::nullopt}, {1000, std::nullopt}};
  for (const Probe& p : probes) EXPECT_EQ(table_->indexPathForRowAtPoint({100, p.y}), p.row) << p.y;
}

TEST_F(TableViewTest, SectionTitlesShowInHeadersThatStayOnTopInAPlainTable) {
  model_->fill({10, 10});
  model_->headers = {"Running", "Installed"};
  table_->reloadData();
  // Pairs each title with its y in content coordinates, in subview order. The layout pass comes
  // first because a new offset moves the headers only when the table is laid out.
  auto headerTitles = [&] {
    std::vector<std::pair<std::string, double>> found;
    table_->layoutIfNeeded();
    for (const auto& v : table_->subviews()) {
      if (auto title = std::dynamic_pointer_cast<TableSectionTitleView>(v)) found.emplace_back(title->title(), v->frame().minY());
    }
    return found;
  };
  using Titles = std::vector<std::pair<std::string, double>>;
  EXPECT_EQ(headerTitles(), (Titles{{"Running", 0}, {"Installed", 22 + 440}}));
  table_->setContentOffset({0, 200});
  EXPECT_EQ(headerTitles(), (Titles{{"Running", 200}, {"Installed", 462}})) << "pinned at the top";
  // Section 0 ends at 462, where the next header starts. The pinned header is 22 high and may not
  // overlap it, so it stops at 462 - 22 = 440, ten points above the visible top.
  table_->setContentOffset({0, 450});
  EXPECT_EQ(headerTitles(), (Titles{{"Running", 440}, {"Installed", 462}})) << "pushed up by the next section";
  table_->setContentOffset({0, 600});
  EXPECT_EQ(headerTitles(), (Titles{{"Installed", 600}}));

  auto grouped = std::make_shared<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
  window_->addSubview(grouped);
  grouped->setDataSource(model_);
  // Scrolled for the checks below: a pinned header would now be at 100, while a grouped one must
  // keep its place at 0.
  grouped->setContentOffset({0, 100});
  grouped->layoutIfNeeded();
  EXPECT_GT(grouped->rectForHeaderInSection(0).height(), 22) << "room for the grouped title";
  EXPECT_EQ(grouped->rectForFooterInSection(0).height(), 10) << "the gap between groups";
  auto title = findSubview<TableSectionTitleView>(*grouped);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->title(), "Running");
  EXPECT_EQ(title->frame().minY(), 0) << "grouped headers scroll away";
}

TEST_F(TableViewTest, TappingARowHighlightsThenSelectsItOnce) {
  auto cell = table_->cellForRowAtIndexPath({0, 2});
  ASSERT_NE(cell, nullptr);
  finger(onScreen(*cell), TouchPhase::Began);
  EXPECT_TRUE(cell->isHighlighted());
  EXPECT_FALSE(cell->isSelected());
  finger(onScreen(*cell), TouchPhase::Ended);
  EXPECT_FALSE(cell->isHighlighted());
  EXPECT_TRUE(cell->isSelected());
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"select 0.2"}));
  EXPECT_EQ(table_->indexPathForSelectedRow(), IndexPath::forRow(2, 0));

  TouchDispatcher::shared().tap(*table_->cellForRowAtIndexPath({0, 4}));
  // The old row is deselected before the new one is selected, and a delegate sees the two calls in
  // this order.
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"select 0.2", "deselect 0.2", "select 0.4"}));
  EXPECT_FALSE(cell->isSelected());

  // A finger that scrolls selects nothing and leaves no highlight.
  model_->calls.clear();
  auto dragged = table_->cellForRowAtIndexPath({0, 6});
  Point at = onScreen(*dragged);
  finger(at, TouchPhase::Began);
  // Forty points upward are enough to make the touch a scroll, which takes the highlight away from
  // the row.
  finger({at.x, at.y - 40}, TouchPhase::Moved);
  finger({at.x, at.y - 40}, TouchPhase::Ended);
  EXPECT_FALSE(dragged->isHighlighted());
  EXPECT_TRUE(model_->calls.empty());

  // Two ways to refuse a tap, tried one after the other. The redirect is cleared before the second
  // tap, so that only setAllowsSelection(false) can be what stops it. Row 4 stays selected through
  // both.
  model_->redirect = [](const IndexPath&) { return std::nullopt; };
  TouchDispatcher::shared().tap(*table_->cellForRowAtIndexPath({0, 8}));
  table_->setAllowsSelection(false);
  model_->redirect = nullptr;
  TouchDispatcher::shared().tap(*table_->cellForRowAtIndexPath({0, 9}));
  EXPECT_TRUE(model_->calls.empty());
  EXPECT_EQ(table_->indexPathForSelectedRow(), IndexPath::forRow(4, 0));
}

TEST_F(TableViewTest, SelectingByCodeTellsNobodyAndOutlivesScrolling) {
  model_->fill({100});
  table_->reloadData();
  // Row 50 begins at 2200, far below the first screen, so it gets a cell only because selecting it
  // also scrolls.
  table_->selectRowAtIndexPath(IndexPath{0, 50}, false, TableViewScrollPosition::Middle);
  EXPECT_TRUE(model_->calls.empty());
  auto cell = table_->cellForRowAtIndexPath({0, 50});
  ASSERT_NE(cell, nullptr) << "scrolled into view";
  EXPECT_TRUE(cell->isSelected());
  table_->setContentOffset({0, 0});
  // Called for its effect: it lays the table out at offset 0, so the cell of row 50 is given up
  // before the table scrolls back.
  table_->visibleCells();
  table_->setContentOffset({0, 2000});
  // The selection belongs to the row in the table, not to a cell, so whichever cell now serves row
  // 50 must show it.
  EXPECT_TRUE(table_->cellForRowAtIndexPath({0, 50})->isSelected()) << "a reused cell shows the selection again";
  table_->deselectRowAtIndexPath({0, 50}, true);
  EXPECT_FALSE(table_->indexPathForSelectedRow());
  EXPECT_FALSE(table_->cellForRowAtIndexPath({0, 50})->isSelected());
  EXPECT_TRUE(model_->calls.empty());
}

TEST_F(TableViewTest, ScrollToRowPutsItWhereAsked) {
  model_->fill({100});
  table_->reloadData();
  struct Case {
    double from;
    int row;
    TableViewScrollPosition position;
    double offset;
  };
  // Row n begins at 44n, so row 20 spans 880 to 924. Middle puts its centre, 902, 240 points down
  // the view, offset 662; Bottom puts its end at the lower edge, offset 444. Row 99 begins at
  // 4356, but the offset stops at 4400 - 480 = 3920.
  const Case cases[] = {
      {0, 20, TableViewScrollPosition::Top, 880},
      {0, 20, TableViewScrollPosition::Middle, 880 + 22 - 240},
      {0, 20, TableViewScrollPosition::Bottom, 880 + 44 - 480},
      {0, 5, TableViewScrollPosition::None, 0},           // already in view
      {1000, 5, TableViewScrollPosition::None, 220},      // above: to the top
      {0, 30, TableViewScrollPosition::None, 1364 - 480},  // below: to the bottom
      {0, 99, TableViewScrollPosition::Top, 4400 - 480},  // held within the content
  };
  for (const Case& c : cases) {
    // Each case sets its own starting offset, since None gives a result that depends on where the
    // table is.
    table_->setContentOffset({0, c.from});
    table_->scrollToRowAtIndexPath({0, c.row}, c.position, false);
    EXPECT_EQ(table_->contentOffset().y, c.offset) << c.row << " " << static_cast<int>(c.position);
  }
  table_->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, true);
  // The animated scroll needs the run loop to move on; 0.35 seconds is enough for it to finish.
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(table_->contentOffset().y, 0);
}

TEST_F(TableViewTest, InsertsAndDeletesInsideUpdatesChangeTheVisibleRows) {
  model_->fill({5, 3});
  table_->reloadData();
  auto staying = table_->cellForRowAtIndexPath({0, 2});
  auto deleted = table_->cellForRowAtIndexPath({0, 1});
  auto& rows = model_->rows[0];
  // The model takes its final form before the table is told: 0.1 goes, two rows come in after 0.3,
  // and the second section is dropped. At the end of the update the table compares against this
  // state.
  rows.erase(rows.begin() + 1);
  rows.insert(rows.begin() + 3, {"new A", "new B"});
  model_->rows.erase(model_->rows.begin() + 1);
  table_->beginUpdates();
  // Deletes name rows by their place before the update, inserts by their place after it. So the
  // new rows are 3 and 4 in the final list, and 5 - 1 + 2 gives the six rows checked below.
  table_->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
  table_->insertRowsAtIndexPaths({{0, 3}, {0, 4}}, TableViewRowAnimation::Right);
  table_->deleteSections({1}, TableViewRowAnimation::Middle);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1}), deleted) << "nothing changes before the end";
  table_->endUpdates();

  EXPECT_EQ(texts(*table_), (std::vector<std::string>{"0.0", "0.2", "0.3", "new A", "new B", "0.4"}));
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1}), staying) << "a row that stays keeps its cell";
  EXPECT_EQ(table_->numberOfSections(), 1);
  EXPECT_EQ(table_->contentSize().height, 6 * 44);
  EXPECT_EQ(staying->frame().minY(), 44) << "the model is at its end at once";
  // The removed cell stays a subview while its animation runs, although the table no longer counts
  // it among the visible rows.
  EXPECT_EQ(deleted->superview(), table_) << "still fading out";
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(deleted->superview(), nullptr);
  EXPECT_EQ(table_->subviews().size(), 6u);
  // Drains the reuse queue to count it: one cell from the deleted row and three from the deleted
  // section. They arrive there only after the animation, so the two new rows could not have taken
  // them.
  std::vector<std::shared_ptr<TableViewCell>> queued;
  while (auto cell = table_->dequeueReusableCellWithIdentifier("row")) queued.push_back(cell);
  EXPECT_EQ(queued.size(), 4u) << "the deleted row and section went to the reuse queue";
  EXPECT_NE(std::find(queued.begin(), queued.end(), deleted), queued.end());

  model_->rows.insert(model_->rows.begin(), {"top"});
  table_->insertSections({0}, TableViewRowAnimation::Top);
  EXPECT_EQ(texts(*table_).front(), "top");
  // The new section 0 pushes the old one to 1. The row keeps its cell and is now found under its
  // new path.
  EXPECT_EQ(table_->cellForRowAtIndexPath({1, 1}), staying);
}

TEST_F(TableViewTest, ReloadingRowsAndSectionsAsksForNewCells) {
  model_->fill({4, 2});
  table_->reloadData();
  auto old = table_->cellForRowAtIndexPath({0, 1});
  model_->rows[0][1] = "changed";
  // Without an animation the old cell is queued at once and dequeued for the same row, which is
  // why old shows the new text.
  table_->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "changed") << "asked for again";
  EXPECT_EQ(old->textLabel()->text(), "changed") << "the same cell, reused at once without an animation";

  // The section grows from two rows to three. A section reload takes the new count from the data
  // source, so no row inserts need to be declared.
  model_->rows[1] = {"x", "y", "z"};
  table_->reloadSections({1}, TableViewRowAnimation::Fade);
  EXPECT_EQ(table_->numberOfRowsInSection(1), 3);
  EXPECT_EQ(texts(*table_), (std::vector<std::string>{"0.0", "changed", "0.2", "0.3", "x", "y", "z"}));
}

TEST_F(TableViewTest, AnUpdateTheDataSourceDisagreesWithIsLoggedAndReloads) {
  struct Case {
    const char* what;
    std::function<void(Model&, TableView&)> change;
    const char* logged;
  };
  // Each case makes the model and the declared change disagree: an insert with no new row, a
  // section deleted while the model gained one, and a row deleted that never existed.
  const Case cases[] = {
      {"row count", [](Model&, TableView& t) { t.insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade); },
       "the number of rows in section 0 after the update (3) must equal the number before it (3), plus 1 inserted"},
      {"section count", [](Model& m, TableView& t) {
         m.rows.push_back({});
         t.deleteSections({0}, TableViewRowAnimation::Fade);
       },
       "the number of sections after the update (2) must equal the number before it (1)"},
      {"missing row", [](Model& m, TableView& t) {
         m.rows[0].pop_back();
         t.deleteRowsAtIndexPaths({{0, 7}}, TableViewRowAnimation::Fade);
       },
       "deleting row 7 of section 0, which does not exist"},
  };
  for (const Case& c : cases) {
    model_->fill({3});
    table_->reloadData();
    // Made after the reload and anew in each round, so it holds only the lines that this case's
    // change logs.
    LogCapture log;
    c.change(*model_, *table_);
    EXPECT_TRUE(log.contains(c.logged)) << c.what << ": " << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_EQ(table_->numberOfSections(), static_cast<int>(model_->rows.size())) << c.what;
    // After a mismatch the table drops the declared change and shows the model as it is: three
    // rows in the first two cases, two in the last.
    EXPECT_EQ(table_->visibleCells().size(), model_->rows[0].size()) << c.what << ": what the data source has";
  }
}

// Gives no cell for its third row, or shrinks and reloads the table while asked for a cell.
class Unruly : public TableViewDataSource {
 public:
  int rows = 10;
  // Asks for a single reload in the middle of a layout. The flag is cleared before the reload,
  // which asks for cells again.
  bool reloadWhileAsked = false;
  int numberOfRowsInSection(TableView&, int) override { return rows; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    // The table shrinks to two rows while it is waiting for row 3, and the call then still returns
    // a cell for that row, which is gone by now.
    if (reloadWhileAsked && p.row == 3) {
      reloadWhileAsked = false;
      rows = 2;
      table.reloadData();
    }
    return p.row == 2 ? nullptr : std::make_shared<TableViewCell>();
  }
};

TEST_F(TableViewTest, ADataSourceThatMisbehavesIsLoggedAndSurvived) {
  auto unruly = std::make_shared<Unruly>();
  table_->setDataSource(unruly);
  LogCapture log;
  EXPECT_EQ(table_->visibleCells().size(), 10u);
  EXPECT_TRUE(log.contains("gave no cell for row 2 of section 0; an empty cell stands in"));

  unruly->reloadWhileAsked = true;
  table_->reloadData();
  EXPECT_EQ(table_->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
  // Two subviews mean that none of the cells from the interrupted layout were left behind in the
  // table.
  EXPECT_EQ(table_->subviews().size(), 2u);
}

TEST_F(TableViewTest, ASwipeShowsTheDeleteButtonAndItsTapCommits) {
  auto cell = table_->cellForRowAtIndexPath({0, 2});
  Point at = onScreen(*cell);
  // Fifty points to the left and three down, in two steps, at the height of row 0.2. The small
  // drift downward must not turn the swipe into a scroll.
  auto swipe = [&] {
    finger({250, at.y}, TouchPhase::Began);
    finger({230, at.y + 2}, TouchPhase::Moved);
    finger({200, at.y + 3}, TouchPhase::Ended);
  };
  swipe();
  EXPECT_FALSE(cell->showingDeleteConfirmation()) << "rows the data source cannot edit";
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"select 0.2"})) << "a sideways tap still selects";
  model_->calls.clear();

  model_->editable = true;
  swipe();
  ASSERT_TRUE(cell->showingDeleteConfirmation());
  // Showing the button counts as editing, although setEditing was never called; hiding it ends
  // that state again.
  EXPECT_TRUE(table_->isEditing());
  EXPECT_FALSE(cell->isHighlighted());
  // A tap elsewhere only hides it.
  TouchDispatcher::shared().tap(*table_->cellForRowAtIndexPath({0, 5}));
  EXPECT_FALSE(cell->showingDeleteConfirmation());
  EXPECT_FALSE(table_->isEditing());
  // The tap that hides the button is used up by doing so and does not select row 0.5.
  EXPECT_TRUE(model_->calls.empty());

  swipe();
  auto button = findSubview<TableDeleteButton>(*cell);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->title(), "Delete");
  EXPECT_GT(button->frame().minX(), 200) << "at the right end of the row";
  RunLoop::main().advanceBy(0.35);  // the row has made room for the button
  // The tap returns the view it hit, which shows that nothing covers the button. The tap runs the
  // whole chain: the table commits, the model erases the row and tells the table, and row 0.3
  // moves up.
  EXPECT_EQ(TouchDispatcher::shared().tap(*button), button);
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"commit delete 0.2"}));
  EXPECT_EQ(table_->numberOfRowsInSection(0), 19);
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "0.3");
  EXPECT_FALSE(table_->isEditing());
}

// A table whose delegate names no title of its own shows the system's, in the person's language.
TEST_F(TableViewTest, TheSwipedRowsOwnDeleteTitleIsInThePersonsLanguage) {
  model_->editable = true;
  auto cell = table_->cellForRowAtIndexPath({0, 2});
  const Point at = onScreen(*cell);
  for (const auto& [language, title] : {std::pair{"zh-Hans", "删除"}, std::pair{"ja", "削除"}, std::pair{"en", "Delete"}}) {
    // The language is set and the cached strings are dropped before the swipe, because the button
    // takes its title when it appears.
    Languages::setPreferred({language});
    dropLocalizedStringCache();
    finger({250, at.y}, TouchPhase::Began);
    finger({230, at.y + 2}, TouchPhase::Moved);
    finger({200, at.y + 3}, TouchPhase::Ended);
    auto button = findSubview<TableDeleteButton>(*cell);
    ASSERT_NE(button, nullptr) << language;
    EXPECT_EQ(button->title(), title) << language;
    TouchDispatcher::shared().tap(*table_->cellForRowAtIndexPath({0, 5}));  // hides it again
    ASSERT_FALSE(cell->showingDeleteConfirmation()) << language;
  }
  // The language and the string cache are shared by the process, so English is put back for tests
  // that expect "Delete".
  Languages::setPreferred({"en"});
  dropLocalizedStringCache();
}

TEST_F(TableViewTest, EditingModeShowsControlsAndDragsRowsByTheirGrips) {
  model_->fill({6});
  model_->editable = true;
  model_->movable = true;
  table_->reloadData();
  table_->setEditing(true, true);
  EXPECT_TRUE(table_->isEditing());
  auto cell = table_->cellForRowAtIndexPath({0, 1});
  EXPECT_TRUE(cell->isEditing());
  EXPECT_EQ(cell->contentView()->frame().minX(), 32) << "moved aside for the editing control";
  auto grip = findSubview<TableReorderControl>(*cell);
  ASSERT_NE(grip, nullptr);

  // The point is taken once, before the drag. From row 1 at centre 66, a move of 88 is two rows
  // and ends at 154, the centre of row 3. The model hears of one move when the finger lifts, not
  // of each step.
  Point at = onScreen(*grip);
  finger(at, TouchPhase::Began);
  finger({at.x, at.y + 50}, TouchPhase::Moved);
  finger({at.x, at.y + 88}, TouchPhase::Moved);
  finger({at.x, at.y + 88}, TouchPhase::Ended);
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"move 0.1 to 0.3"}));
  EXPECT_EQ(table_->contentOffset().y, 0) << "the table did not scroll";
  EXPECT_EQ(texts(*table_), (std::vector<std::string>{"0.0", "0.2", "0.3", "0.1", "0.4", "0.5"}));
  EXPECT_EQ(table_->cellForRowAtIndexPath({0, 3}), cell);
  RunLoop::main().advanceBy(0.35);
  EXPECT_EQ(cell->frame(), table_->rectForRowAtIndexPath({0, 3}));

  // Two crossing moves in one update. The first path is the place before the update and the second
  // the place after it, so the moves do not disturb each other, and only the first and last rows
  // change places.
  std::swap(model_->rows[0][0], model_->rows[0][5]);
  table_->beginUpdates();
  table_->moveRowAtIndexPath({0, 0}, {0, 5});
  table_->moveRowAtIndexPath({0, 5}, {0, 0});
  table_->endUpdates();
  EXPECT_EQ(texts(*table_), (std::vector<std::string>{"0.5", "0.2", "0.3", "0.1", "0.4", "0.0"}));

  model_->editingStyle = TableViewCellEditingStyle::Insert;
  // Editing is switched off and on again so that the controls are made anew with the Insert style.
  table_->setEditing(false);
  table_->setEditing(true);
  auto plus = findSubview<TableEditingControl>(*table_->cellForRowAtIndexPath({0, 4}));
  ASSERT_NE(plus, nullptr);
  TouchDispatcher::shared().tap(*plus);
  // Unlike a delete, an insert commits on the first tap, with no confirming button. Only the last
  // entry is compared because the list still holds the earlier move.
  EXPECT_EQ(model_->calls.back(), "commit insert 0.4");
  table_->setEditing(false);
  EXPECT_FALSE(cell->isEditing());
  EXPECT_EQ(findSubview<TableReorderControl>(*cell), nullptr);
}

}  // namespace
}  // namespace platform
