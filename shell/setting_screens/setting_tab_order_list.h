#pragma once
// The settings page's tab-order editing mode: one section listing the pages of the tab bar, each
// with its tab item's selected picture and title, in a table put into editing so that rows can be
// dragged. The first page keeps its place: its row shows the lock picture and cannot move, and a
// row dropped on the first place lands on the second. The first four places (those the tab bar
// shows) stand apart from the rest by their background. A move reorders the pages and reloads the
// table. Main thread only.

#include <memory>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class SettingTabOrderList : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  static constexpr int kShownPlaces = 4;
  static constexpr double kHeaderHeight = 1;

  explicit SettingTabOrderList(std::vector<std::shared_ptr<platform::ViewController>> controllers)
      : controllers_(std::move(controllers)) {}

  // Shows the pages in the table and puts it into editing.
  void attach(platform::TableView& table, std::shared_ptr<SettingTabOrderList> self);

  const std::vector<std::shared_ptr<platform::ViewController>>& controllers() const { return controllers_; }

  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(controllers_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  bool canMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override { return path.row > 0; }
  void moveRowAtIndexPath(platform::TableView& table, const platform::IndexPath& from, const platform::IndexPath& to) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
  platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
    return platform::TableViewCellEditingStyle::None;
  }

 private:
  std::vector<std::shared_ptr<platform::ViewController>> controllers_;
};
