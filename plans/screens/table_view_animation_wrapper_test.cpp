/*
 * Checks the animated table changes against a real table whose data source can be altered
 * separately. The table keeps the counts it last loaded, so a test first edits the rows, then asks
 * for the matching change, and reads from the table whether it took place. Delays are played
 * through by advancing the main run loop.
 */
#include "plans/screens/table_view_animation_wrapper.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"

namespace {

namespace ext = UITableView_CvnChargePlanExtension;

// Sections with row counts the test changes behind the table's back.
class CountedRows : public platform::TableViewDataSource {
 public:
  int numberOfSectionsInTableView(platform::TableView&) override { return static_cast<int>(rows.size()); }
  int numberOfRowsInSection(platform::TableView&, int section) override { return rows[section]; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath&) override {
    return std::make_shared<platform::TableViewCell>();
  }
  // One section of two rows, which is what the table knows after SetUp.
  std::vector<int> rows{2};
};

class TableViewAnimationWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table->setDataSource(rows);
    // Makes the table take in the starting counts; later edits to rows reach it only through the
    // changes under test.
    table->reloadData();
  }
  std::shared_ptr<CountedRows> rows = std::make_shared<CountedRows>();
  std::shared_ptr<platform::TableView> table = std::make_shared<platform::TableView>(platform::Rect(0, 0, 320, 400));
};

TEST_F(TableViewAnimationWrapperTest, ADelayedInsertRunsAfterItsDelayAndHoldsTheTable) {
  // The data source must already report the new count when the insert runs. Row 2 equals the
  // table's present count, so it is a valid append.
  rows->rows = {3};
  ext::insertRowAtSection(table, 0, 2, 0.5);
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);

  rows->rows = {4};
  ext::insertRowAtSection(table, 0, 3, 0.5);
  std::weak_ptr<platform::TableView> weak = table;
  // Drops the test's own reference, leaving the queued change to hold the table.
  table.reset();
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_FALSE(weak.expired()) << "the pending change keeps the table";
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_TRUE(weak.expired()) << "and lets it go once it has run";
}

TEST_F(TableViewAnimationWrapperTest, IndexesTheTableLacksWhenAskedAskForNothing) {
  // A section added to the data source before the delay ends is still not the table's at the call.
  rows->rows = {2, 1};
  // The table still has one section, so section 1 is refused at the call. The delay shows that
  // nothing was queued either, since the run loop is later advanced past it.
  ext::insertRowAtSection(table, 1, 0, 0.5);
  struct Case {
    const char* what;
    std::function<void()> ask;
  } cases[] = {
      {"insert past the row count", [&] { ext::insertRowAtSection(table, 0, 3, 0); }},
      {"negative row", [&] { ext::insertRowAtSection(table, 0, -1, 0); }},
      {"delete at the row count", [&] { ext::deleteRowAtSection(table, 0, 2, 0); }},
      {"delete a missing section", [&] { ext::deleteSection(table, 1, 0); }},
      {"insert a section past the end", [&] { ext::insertSection(table, 2, 0); }},
      {"negative section", [&] { ext::deleteRowAtSection(table, -1, 0, 0); }},
      {"an unknown action",
       [&] {
         // The indexes exist in the table, so the unmatched name is the only thing that stops this
         // one.
         ext::_doAnimationAction(table, "move", {{0, 0}}, {0}, 0);
       }},
  };
  for (const Case& c : cases) c.ask();
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);

  // The data source has listed two sections since the start of this test, so the count agrees once
  // the insert has run.
  ext::insertSection(table, 1, 0);
  EXPECT_EQ(table->numberOfSections(), 2) << "a section at the end is allowed";
  // Lowered before the delete, for the same reason. Row 1 is the last one a two-row section can
  // lose.
  rows->rows = {1, 1};
  ext::deleteRowAtSection(table, 0, 1, 0);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

}  // namespace
