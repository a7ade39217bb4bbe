// The night screen's settings page, the choice list with the theme list, and the lock-time picker.

#include <gtest/gtest.h>

#include <optional>

#include "common/widgets/k_switch.h"
#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_safe_lock_time_view_controller.h"
#include "plans/night/screen_safe_setting_select_table_view_controller.h"
#include "plans/night/screen_safe_setting_view.h"
#include "plans/night/screen_saver_choice_view.h"
#include "plans/night/screen_saver_mode.h"
#include "net/stats/ga_tracker.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/service_journal.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view_cell.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::RunLoop;

class RecordingSettingsDelegate : public ScreenSafeSettingViewDelegate {
 public:
  void userSelectSave() override { ++saves; }
  void userSelectCancel() override { ++cancels; }
  int saves = 0;
  int cancels = 0;
};

class NightSettingsTest : public night_testing::NightScreenTest {
 protected:
  // The page in a navigation controller at the root of the window, laid out.
  std::shared_ptr<ScreenSafeSettingView> open(int index) {
    auto settings = std::make_shared<ScreenSafeSettingView>(index);
    settings->setDelegate(delegate);
    navigation = std::make_shared<platform::NavigationController>(settings);
    host->window->setRootViewController(navigation);
    RunLoop::main().runUntilIdle();
    settings->view()->layoutIfNeeded();
    return settings;
  }

  // The value text of a value row.
  static std::string valueText(ScreenSafeSettingView& settings, int section, int row) {
    auto cell = settings.tableView().cellForRowAtIndexPath({section, row});
    if (!cell || !cell->accessoryView()) return {};
    for (const auto& part : cell->accessoryView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<platform::Label>(part)) return label->text();
    }
    return {};
  }

  std::shared_ptr<RecordingSettingsDelegate> delegate = std::make_shared<RecordingSettingsDelegate>();
  std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(NightSettingsTest, FromTheApplicationSettingsThereIsABackButtonAndNoLockOrAutoOpenRows) {
  auto settings = open(ScreenSafeSettingView::kFromSettings);
  EXPECT_EQ(settings->title(), platform::localizedString("charge_screen_saver_plugs_setting_title"));
  EXPECT_TRUE(settings->navigationItem().leftBarButtonItem());
  EXPECT_FALSE(settings->navigationItem().rightBarButtonItem());
  EXPECT_EQ(settings->tableView().numberOfSections(), 2);
  EXPECT_EQ(settings->tableView().numberOfRowsInSection(0), 2);
  EXPECT_EQ(settings->tableView().numberOfRowsInSection(1), 1);
}

TEST_F(NightSettingsTest, FromTheNightScreenAllRowsShowWithTheLockTimeAndPlanTexts) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  EXPECT_EQ(settings->title(), platform::localizedString("charge_screen_saver_setting_title"));
  EXPECT_TRUE(settings->navigationItem().rightBarButtonItem());
  ASSERT_EQ(settings->tableView().numberOfSections(), 3);
  EXPECT_EQ(valueText(*settings, 1, 1), "1" + platform::localizedString("lock_time_min")) << "absent means 1";
  EXPECT_EQ(valueText(*settings, 0, 1), platform::localizedString("screen_safe_alarm_clock_close"))
      << "weather off";

  NightScreenLockTime::setValue(-1);
  settings->tableView().reloadData();
  settings->view()->layoutIfNeeded();
  EXPECT_EQ(valueText(*settings, 1, 1), platform::localizedString("lock_time_never"));
  const bool anyPlan = CvnChargePlan::sharedInstance().getChargePlanEnable();
  EXPECT_EQ(valueText(*settings, 0, 0), platform::localizedString(anyPlan ? "screen_safe_alarm_clock_open"
                                                                          : "screen_safe_alarm_clock_close"));
}

