#pragma once
// Animated row and section changes of a table, run now or after a delay. The plan list inserts a
// new plan's row half a second after the editor closed, once the editor's slide is over; the
// message center deletes rows the same way.
//
// The single-row and single-section forms look at the table when they are called: an index the
// table does not have at that moment (negative ones included) asks for nothing, even when the
// table would have it by the time the delay ends. A pending change holds its wrapper, and the
// wrapper the table, until it has run.
//
// Main thread only; delayed changes run on the main run loop.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/index_path.h"

namespace platform {
class TableView;
}

class TableViewAnimationWrapper {
 public:
  static constexpr const char* kInsert = "insert";
  static constexpr const char* kDelete = "delete";
  static constexpr const char* kInsertSection = "insertSection";
  static constexpr const char* kDeleteSection = "deleteSection";

  TableViewAnimationWrapper(std::shared_ptr<platform::TableView> tableView, std::string actionType,
                            std::vector<platform::IndexPath> indexPaths, std::vector<int> sectionIndexSet);

  // Runs the change its action type names with the automatic animation; any other type does nothing.
  void doTableViewAction();

  const std::string& actionType() const { return actionType_; }

 private:
  std::shared_ptr<platform::TableView> tableView_;
  std::string actionType_;
  std::vector<platform::IndexPath> indexPaths_;
  std::vector<int> sectionIndexSet_;
};

namespace UITableView_CvnChargePlanExtension {

void insertRowsAtIndexPaths(const std::shared_ptr<platform::TableView>& tableView,
                            std::vector<platform::IndexPath> paths, double delay);
void deleteRowsAtIndexPaths(const std::shared_ptr<platform::TableView>& tableView,
                            std::vector<platform::IndexPath> paths, double delay);
void insertSections(const std::shared_ptr<platform::TableView>& tableView, std::vector<int> sections, double delay);
void deleteSections(const std::shared_ptr<platform::TableView>& tableView, std::vector<int> sections, double delay);
void insertRowAtIndexPath(const std::shared_ptr<platform::TableView>& tableView, platform::IndexPath path,
                          double delay);
void deleteRowAtIndexPath(const std::shared_ptr<platform::TableView>& tableView, platform::IndexPath path,
                          double delay);
// Only for a section the table has and a row up to (insert) or below (delete) its row count.
void insertRowAtSection(const std::shared_ptr<platform::TableView>& tableView, long long section, long long row,
                        double delay);
void deleteRowAtSection(const std::shared_ptr<platform::TableView>& tableView, long long section, long long row,
                        double delay);
// Only for a section up to the section count (insert) or below it (delete).
void insertSection(const std::shared_ptr<platform::TableView>& tableView, long long section, double delay);
void deleteSection(const std::shared_ptr<platform::TableView>& tableView, long long section, double delay);

// A delay of 0 or less runs the change at once.
void _doAnimationAction(const std::shared_ptr<platform::TableView>& tableView, std::string actionType,
                        std::vector<platform::IndexPath> paths, std::vector<int> sections, double delay);

}  // namespace UITableView_CvnChargePlanExtension
