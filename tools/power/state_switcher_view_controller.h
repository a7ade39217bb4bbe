#pragma once
// The power-mode screen: a title row with the total battery time that switching settings off
// gains, and one row per costly setting (Wi-Fi, cellular data, location, brightness, Bluetooth)
// showing whether it is on and the time it gains or has gained. It only reads the states; a tap on
// a row or its help button opens the setting's instructions in a row under it, with the rest of the
// screen dimmed. Reading happens when the view loads and on every "cp.ct" (the application coming
// back to work). Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "tools/power/state_switcher_cell.h"
#include "tools/power/switcher_modal.h"

namespace platform {
class Control;
class ImageView;
struct Notification;
}  // namespace platform

class StateSwitcherViewController;

class StateSwitcherViewControllerDelegate {
 public:
  virtual ~StateSwitcherViewControllerDelegate() = default;
  // The record holds "switcher" (the type) and "change" (the new state).
  virtual void stateSwitcherViewControllerDidChangeState(StateSwitcherViewController&, const platform::Value&) {}
  virtual void willShowStateSwitcherHelperCell(StateSwitcherViewController&) {}
};

class StateSwitcherViewController : public platform::ViewController,
                                    public StateSwitcherDataDelegate,
                                    public StateSwitcherCellDelegate,
                                    public BatteryChargingObserver,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
 public:
  static constexpr double kHelpAnimationSeconds = 0.3;
  static constexpr int kHelpViewTag = 1000;

  StateSwitcherViewController();
  ~StateSwitcherViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;

  void updateDataStatus();
  void refreshWithEnterBackground() { updateDataStatus(); }
  void stateSwitcherDataDidChangeModalValue(StateSwitcherData& row) override;
  void stateSwitcherCellButtonDidPressed(StateSwitcherCell& cell, platform::Button& button) override;
  void _deleteWebViewCell();
  // Nothing sends these (state_switcher_set_value.cpp): the first switch of the type takes the value
  // (types 1, 2, 3 and 5 its truth, type 4 its whole number with none as 0 and 1 as 0); the night
  // screen showing closes an open help row when it comes as a notification.
  void setStateValue(const std::optional<platform::Value>& value, std::int32_t switcherType);
  void onScreenSafeViewWillShow(const platform::Notification* notification);
  // The screen answers the charging state machine but is never added to its observers: the states
  // tell it nothing, and a new level redraws the rows.
  void onChargingStateChange(BatteryCharging&, ChargingState, ChargingState) override {}
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  // The time shown for the brightness row: twice its time, times the brightness from iOS 5 on.
  double lighttTime(const SwitcherModal& switcher) const;
  // "%d h %d min" of the whole hours and the remaining minutes.
  static std::string _textFromTime(double seconds);
  // The title row's total: the brightness row always, other switches only while on, each cut to
  // whole minutes.
  double totalTime() const;

  // Table.
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(datas_.size()); }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  const std::vector<std::shared_ptr<StateSwitcherData>>& datas() const { return datas_; }
  bool isButtonPressed() const { return isButtonPressed_; }
  bool isDoAnimationIng() const { return isDoAnimationIng_; }
  bool isCanUpdateStatus() const { return isCanUpdateStatus_; }
  void setIsCanUpdateStatus(bool can) { isCanUpdateStatus_ = can; }
  const std::optional<platform::IndexPath>& insertCellIndexPath() const { return insertCellIndexPath_; }
  std::shared_ptr<StateSwitcherViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<StateSwitcherViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  void _initData();
  std::shared_ptr<platform::View> makeHelpView(const char* textKey) const;
  void buildHelpViews();
  void buildMasks();
  void dropMasks();
  void observeNotifications();
  platform::TableView* table() const;
  void customTitleCell(StateSwitcherCell& cell, const StateSwitcherData& row);
  void customCell(StateSwitcherCell& cell, const StateSwitcherData& row, int index);
  bool systemIsIos5OrLater() const;
  // Help rows (state_switcher_help_rows.cpp).
  void openHelpUnderRow(int row);
  void placeMasksAround(const platform::Rect& rowInWindow, double bottomMaskTop);
  double scrollToShowHelp(int pressedRow, double helpHeight);
  void doDeleteWebViewCell();

  std::shared_ptr<platform::View> cellHelperWifi_, cellHelper3g_, cellHelperLocation_, cellHelperLight_,
      cellHelperBluetooth_;
  std::vector<std::shared_ptr<StateSwitcherData>> datas_;
  bool isButtonPressed_ = false;
  bool isDoAnimationIng_ = false;
  std::optional<platform::IndexPath> insertCellIndexPath_;
  std::shared_ptr<platform::Control> maskViewTop_, maskViewBottom_, maskWebView_;
  std::shared_ptr<platform::ImageView> arrowImageView_;
  bool isCanUpdateStatus_ = false;
  std::weak_ptr<StateSwitcherViewControllerDelegate> delegate_;
  // The skin notice for the page's life; the resume and tab notices while its view is loaded.
  platform::ScopedObservation skinChangeObservation_;
  std::vector<platform::ScopedObservation> loadedViewObservations_;
};
