#pragma once
// The settings page of the old single alarm clock ("clock"): whether the alarm is on, its time,
// the week days it repeats on (old numbering, 0 Monday .. 6 Sunday) and whether it vibrates, kept
// in the user defaults "General.alarmClock.*" that the conversion into a charge plan reads.
// Changes re-schedule the old alarm through AlarmClockManager and reach the delegate as
// userChangeAlarmConfig once the page leaves.
//
// No screen of the system opens it (charge plans took its place); the night screen's
// onAction_popAlarmSetting, which nothing calls, opens it through NightScreenAlarmClockSetting, which
// the plans' module installs, and tests make it with initInViewIndex. It uses the night screen below
// it directly: the multi-select choice list for the repeat days, the alarm line's refresh and the
// night screen's status bar.
//
// Rows are described as in the night-screen settings: sections {"list": rows}, each row with
// "title", "type" (2 switch, 3 value), "switchAction", "getTextAction", "selectedAction" and an
// optional "tag". Section 2 shows only while the alarm is on. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plans/night/alarm_clock_setting_port.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "platform/foundation/value.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_view_controller_protocol.h"

class ListUI_Switch;
class ScreenSafeSettingAlarmClockViewController;
namespace platform {
class AudioPlayer;
class Button;
class DatePicker;
class Label;
}  // namespace platform

class ScreenSafeSettingAlarmClockViewController : public platform::ViewController,
                                                  public platform::TableViewDataSource,
                                                  public platform::TableViewDelegate,
                                                  public ScreenSafeSettingSelectTableViewControllerDelegate,
                                                  public platform::PickerViewDataSource,
                                                  public platform::PickerViewDelegate,
                                                  public KViewControllerProtocol {
 public:
  static constexpr const char* kPageName = "clock";
  static constexpr const char* kRepeatListTag = "repeatTime";
  static constexpr const char* kAudioListTag = "audio";
  static constexpr const char* kLittleSleepKey = "General.alarmClock.litleSleep";
  static constexpr double kRowHeight = 44;
  static constexpr double kFooterHeight = 110;
  static constexpr double kPickerSlideDuration = 0.4;

  // Index 2 counts as 1. Index 1 gets a back button, index 0 a done button on the right.
  static std::shared_ptr<ScreenSafeSettingAlarmClockViewController> initInViewIndex(int index);
  ~ScreenSafeSettingAlarmClockViewController() override;

  void setDelegate(std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  int fatherIndex() const { return fatherIndex_; }
  int fatherFatherIndex() const { return fatherFatherIndex_; }
  void setFatherFatherIndex(int index) { fatherFatherIndex_ = index; }

  std::string name() const override { return kPageName; }
  // One item for the process: "Alarm" with the alarm-clock icons.
  std::shared_ptr<KTabBarItem> customTabBarItem() override;

  // Row actions, by the names the rows give.
  void onAction_bAlarmEnable(ListUI_Switch& sender, bool initialise);
  void onAction_bAlarmShake(ListUI_Switch& sender, bool initialise);
  std::string onAction_getAlarmClockTime();
  std::string onAction_getAlarmClockRepeat();
  void onAction_showSelectedAlarmClockTimeSelected();
  void onAction_hiddenTimePickerView();
  void onAction_saveUserSelectedTime();
  void onAction_getAlarmClockSelectedRepeatTime();
  // What the choice list answers when it leaves.
  void tableControllerUserSelectedKeys(const std::string& tag, const platform::Array& keys);
  void tableControllerUserSelectedKeys(ScreenSafeSettingSelectTableViewController& list,
                                       const std::vector<std::string>& keys) override;
  void userCancel() override;

  // The sound and the snooze, which no row shows (screen_safe_setting_alarm_clock_audio.cpp): the
  // stored sound's name; a single-select list of the sounds, where a choice plays once as a
  // preview and the list's leaving stores it; the snooze switch.
  std::string onAction_getAlarmClockAudio();
  void onAction_getAlarmClockSelectedAudio();
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController& list, const std::string& key,
                                      bool isSave) override;
  void onAction_bLittleSleep(ListUI_Switch& sender, bool initialise);
  const std::shared_ptr<platform::AudioPlayer>& audioPlayer() const { return audioPlayer_; }
  // A picker of hours and minutes: 24 and 60 rows titled "%02d".
  int numberOfComponentsInPickerView(const platform::PickerView&) override { return 2; }
  int pickerViewNumberOfRowsInComponent(const platform::PickerView&, int component) override;
  std::string pickerViewTitleForRow(const platform::PickerView&, int row, int component) override;

  bool isTimePickerShown() const { return bIsTimePickerShow_; }
  bool isConfigChanged() const { return bIsChangeConfig_; }
  const platform::Array& arrayListUI() const { return arrayListUI_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ListUI_Switch>& alarmEnableSwitch() const { return sAlarmEnable_; }
  const std::shared_ptr<platform::DatePicker>& timePicker() const { return timePicker_; }
  const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }

  // --- Table ---
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  double heightForFooterInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void viewDidLoad() override;
  // Releases the preview player.
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  unsigned supportedInterfaceOrientations() const override;

 private:
  platform::Value rowAt(const platform::IndexPath& path) const;
  void buildRows();
  void addNavigationButtons();
  void addTimePicker();
  double pickerRestingTop();
  std::shared_ptr<platform::View> valueAccessory(const std::string& text, const std::string& tag);
  void configureSwitchRow(platform::TableViewCell& cell, const platform::Value& row);
  void runSwitchAction(const std::string& action, ListUI_Switch& sender, bool initialise);
  std::string runTextAction(const std::string& action);
  void storePickerTime();
  void turnAlarmOnOrReschedule();
  void reloadTableAfter(double delay);
  void sendCancel();

  int fatherIndex_ = 0;
  int fatherFatherIndex_ = 0;
  bool bIsChangeConfig_ = false;
  bool bIsTimePickerShow_ = false;
  bool bIsPushView_ = false;
  platform::Array arrayListUI_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<ListUI_Switch> sAlarmEnable_;
  std::shared_ptr<platform::DatePicker> timePicker_;
  std::shared_ptr<platform::Button> hiddenPickerBtn_;
  std::shared_ptr<platform::AudioPlayer> audioPlayer_;
  std::shared_ptr<platform::Label> timeLabel_;
  std::shared_ptr<platform::Label> footerLabel_;
  std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate_;
};

// The night screen's way to the page: opened as the night screen's settings are (opener index 0).
class NightScreenAlarmClockSetting final : public AlarmClockSettingPort {
 public:
  std::shared_ptr<platform::ViewController> makeSettingPage(
      std::weak_ptr<ScreenSafeSettingAlarmClockViewControllerDelegate> delegate) override;
};