TEST_F(NightSettingsTest, ConfiguringTheAutoOpenRowNeverWritesItButAToggleDoes) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("General.AutoDisplayScreenSaver").isNil());
  ListUI_Switch toggle;
  toggle.setOn(!CAppSetting::sharedInstance().bScreenAutoDisplay(), false);
  settings->onAction_isOpenWhenCharging(toggle, false);
  EXPECT_EQ(CAppSetting::sharedInstance().bScreenAutoDisplay(), toggle.isOn());
}

TEST_F(NightSettingsTest, ClosingAlwaysPostsTheGoddessChoiceAndTellsTheDelegate) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  std::vector<bool> posted;
  int observer = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &observer, ScreenSafeSettingView::kForeignModeNotification, nullptr,
      [&](const platform::Notification& note) { posted.push_back(note.userInfo.at("isForegin").boolValue()); });
  settings->cancelButtonClick();
  ASSERT_TRUE(settings->choiceView());
  settings->choiceView()->buttonGoddessClicked();
  EXPECT_EQ(platform::UserDefaults::standard().stringForKey(ScreenSaverMode::kPictureModeKey), "goddessMode");
  settings->cancelButtonClick();
  platform::NotificationCenter::defaultCenter().removeObserver(&observer);
  EXPECT_EQ(posted, (std::vector<bool>{false, true}));
  EXPECT_EQ(delegate->cancels, 2);
  EXPECT_EQ(delegate->saves, 0);
}

TEST_F(NightSettingsTest, ChoosingTheCurrentThemeChangesNothingAndAnotherIsAppliedBehindAnOverlay) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  auto list = ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  settings->tableControllerUserSelectedKey(*list, "ss.color.green", false);
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(*navigation->view()));
  settings->tableControllerUserSelectedKey(*list, "ss.color.red", true);
  EXPECT_EQ(ScreenSafeColor::sharedInstance().getCurrentColorKey(), "ss.color.green") << "the leaving call is ignored";

  settings->tableControllerUserSelectedKey(*list, "ss.color.red", false);
  EXPECT_TRUE(platform::ProgressHUD::HUDForView(*navigation->view()));
  EXPECT_EQ(ScreenSafeColor::sharedInstance().getCurrentColorKey(), "ss.color.green") << "0.1 s later";
  RunLoop::main().advanceBy(0.11);
  EXPECT_EQ(ScreenSafeColor::sharedInstance().getCurrentColorKey(), "ss.color.red");
  RunLoop::main().advanceBy(1);
  EXPECT_FALSE(platform::ProgressHUD::HUDForView(*navigation->view()));
}

// The operations no row offers yet: the 24-hour switch shows the locale's clock and stores nothing,
// the plain switches store, the theme title names the current theme, and the theme choice opens the
// list of themes with the current one picked.
// The old alarm page's results, which nothing here opens it to send.
TEST_F(NightSettingsTest, TheOldAlarmPagesResultsPopBackOrRedrawThePlanRowAndTheNightScreensLine) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
  RunLoop::main().runUntilIdle();
  settings->userCancelInAlarmClockSetting();
  RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation->topViewController(), settings);

  CvnChargePlan& plans = CvnChargePlan::sharedInstance();
  for (const auto& plan : plans.planManger().allPlans()) plan->enable = false;
  settings->userChangeAlarmConfig();
  settings->view()->layoutIfNeeded();
  EXPECT_EQ(valueText(*settings, 0, 0), platform::localizedString("screen_safe_alarm_clock_close"));
  ASSERT_FALSE(plans.planManger().allPlans().empty());
  plans.planManger().allPlans().front()->enable = true;
  EXPECT_FALSE(screen().alarmClockView().bIsAlarmEnable());
  settings->userChangeAlarmConfig();
  settings->view()->layoutIfNeeded();
  EXPECT_EQ(valueText(*settings, 0, 0), platform::localizedString("screen_safe_alarm_clock_open"));
  EXPECT_TRUE(screen().alarmClockView().bIsAlarmEnable());
}

