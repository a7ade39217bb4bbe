// Pictures of the plan screens for people to look at, in Chinese and in English: the plan list
// with plans and empty on the 3.5- and 4-inch screens, the plan editor, the week-day editor, the
// editor's time picker while a finger spins its hour wheel and once it settles, and the old alarm
// clock's settings page. They go to gallery/plans_*_<language>.png under the folder
// the tests run in (the build folder under ctest). The checks stay on a few pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/widgets/action_sheet_with_date_picker.h"
#include "common/widgets/cvn_table_view_cells.h"
#include "common/widgets/page_controls.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/settle.h"
#include "platform/ui/label.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/ring/alarm_clock_manager.h"
#include "plans/screens/charge_plan_edit_view_controller.h"
#include "plans/screens/charge_plan_screens_test_support.h"
#include "plans/screens/screen_safe_setting_alarm_clock_view_controller.h"

namespace {

using namespace plans_testing;

// 2023-11-15 21:00 in Shanghai.
constexpr double kPlanGalleryNow = kWednesdayMidnightUtc - 8 * kHour + 21 * kHour;

class PlanGallery : public ::testing::TestWithParam<const char*>, protected PlanScreenFixture {
 protected:
  void SetUp() override {
    const bool english = std::string(GetParam()) == "en";
    platform::Languages::setPreferred({GetParam()});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(english ? "en_US" : "zh_CN");
    useZone("Asia/Shanghai");
    setNow(kPlanGalleryNow);
    UINavigationBar_Additions::initImageDictionary();
  }

  void useScreen(double height) {
    ASSERT_TRUE(platform::Device::setProfile(height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, height});
  }

  void addSamplePlans() {
    const double midnight = kPlanGalleryNow - 21 * kHour;
    addPlan(1, midnight + 22.5 * kHour, {0, 1, 2, 3, 4, 5, 6}, true);
    addPlan(1, midnight + 19 * kHour, {1, 2, 3, 4, 5}, false);
    addPlan(0, midnight + 7.5 * kHour, {1, 3, 5}, true);
    addPlan(0, midnight + 32 * kHour, {}, false);
  }

  // The list with only the sample plans, in a new window on a screen of this height.
  void showSamplePlansOn(double height) {
    useScreen(height);
    CvnChargePlan::sharedInstance().planManger().clearAll();
    addSamplePlans();
    window = std::make_shared<platform::Window>();
    show();
  }

  platform::Snapshot save(const std::string& name) {
    platform::testing::settleFor(kScreenMovesSeconds);
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ("plans_" + name + "_" + GetParam() + ".png")).string();
    EXPECT_TRUE(platform::renderScreenToPNG(path));
    return platform::snapshotScreen();
  }
};

TEST_P(PlanGallery, TheListWithPlansAndEmptyOnBothScreens) {
  for (double height : {480.0, 568.0}) {
    showSamplePlansOn(height);
    const std::string size = height > 480 ? "568" : "480";
    platform::Snapshot list = save("list_" + size);
    EXPECT_EQ(list.height(), height * 2);
    CvnChargePlan::sharedInstance().planManger().clearAll();
    window = std::make_shared<platform::Window>();
    show();
    platform::Snapshot empty = save("list_empty_" + size);
    const platform::Rect label =
        page->noChargePlanLable()->convertRectToView(page->noChargePlanLable()->bounds(), nullptr);
    EXPECT_NEAR(label.midY(), height / 2, 10) << "the no-plans text stands in the middle of either screen";
  }
}

TEST_P(PlanGallery, TheEditorsAndTheOldAlarmClockPage) {
  useScreen(480);
  addSamplePlans();
  show();
  page->_editChargePlan(CvnChargePlan::sharedInstance().planManger().allPlans()[2], ChargePlanEditCallbackArgs::kEdit);
  auto editor = std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
  ASSERT_TRUE(editor);
  save("editor_480");
  editor->pushIntervalEditor();
  save("weekdays_480");

  platform::UserDefaults::standard().setBool(true, kAlarmClockEnableKey);
  platform::UserDefaults::standard().setObject(platform::Value("12:05"), kAlarmClockTimeKey);
  platform::UserDefaults::standard().setObject(platform::Value("0;1;2;3;4"), kAlarmClockRepeatKey);
  auto alarm = ScreenSafeSettingAlarmClockViewController::initInViewIndex(1);
  auto alarmNavigation = std::make_shared<platform::NavigationController>(alarm);
  window = std::make_shared<platform::Window>();
  window->setRootViewController(alarmNavigation);
  window->makeKeyAndVisible();
  save("old_alarm_480");
}

// The time row opens the picker; a finger drags the hour wheel up a little over two rows and is
// pictured before it lifts; the wheel then settles on the hour two rows on and the row shows it.
TEST_P(PlanGallery, TheTimePickerSpinsUnderTheFingerAndSettlesOnAnHour) {
  for (double height : {480.0, 568.0}) {
    showSamplePlansOn(height);
    page->_editChargePlan(CvnChargePlan::sharedInstance().planManger().allPlans()[2], ChargePlanEditCallbackArgs::kEdit);
    platform::testing::settleFor(kScreenMovesSeconds);
    auto editor = std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*editor->notifyTimeCell()));
    platform::testing::settleFor(kScreenMovesSeconds);
    std::shared_ptr<ActionSheetWithDateOicker> sheet;
    std::function<void(const platform::View&)> look = [&](const platform::View& view) {
      for (const auto& child : view.subviews()) {
        if (auto found = std::dynamic_pointer_cast<ActionSheetWithDateOicker>(child)) sheet = found;
        look(*child);
      }
    };
    look(*window);
    ASSERT_TRUE(sheet) << "the time row opens the picker";
    platform::PickerView& wheels = sheet->datePicker()->pickerView();
    const int hour = wheels.selectedRowInComponent(0);
    const double row = wheels.rowSizeForComponent(0).height;
    const platform::Rect middle = wheels.rectForRow(hour, 0);
    const platform::Point start = wheels.convertPointToView(middle.center(), nullptr);
    platform::TouchDispatcher& fingers = platform::TouchDispatcher::shared();
    fingers.touch(start, platform::TouchPhase::Began);
    for (int step = 1; step <= 9; ++step) {
      platform::RunLoop::main().advanceBy(1.0 / 30);
      fingers.touch({start.x, start.y - row * 2.25 * step / 9}, platform::TouchPhase::Moved);
    }
    const std::string size = height > 480 ? "568" : "480";
    save("time_picker_spinning_" + size);
    platform::RunLoop::main().advanceBy(0.5);
    fingers.touch({start.x, start.y - row * 2.25}, platform::TouchPhase::Ended);
    save("time_picker_settled_" + size);
    EXPECT_EQ(wheels.selectedRowInComponent(0), hour + 2);
    EXPECT_DOUBLE_EQ(wheels.rectForRow(hour + 2, 0).midY(), middle.midY());
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PlanGallery, ::testing::Values("zh-Hans", "en"));

}  // namespace
