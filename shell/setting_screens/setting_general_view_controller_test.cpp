#include "shell/setting_screens/setting_general_view_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "battery/core/battery_test_support.h"
#include "battery/core/charging_history.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "shell/context/cvn_app_test_support.h"
#include "shell/setting_screens/settings_screens_test_support.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Value;
using settings_testing::text;

platform::Dictionary generalTestRecord(double startHour) {
  const double day = 1700006400;
  auto at = [day](double hours) { return Value(platform::Date::fromSince1970(day + hours * 3600)); };
  return {{"starttime", at(startHour)}, {"startlevel", Value(0.3f)},       {"endtime", at(startHour + 1)},
          {"endlevel", Value(0.9f)},    {"unplugtime", at(startHour + 2)}, {"unpluglevel", Value(0.9f)},
          {"chargingtype", Value(2)}};
}

class SettingGeneralTest : public settings_testing::SettingsScreenFixture {
 protected:
  void open(bool chargeForm = true) {
    page = SettingGeneralViewController::create(chargeForm);
    show(page);
  }
  std::shared_ptr<SettingGeneralViewController> page;
};

TEST_F(SettingGeneralTest, TheFooterExplainsTheTwoSwitches) {
  struct Case {
    bool alert;
    bool night;
    std::string footer;
  };
  const Case cases[] = {{true, true, text("setting_foot_title_aftercharging")},
                        {true, false, ""},
                        {false, true, text("setting_foot_title_charging_finish_off")},
                        {false, false, text("setting_foot_title_charging_finish_off")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alert << c.night);
    CAppSetting::sharedInstance().setBAlertWhenChargeComplete(c.alert);
    platform::UserDefaults::standard().setObject(Value(c.night), SettingGeneralViewController::kAlarmInNightKey);
    open();
    ASSERT_TRUE(page->footerLabel());
    EXPECT_EQ(page->footerLabel()->text(), c.footer);
    EXPECT_EQ(page->title(), text("chargingComplete"));
  }
}

// Asking for the no-disturb time picker makes none: nothing is laid over the page and no hours are
// stored, so the night rule stays the switch over the fixed hours.
TEST_F(SettingGeneralTest, AskingForTheNoDisturbTimePickerMakesNone) {
  open();
  const std::vector<std::shared_ptr<platform::View>> before = page->view()->subviews();
  page->onAction_ChooseDisturbTime();
  platform::testing::settle();
  EXPECT_EQ(page->view()->subviews(), before);
  for (const char* key : {"General.NoAlarmStartTime", "General.NoAlarmEndTime"}) {
    EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(key).isNil()) << key;
  }
}

// Flips store at once and report the new state; the night switch also reports the stored state
// each time its cell is made.
TEST_F(SettingGeneralTest, FlippingTheSwitchesStoresAtOnceAndTheNightCellReportsEachTimeItIsMade) {
  CAppSetting& setting = CAppSetting::sharedInstance();
  setting.setBAlertWhenChargeComplete(true);
  platform::UserDefaults::standard().setObject(Value(true), SettingGeneralViewController::kAlarmInNightKey);
  open();
  const std::vector<std::string> opened = eventLabels();
  EXPECT_EQ(opened, std::vector<std::string>(opened.size(), "夜间完成充电免打扰开关?1"));
  EXPECT_EQ(opened.size(), 1u) << "opening the screen makes the night cell once";
  page->tableView()->reloadData();
  page->tableView()->layoutIfNeeded();
  EXPECT_EQ(eventLabels().size(), opened.size() + 1) << "each remaking reports again";
  EXPECT_EQ(rowTitles(*page->tableView(), 0),
            (std::vector<std::string>{text("charge_complete_notify"), text("choose_disturb_time"),
                                      text("clear_charging_history")}));

  std::shared_ptr<ListUI_Switch> night = switchAt(*page->tableView(), 0, 1);
  ASSERT_TRUE(night);
  const std::size_t beforeFlips = eventLabels().size();
  EXPECT_TRUE(night->on());
  night->setOn(false, true);
  const Value stored = platform::UserDefaults::standard().objectForKey(SettingGeneralViewController::kAlarmInNightKey);
  EXPECT_EQ(stored, Value(0));
  EXPECT_TRUE(stored.isInteger()) << "stored as a number, as the store's own switches are";
  EXPECT_FALSE(setting.bAlarmInNight());
  EXPECT_EQ(page->footerLabel()->text(), "");

  std::shared_ptr<ListUI_Switch> alert = switchAt(*page->tableView(), 0, 0);
  alert->setOn(false, true);
  EXPECT_FALSE(setting.bAlertWhenChargeComplete());
  EXPECT_EQ(page->footerLabel()->text(), text("setting_foot_title_charging_finish_off"));
  const std::vector<std::string> all = eventLabels();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(beforeFlips), all.end()),
            (std::vector<std::string>{"夜间完成充电免打扰开关?0", "充电完成响铃?0"}));
}