TEST_F(NightSettingsTest, TheUnofferedSwitchesAndTheThemeChoiceDoWhatTheirRowsWould) {
  auto settings = open(ScreenSafeSettingView::kFromNightScreen);
  CAppSetting& stored = CAppSetting::sharedInstance();
  ListUI_Switch toggle;
  settings->onAction_isChange24hShow(toggle, true);
  EXPECT_EQ(toggle.isOn(), stored.bScreenAuto24HourDisplay());
  toggle.setOn(!stored.bScreenAuto24HourDisplay(), false);
  settings->onAction_isChange24hShow(toggle, false);
  settings->switchChange24hShow(toggle);
  EXPECT_NE(toggle.isOn(), stored.bScreenAuto24HourDisplay()) << "the clock follows the locale";

  toggle.setOn(!stored.bScreenAutoDisplay(), false);
  settings->switchStartScreenSafeWhenCharge(toggle);
  EXPECT_EQ(stored.bScreenAutoDisplay(), toggle.isOn());

  EXPECT_EQ(settings->onAction_getScreenSafeThemeTitle(), ScreenSafeColor::sharedInstance().getCurrentColorName());
  EXPECT_FALSE(settings->onAction_getScreenSafeThemeTitle().empty());
  settings->intoSelectedScreenSafeColor();
  RunLoop::main().advanceBy(1);
  auto themes = std::dynamic_pointer_cast<ScreenSafeSettingSelectTableViewController>(navigation->topViewController());
  ASSERT_TRUE(themes);
  EXPECT_EQ(themes->selectedKeys(), std::vector<std::string>{ScreenSafeColor::sharedInstance().getCurrentColorKey()});
}

// --- The choice list ------------------------------------------------------------------------------

class RecordingChoiceDelegate : public ScreenSafeSettingSelectTableViewControllerDelegate {
 public:
  void userCancel() override {}
  void tableControllerUserSelectedKey(ScreenSafeSettingSelectTableViewController&, const std::string& key,
                                      bool isSave) override {
    reports.push_back(key + (isSave ? " save" : ""));
  }
  void tableControllerUserSelectedKeys(ScreenSafeSettingSelectTableViewController&,
                                       const std::vector<std::string>& keys) override {
    multi = keys;
  }
  std::vector<std::string> reports;
  std::vector<std::string> multi;
};

class ChoiceListTest : public NightSettingsTest {
 protected:
  // The list pushed over a plain root, laid out.
  void push(const std::shared_ptr<ScreenSafeSettingSelectTableViewController>& list) {
    list->setDelegate(choices);
    navigation = std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
    host->window->setRootViewController(navigation);
    navigation->pushViewController(list, false);
    RunLoop::main().runUntilIdle();
    list->view()->layoutIfNeeded();
  }
  void leave() {
    navigation->popViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();
  }
  std::shared_ptr<RecordingChoiceDelegate> choices = std::make_shared<RecordingChoiceDelegate>();
};

TEST_F(ChoiceListTest, TheThemeListMarksTheCurrentThemeAndReportsEachTapAndTheChoiceOnLeaving) {
  ScreenSafeColor::sharedInstance().changeHueToKey("ss.color.blue");
  auto list = ScreenSafeSettingSelectTableViewController::getDefaultScreenSafeSettingSelectTableViewController();
  list->setBIsSingSelected(true);
  push(list);
  EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 7);
  EXPECT_EQ(list->markedRow(), 2);
  list->didSelectRowAtIndexPath(list->tableView(), {0, 4});
  list->didSelectRowAtIndexPath(list->tableView(), {0, 4});
  EXPECT_EQ(list->markedRow(), 4);
  leave();
  EXPECT_EQ(choices->reports, (std::vector<std::string>{"ss.color.pink", "ss.color.pink", "ss.color.pink save"}));
}

