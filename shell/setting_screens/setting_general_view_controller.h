#pragma once
// The settings around the end of a charge. The charge-complete form (opened from the settings
// page) holds the charge-complete alert, its night no-disturb rule and the clearing of the charge
// history, with a footer that explains the two switches; the system form (sound alert and
// clearing) is kept for the pages that no row opens. Rows are row descriptions as on the settings
// page; cells are made anew each time. Statistics are reported when the user flips a switch, not
// when its cell is made. Main thread only.

#include <memory>
#include <string>

#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/setting_screens/alert_sound_select.h"

class ListUI_Switch;
namespace platform {
class Label;
}

class SettingGeneralViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public UIAlertView2Delegate,
                                     public AlertSoundSelectDelegate {
 public:
  static constexpr double kRowHeight = 41;
  static constexpr double kFooterHeight = 40;
  static constexpr const char* kAlarmInNightKey = "General.bAlarmInNight";
  static constexpr const char* kClearHistoryPrefix = "alertClearCharginHistory";

  static std::shared_ptr<SettingGeneralViewController> create(bool isShowChargeCellStyle);
  explicit SettingGeneralViewController(bool isShowChargeCellStyle);
  ~SettingGeneralViewController() override;

  bool isShowChargeCellStyle() const { return isShowChargeCellStyle_; }
  const platform::Array& arrayListUI() const { return arrayListUI_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<platform::Label>& footerLabel() const { return footerLabel_; }

  void onAction_bAlertWhenChargeComplete(ListUI_Switch& sender, bool refresh);
  void onAction_bAlarmInNight(ListUI_Switch& sender, bool refresh);
  void onAction_bAlarmBySound(ListUI_Switch& sender, bool refresh);
  void onAction_ClearCharingHistory();
  void alertClearCharginHistory(int buttonIndex);
  // Pages no row opens.
  void onAction_AlertSoundSelect();
  void onAction_StateList();
  // The chosen alert sound's name; nothing when the stored sound is not in the list.
  std::string getAlarmName();
  std::string getDisturbTime() const { return "22:00~08:30"; }
  void userSelectedAlarmName(const std::string& name) override;
  void configFooterText();

  // No row asks for it, and it makes no no-disturb time picker: the night rule is the switch alone,
  // over the fixed hours of getDisturbTime.
  void onAction_ChooseDisturbTime() {}

  // --- Table ---
  int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath& path) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
  double heightForFooterInSection(platform::TableView&, int) override;
  std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

  void viewDidLoad() override;
  unsigned supportedInterfaceOrientations() const override;

 private:
  void buildList();
  void runSwitchAction(const std::string& action, ListUI_Switch& sender, bool refresh);
  void popBack();

  bool isShowChargeCellStyle_ = false;
  platform::Array arrayListUI_;
  std::string alarmNameString_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::Label> footerLabel_;
};
