/*
 * Turns requests to insert or delete table rows and sections into wrapper objects that run at once
 * or later. The forms taking a single row or section number check it against the table, then pass
 * through the list forms to _doAnimationAction, which builds the wrapper and either runs it or
 * queues it on the run loop. The list forms make no range check, so their callers must pass
 * indexes the table can accept when the change runs.
 */
#include "plans/screens/table_view_animation_wrapper.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/table_view.h"

using platform::IndexPath;
using platform::TableView;
using platform::TableViewRowAnimation;

TableViewAnimationWrapper::TableViewAnimationWrapper(std::shared_ptr<TableView> tableView, std::string actionType,
                                                     std::vector<IndexPath> indexPaths,
                                                     std::vector<int> sectionIndexSet)
    : tableView_(std::move(tableView)),
      actionType_(std::move(actionType)),
      indexPaths_(std::move(indexPaths)),
      sectionIndexSet_(std::move(sectionIndexSet)) {}

// The type is compared by its text and the four names differ, so at most one branch runs. Only the
// index list belonging to that branch is read; the other is left empty by the functions below.
void TableViewAnimationWrapper::doTableViewAction() {
  // The list forms do not test for a null table, so it is caught here.
  if (!tableView_) return;
  constexpr TableViewRowAnimation kAnimation = TableViewRowAnimation::Automatic;
  if (actionType_ == kInsert) tableView_->insertRowsAtIndexPaths(indexPaths_, kAnimation);
  if (actionType_ == kDelete) tableView_->deleteRowsAtIndexPaths(indexPaths_, kAnimation);
  if (actionType_ == kInsertSection) tableView_->insertSections(sectionIndexSet_, kAnimation);
  if (actionType_ == kDeleteSection) tableView_->deleteSections(sectionIndexSet_, kAnimation);
}

namespace UITableView_CvnChargePlanExtension {

void _doAnimationAction(const std::shared_ptr<TableView>& tableView, std::string actionType,
                        std::vector<IndexPath> paths, std::vector<int> sections, double delay) {
  auto wrapper = std::make_shared<TableViewAnimationWrapper>(tableView, std::move(actionType), std::move(paths),
                                                             std::move(sections));
  // Bypasses the run loop, so the table has already changed when the call returns.
  if (delay <= 0) {
    wrapper->doTableViewAction();
    return;
  }
  // The raw pointer owns nothing. The copy of the shared pointer in the lambda is what keeps the
  // wrapper alive after this function returns; without it the delayed call would use a destroyed
  // object.
  platform::performAfterDelay(wrapper.get(), "doTableViewAction", {}, delay,
                              [wrapper] { wrapper->doTableViewAction(); });
}

void insertRowsAtIndexPaths(const std::shared_ptr<TableView>& tableView, std::vector<IndexPath> paths, double delay) {
  _doAnimationAction(tableView, TableViewAnimationWrapper::kInsert, std::move(paths), {}, delay);
}

void deleteRowsAtIndexPaths(const std::shared_ptr<TableView>& tableView, std::vector<IndexPath> paths, double delay) {
  _doAnimationAction(tableView, TableViewAnimationWrapper::kDelete, std::move(paths), {}, delay);
}

void insertSections(const std::shared_ptr<TableView>& tableView, std::vector<int> sections, double delay) {
  _doAnimationAction(tableView, TableViewAnimationWrapper::kInsertSection, {}, std::move(sections), delay);
}

void deleteSections(const std::shared_ptr<TableView>& tableView, std::vector<int> sections, double delay) {
  _doAnimationAction(tableView, TableViewAnimationWrapper::kDeleteSection, {}, std::move(sections), delay);
}

void insertRowAtIndexPath(const std::shared_ptr<TableView>& tableView, IndexPath path, double delay) {
  insertRowsAtIndexPaths(tableView, {path}, delay);
}

void deleteRowAtIndexPath(const std::shared_ptr<TableView>& tableView, IndexPath path, double delay) {
  deleteRowsAtIndexPaths(tableView, {path}, delay);
}

// With 2 rows, row 2 is accepted and appends, while row 3 is ignored.
void insertRowAtSection(const std::shared_ptr<TableView>& tableView, long long section, long long row, double delay) {
  // The null test comes first because the later ones use the table, and the section must be known
  // to exist before its rows are counted. Checking in long long, before the casts, keeps a huge
  // value from wrapping into a valid int.
  if (!tableView || section < 0 || row < 0 || section >= tableView->numberOfSections()) return;
  if (row > tableView->numberOfRowsInSection(static_cast<int>(section))) return;
  insertRowAtIndexPath(tableView, IndexPath::forRow(static_cast<int>(row), static_cast<int>(section)), delay);
}

void deleteRowAtSection(const std::shared_ptr<TableView>& tableView, long long section, long long row, double delay) {
  if (!tableView || section < 0 || row < 0 || section >= tableView->numberOfSections()) return;
  // Stricter than the insert: with 2 rows only 0 and 1 can be deleted.
  if (row >= tableView->numberOfRowsInSection(static_cast<int>(section))) return;
  deleteRowAtIndexPath(tableView, IndexPath::forRow(static_cast<int>(row), static_cast<int>(section)), delay);
}

void insertSection(const std::shared_ptr<TableView>& tableView, long long section, double delay) {
  // A section equal to the count is allowed and appends.
  if (!tableView || section < 0 || section > tableView->numberOfSections()) return;
  insertSections(tableView, {static_cast<int>(section)}, delay);
}

void deleteSection(const std::shared_ptr<TableView>& tableView, long long section, double delay) {
  // For a table without sections the bound is -1, so no section number passes.
  if (!tableView || section < 0 || section > tableView->numberOfSections() - 1) return;
  deleteSections(tableView, {static_cast<int>(section)}, delay);
}

}  // namespace UITableView_CvnChargePlanExtension