TEST_F(ChoiceListTest, MultiSelectReportsNothingUntilItLeavesThenTheKeysInTheOrderAdded) {
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setdataSourceArray({{"a", "A", std::nullopt}, {"b", "B", std::nullopt}, {"c", "C", std::nullopt}}, {"b"});
  push(list);
  list->didSelectRowAtIndexPath(list->tableView(), {0, 2});
  list->didSelectRowAtIndexPath(list->tableView(), {0, 0});
  list->didSelectRowAtIndexPath(list->tableView(), {0, 2});
  list->didSelectRowAtIndexPath(list->tableView(), {0, 2});
  EXPECT_TRUE(choices->reports.empty());
  leave();
  EXPECT_EQ(choices->multi, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(ChoiceListTest, AListFilledWithOneKeyShowsTheChoicesAndMarksNoRow) {
  auto list = std::make_shared<ScreenSafeSettingSelectTableViewController>();
  list->setBIsSingSelected(true);
  push(list);
  list->setdataSourceArrayAndSelectedKey({{"a", "A", std::nullopt}, {"b", "B", std::nullopt}}, "b");
  list->view()->layoutIfNeeded();
  EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 2);
  EXPECT_EQ(list->iCurrentSelectedKey(), "b");
  EXPECT_FALSE(list->markedRow());
  EXPECT_TRUE(list->selectedKeys().empty());
}

// --- The lock-time picker -------------------------------------------------------------------------

class RecordingLockTimeDelegate : public ScreenSafeLockTimeViewControllerDelegate {
 public:
  void userCancelSelectedLockTime() override { ++cancels; }
  void userSelectedLockTime() override { ++selections; }
  int cancels = 0;
  int selections = 0;
};

TEST_F(NightSettingsTest, ThePickerMarksOneMinuteWhenNothingIsStoredAndStoresANewChoiceOnce) {
  auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
  auto lockDelegate = std::make_shared<RecordingLockTimeDelegate>();
  picker->setDelegate(lockDelegate);
  navigation = std::make_shared<platform::NavigationController>(picker);
  host->window->setRootViewController(navigation);
  RunLoop::main().runUntilIdle();
  picker->view()->layoutIfNeeded();
  EXPECT_EQ(picker->markedRow(), 0);
  picker->didSelectRowAtIndexPath(picker->tableView(), {0, 2});
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey(NightScreenLockTime::kKey), -1);
  picker->didSelectRowAtIndexPath(picker->tableView(), {0, 2});
  EXPECT_EQ(lockDelegate->selections, 1);
  EXPECT_EQ(picker->markedRow(), 2);
}

// The statistics of opening the picker carry the stored number: 0 when none is stored, although
// the picker then marks the 1-minute row.
TEST_F(NightSettingsTest, ThePickersStatisticsCarryTheStoredNumberOrZero) {
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  const struct {
    std::optional<std::int64_t> stored;
    const char* label;
  } cases[] = {{std::nullopt, "屏保自动变暗.变暗时间?0"}, {5, "屏保自动变暗.变暗时间?5"}, {-1, "屏保自动变暗.变暗时间?-1"}};
  for (const auto& c : cases) {
    if (c.stored) NightScreenLockTime::setValue(*c.stored);
    auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
    picker->view();
    const auto events = platform::ServiceJournal::shared().calls("analytics", "sendEvent");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(platform::valueFor(events.back().arguments, "label"), platform::Value(c.label));
    EXPECT_EQ(platform::valueFor(events.back().arguments, "action"), platform::Value("屏保变暗时间"));
  }
}

TEST_F(NightSettingsTest, AStoredLockTimeOutsideTheOptionsMarksNoRow) {
  // 2^32 + 1 is no minute either, though its low 32 bits are.
  for (const std::int64_t stored : {std::int64_t{2}, (std::int64_t{1} << 32) + 1}) {
    NightScreenLockTime::setValue(stored);
    auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
    navigation = std::make_shared<platform::NavigationController>(picker);
    host->window->setRootViewController(navigation);
    RunLoop::main().runUntilIdle();
    picker->view()->layoutIfNeeded();
    EXPECT_FALSE(picker->markedRow()) << stored;
  }
}

}  // namespace
