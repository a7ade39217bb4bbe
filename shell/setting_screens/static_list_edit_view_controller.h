#pragma once
// The editor of the usable-time list: which activities the list shows (a check per row) and in
// which order (the order button switches the table into reordering). The items are the usable-time
// list's own ({"Id", "Name", "Image", "Visible"}); they are written back each time the screen is
// about to disappear, also when another screen is pushed over it. Main thread only.

#include <memory>

#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class Button;
}

class StaticListEditViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 44;

  static std::shared_ptr<StaticListEditViewController> create();

  const platform::Array& arraySetting() const { return arraySetting_; }
  void setArraySetting(platform::Array items) { arraySetting_ = std::move(items); }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::Button>& orderButton() const { return orderButton_; }

  void toggleMove();
  void backButtonDidClicked();

  int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(arraySetting_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  bool canMoveRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
  void moveRowAtIndexPath(platform::TableView&, const platform::IndexPath& from,
                          const platform::IndexPath& to) override;
  platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(platform::TableView&,
                                                                    const platform::IndexPath&) override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

 private:
  void makeOrderButton();
  void styleOrderButton(bool editing);

  platform::Array arraySetting_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::Button> orderButton_;
};
