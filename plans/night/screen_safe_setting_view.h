#pragma once
// The night screen's settings page: whether charge plans and the weather are on (each opening its
// own screen), whether the night screen opens by itself while charging, after how long the screen
// may lock, and the picture style. Opened from the night screen (index 0, the root of its own
// navigation controller, closed by the button on the right) or pushed from the application's
// settings (index 2: a back button, and only the plan, weather and style rows). Closing tells the
// night screen's background whether the goddess picture is chosen and the delegate that it closed.
//
// It also applies a colour theme chosen in the theme list (the message center runs the same steps).
// Main thread only; the delegate is held weakly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plans/night/alarm_clock_setting_port.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class KTableViewCell;
class ListUI_Switch;
class ScreenSaverChoiceView;

class ScreenSafeSettingViewDelegate {
 public:
  virtual ~ScreenSafeSettingViewDelegate() = default;
  virtual void userSelectSave() = 0;
  virtual void userSelectCancel() = 0;
};

class ScreenSafeSettingView : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public ScreenSafeLockTimeViewControllerDelegate,
                              public ScreenSafeSettingAlarmClockViewControllerDelegate,
                              public ScreenSafeSettingSelectTableViewControllerDelegate {
 public:
  static constexpr int kFromNightScreen = 0;
  static constexpr int kFromSettings = 2;
  static constexpr const char* kForeignModeNotification = "def_notification_foreginmode";

  explicit ScreenSafeSettingView(int fatherIndex);
  ~ScreenSafeSettingView() override;

  void setDelegate(std::weak_ptr<ScreenSafeSettingViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScreenSafeSettingViewDelegate> delegate() const { return delegate_.lock(); }
  void cancelButtonClick();

  // Value texts.
  std::string onAction_getAlarmClockEnable();
  std::string onAction_getWeatherEnable();
  std::string onAction_getScreenSafeLockTime();
  // The auto-open switch: with initialise set it shows the setting, otherwise it stores the switch.
  void onAction_isOpenWhenCharging(ListUI_Switch& toggle, bool initialise);
  // No row offers these yet: the 24-hour clock follows the locale (the switch shows it and its
  // change only refreshes the night screen's time), the two plain switches store their setting, and
  // the theme choice opens the list of themes, one to pick.
  void onAction_isChange24hShow(ListUI_Switch& toggle, bool initialise);
  void switchStartScreenSafeWhenCharge(ListUI_Switch& toggle);
  void switchChange24hShow(ListUI_Switch& toggle);
  std::string onAction_getScreenSafeThemeTitle() const;
  void intoSelectedScreenSafeColor();
  void intoSelectedAlarmClockSetting();
  void intoSelectedWeatherSetting();
  void intoSelectedTimeLockScreen();

  void userCancelSelectedLockTime() override;
  void userSelectedLockTime() override;
  void userCancel() override;
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& list, const std::string& key,
                                      bool isSave) override;
  void userCancelInWeatherSetting();
  void userChangeWeatherConfig();
  // Nothing opens the old alarm page from here, so it never sends these.
  void userCancelInAlarmClockSetting() override;
  void userChangeAlarmConfig() override;
  void changeScreenSafeColorWithKey(const std::string& key);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
  double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  platform::TableView& tableView() const { return *tableView_; }
  ScreenSaverChoiceView* choiceView() const { return choiceView_.get(); }

 private:
  enum class RowType { Switch = 2, Value = 3, Style = 5 };
  struct Row {
    std::string titleKey;
    RowType type;
    std::function<std::string()> getText;
    std::function<void()> selected;
  };

  void buildRows();
  void configureNavigation();
  void pushSubScreen(std::shared_ptr<platform::ViewController> screen);
  void configureValueRow(KTableViewCell& cell, const Row& row);
  void configureSwitchRow(KTableViewCell& cell);
  const Row& rowAt(const platform::IndexPath& path) const;

  int fatherIndex_;
  std::vector<std::vector<Row>> arrayListUI_;
  bool bIsPushView_ = false;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<ScreenSaverChoiceView> choiceView_;
  std::weak_ptr<ScreenSafeSettingViewDelegate> delegate_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