TEST_F(SettingGeneralTest, ClearingTheHistoryAsksAndOnlySureEmptiesIt) {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  ASSERT_TRUE(history.initDatabase());
  history.insertRecord(generalTestRecord(7));
  history.insertRecord(generalTestRecord(20));
  int refreshes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "unChargeStateRefresh", nullptr, [&refreshes](const platform::Notification&) { ++refreshes; });
  open();
  auto answer = [this](int button) {
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
    platform::testing::settleFor(1);
    auto alerts = platform::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), text("clear_charging_history"));
    EXPECT_EQ(alerts[0]->message(), text("msg_clear_charging_history"));
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*alerts[0]->buttonAtIndex(button)));
    platform::testing::settleFor(1);
  };
  answer(0);
  EXPECT_EQ(history.selectAllRecords()->size(), 2u) << "cancel keeps the history";
  EXPECT_EQ(refreshes, 0);
  answer(1);
  EXPECT_EQ(history.selectAllRecords()->size(), 0u);
  EXPECT_EQ(refreshes, 1);
  const Value check = battery_testing::sqliteToolRows(history.getDbPath(), "PRAGMA integrity_check");
  ASSERT_EQ(check.count(), 1u);
  EXPECT_EQ(check[0]["integrity_check"], Value("ok")) << "the file is still a sound database";
  EXPECT_EQ(battery_testing::sqliteToolRows(history.getDbPath(), "SELECT id FROM history").count(), 0u);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SettingGeneralTest, TheLastFullChargeIsTheNewestFullCycleElseAMonthBeforeTheFirstLaunch) {
  const CAppSetting& setting = CAppSetting::sharedInstance();
  EXPECT_FALSE(setting.dateLastFullChargeTime()) << "neither a context nor a history yet";
  const std::optional<platform::Date> firstLaunch = shell_testing::launch().firstLaunchTime();
  ASSERT_TRUE(firstLaunch);
  ChargingHistory& history = ChargingHistory::sharedInstance();
  ASSERT_TRUE(history.initDatabase());
  history.insertRecord(generalTestRecord(7));
  EXPECT_EQ(setting.dateLastFullChargeTime(), platform::Date::fromSince1970(firstLaunch->since1970() - 2592000))
      << "a normal charge is no full one";
  platform::Dictionary fullCycle = generalTestRecord(20);
  fullCycle["chargingtype"] = Value(ChargingHistory::kTypeFullCycle);
  fullCycle["startlevel"] = Value(0.1f);
  history.insertRecord(fullCycle);
  EXPECT_EQ(setting.dateLastFullChargeTime(), platform::valueFor(fullCycle, "starttime").date());
}

TEST_F(SettingGeneralTest, TheSystemFormHasTheSoundRowAndNoFooter) {
  open(false);
  EXPECT_EQ(page->title(), text("cellAboutSystem"));
  EXPECT_EQ(rowTitles(*page->tableView(), 0),
            (std::vector<std::string>{text("sound_alert"), text("clear_charging_history")}));
  EXPECT_EQ(page->heightForFooterInSection(*page->tableView(), 0), 0);
  EXPECT_EQ(page->getAlarmName(), "Default") << "the stored sound's name from the sound list";
  page->userSelectedAlarmName("Chime");
  EXPECT_EQ(page->getAlarmName(), "Chime");
}

}  // namespace
