// The charge-plan list opened over the night screen by its alarm button, as the plans module links
// the two: the list's own back button brings the night screen back.

#include <gtest/gtest.h>

#include <memory>

#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/plans_module.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "platform/testing/settle.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"

namespace {

using night_testing::NightScreenTest;
using platform::RunLoop;

using ChargePlanOverNightScreenTest = NightScreenTest;

TEST_F(ChargePlanOverNightScreenTest, TheListsBackButtonClosesItAndTheNightScreenComesBack) {
  installPlansModule();
  CvnChargePlan::sharedInstance().planManger().addPlan(CvnChargePlanItem::planWithName(
      std::nullopt, CvnChargePlanItem::kAlarm, plans_testing::at(plans_testing::kWednesdayMidnightUtc + 20 * plans_testing::kHour), true,
      CvnChargePlanWeekInterval::intervalWithAllWeekDays()));
  start();
  showNightScreen();
  RunLoop::main().advanceBy(5);
  ASSERT_TRUE(screen().alarmClockView().bIsAlarmEnable());

  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  const platform::Rect line = screen().alarmClockView().frame();
  touches.touch({line.midX(), line.midY()}, platform::TouchPhase::Began);
  touches.touch({line.midX(), line.midY()}, platform::TouchPhase::Ended);
  RunLoop::main().advanceBy(1);
  auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller().presentedViewController());
  ASSERT_TRUE(navigation);
  auto list = std::dynamic_pointer_cast<ChargePlanViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  EXPECT_FALSE(controller().isScreenSafeShow()) << "the lock count pauses under the list";

  std::shared_ptr<platform::View> back = list->navigationItem().leftBarButtonItem()->customView();
  ASSERT_TRUE(back);
  EXPECT_EQ(touches.tap(*back), back);
  RunLoop::main().advanceBy(1);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(controller().presentedViewController()) << "the list is dismissed";
  EXPECT_TRUE(controller().isScreenSafeShow());
  EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow()) << "the night screen shows again";
}

}  // namespace
