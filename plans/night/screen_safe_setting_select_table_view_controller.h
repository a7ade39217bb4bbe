#pragma once
// The choice list: keyed choices with a title and an optional image, single-select (each tap is
// reported at once, and the marked key again with the save flag when the list leaves the screen)
// or multi-select (the selected keys, in the order they were added, when it leaves). It serves the
// night screen's colour-theme list, the weather's temperature unit and the old alarm clock's
// repeat days and sound. Main thread only; the delegate is held weakly.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ScreenSafeSettingSelectTableViewController;

class ScreenSafeSettingSelectTableViewControllerDelegate {
 public:
  virtual ~ScreenSafeSettingSelectTableViewControllerDelegate() = default;
  // The back button: the delegate decides how the list closes.
  virtual void userCancel() = 0;
  // Single-select.
  virtual void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& /*list*/,
                                              const std::string& /*key*/, bool /*isSave*/) {}
  // Multi-select, when the list leaves.
  virtual void tableControllerUserSelectedKeys(ScreenSafeSettingSelectTableViewController& /*list*/,
                                               const std::vector<std::string>& /*keys*/) {}
};

struct ScreenSafeChoice {
  std::string key;
  std::string title;
  std::optional<std::string> image;
};

class ScreenSafeSettingSelectTableViewController : public platform::ViewController,
                                                   public platform::TableViewDataSource,
                                                   public platform::TableViewDelegate {
 public:
  // The colour-theme list: the seven themes with their swatches, the current one selected.
  static std::shared_ptr<ScreenSafeSettingSelectTableViewController> getDefaultScreenSafeSettingSelectTableViewController();

  void setDelegate(std::weak_ptr<ScreenSafeSettingSelectTableViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void setBIsSingSelected(bool single) { bIsSingSelected_ = single; }
  void setStrTag(std::string tag) { strTag_ = std::move(tag); }
  const std::string& strTag() const { return strTag_; }
  void setdataSourceArray(std::vector<ScreenSafeChoice> choices, std::vector<std::string> selectedKeys);
  // The choices with one key kept aside; the key marks no row (the selected keys stay as they are).
  void setdataSourceArrayAndSelectedKey(std::vector<ScreenSafeChoice> choices, std::string key);
  const std::string& iCurrentSelectedKey() const { return iCurrentSelectedKey_; }
  const std::vector<std::string>& selectedKeys() const { return arrSelectedKey_; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 44; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  platform::TableView& tableView() const { return *tableView_; }
  std::optional<int> markedRow() const { return oldIndex_; }

 private:
  bool isSelected(const std::string& key) const;

  std::shared_ptr<platform::TableView> tableView_;
  std::weak_ptr<ScreenSafeSettingSelectTableViewControllerDelegate> delegate_;
  std::vector<ScreenSafeChoice> dataSourceArray_;
  std::string iCurrentSelectedKey_;
  std::vector<std::string> arrSelectedKey_;
  std::optional<int> oldIndex_;
  bool bIsSingSelected_ = false;
  std::string strTag_;
};
