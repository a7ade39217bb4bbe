#pragma once
// The lock-time picker: after how long the night screen lets the device lock, 1 minute, 5 minutes
// or never, stored at once under "General.lockScreenTime" (1, 5, −1) when a new row is tapped. It
// stays open after a choice; its opener hears of it and reloads. Main thread only; the delegate is
// held weakly.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ScreenSafeLockTimeViewControllerDelegate {
 public:
  virtual ~ScreenSafeLockTimeViewControllerDelegate() = default;
  virtual void userCancelSelectedLockTime() = 0;
  virtual void userSelectedLockTime() = 0;
};

class ScreenSafeLockTimeViewController : public platform::ViewController,
                                         public platform::TableViewDataSource,
                                         public platform::TableViewDelegate {
 public:
  static constexpr int kLockTimeOptions[] = {1, 5, -1};

  void setDelegate(std::weak_ptr<ScreenSafeLockTimeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override;

  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 44; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  platform::TableView& tableView() const { return *tableView_; }
  std::optional<int> markedRow() const { return iLockTimeChargingIndex_; }

 private:
  std::shared_ptr<platform::View> footer() const;
  void saveLockTime();

  std::shared_ptr<platform::TableView> tableView_;
  std::weak_ptr<ScreenSafeLockTimeViewControllerDelegate> delegate_;
  std::int64_t iLockTimeCharging_ = 1;
  std::optional<int> iLockTimeChargingIndex_;
};
