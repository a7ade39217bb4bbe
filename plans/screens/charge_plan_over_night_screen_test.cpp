// The charge-plan list opened over the night screen by its alarm button, as the plans module links
// the two: the list's own back button or a swipe brings the night screen back, and a save holds
// back the touches of the list's own stack.

#include <gtest/gtest.h>

#include <memory>

#include "plans/night/night_screen_test_support.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/plans_module.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "plans/screens/charge_plan_edit_view_controller.h"
#include "plans/screens/charge_plan_view_controller.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/touch_dispatcher.h"

namespace {

using night_testing::NightScreenTest;
using platform::RunLoop;

class ChargePlanOverNightScreenTest : public NightScreenTest {
 protected:
  // An alarm on every day, the night screen shown, and a touch on its alarm line: the list comes
  // up in a navigation stack of its own, presented over the night screen.
  std::shared_ptr<ChargePlanViewController> openListOverTheNightScreen() {
    installPlansModule();
    CvnChargePlan::sharedInstance().planManger().addPlan(CvnChargePlanItem::planWithName(
        std::nullopt, CvnChargePlanItem::kAlarm, plans_testing::at(plans_testing::kWednesdayMidnightUtc + 20 * plans_testing::kHour),
        true, CvnChargePlanWeekInterval::intervalWithAllWeekDays()));
    start();
    showNightScreen();
    RunLoop::main().advanceBy(5);
    EXPECT_TRUE(screen().alarmClockView().bIsAlarmEnable());
    return touchTheAlarmLine();
  }

  std::shared_ptr<ChargePlanViewController> touchTheAlarmLine() {
    platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
    const platform::Rect line = screen().alarmClockView().frame();
    touches.touch({line.midX(), line.midY()}, platform::TouchPhase::Began);
    touches.touch({line.midX(), line.midY()}, platform::TouchPhase::Ended);
    RunLoop::main().advanceBy(1);
    navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller().presentedViewController());
    if (!navigation) return nullptr;
    return std::dynamic_pointer_cast<ChargePlanViewController>(navigation->topViewController());
  }

  std::shared_ptr<platform::NavigationController> navigation;
};

// The list's back button and a swipe to the right both close it through the night screen, which
// comes back and counts to its dimming (60 s by default) again.
TEST_F(ChargePlanOverNightScreenTest, TheListsBackButtonOrASwipeClosesItAndTheNightScreenComesBack) {
  const struct {
    const char* name;
    void (*close)(ChargePlanViewController& list);
  } ways[] = {
      {"back button",
       [](ChargePlanViewController& list) {
         std::shared_ptr<platform::View> back = list.navigationItem().leftBarButtonItem()->customView();
         ASSERT_TRUE(back);
         EXPECT_EQ(platform::TouchDispatcher::shared().tap(*back), back);
       }},
      {"swipe to the right",
       [](ChargePlanViewController& list) {
         ASSERT_TRUE(platform::testing::UserPath().drag(*list.view(), {150, 0}, 0.1));
       }},
  };
  std::shared_ptr<ChargePlanViewController> list = openListOverTheNightScreen();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    if (!list) list = touchTheAlarmLine();
    ASSERT_TRUE(list);
    EXPECT_FALSE(controller().isScreenSafeShow()) << "the lock count pauses under the list";
    way.close(*list);
    list = nullptr;
    RunLoop::main().advanceBy(1);
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(controller().presentedViewController()) << "the list is dismissed";
    EXPECT_TRUE(controller().isScreenSafeShow());
    EXPECT_FALSE(ScreenSaverDataSource::shearedInstance().IsShowSetting());
    EXPECT_TRUE(ScreenSaverDataSource::shearedInstance().ScreenSaverIsShow()) << "the night screen shows again";
    RunLoop::main().advanceBy(61);
    EXPECT_EQ(screen().shadeView().alpha(), 0.9) << "dimmed by the lock count";
    screen().recoverAlphaWhenUserTouch();
    RunLoop::main().advanceBy(1);  // the shade lifts
  }
}

// The stack over the night screen lies outside the tab bar's pages, so a save holds back the
// touches of that stack for 0.8 s: a press on the list cannot land while the editor slides away.
TEST_F(ChargePlanOverNightScreenTest, ASaveHoldsTheTouchesOfTheListsOwnStack) {
  std::shared_ptr<ChargePlanViewController> list = openListOverTheNightScreen();
  ASSERT_TRUE(list);
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  std::shared_ptr<platform::View> add = list->navigationItem().rightBarButtonItem()->customView();
  ASSERT_TRUE(add);
  EXPECT_EQ(touches.tap(*add), add);
  ASSERT_TRUE(platform::testing::settleFor(1.5));
  auto editor = std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
  ASSERT_TRUE(editor);
  std::shared_ptr<platform::View> save = editor->navigationItem().rightBarButtonItem()->customView();
  ASSERT_TRUE(save);
  EXPECT_EQ(touches.tap(*save), save);
  RunLoop::main().advanceBy(0.79);
  EXPECT_EQ(navigation->topViewController(), list);
  EXPECT_NE(touches.tap(*add), add) << "held back";
  RunLoop::main().advanceBy(0.01);
  EXPECT_EQ(touches.tap(*add), add) << "the touches come back after 0.8 s";
  ASSERT_TRUE(platform::testing::settleFor(1.5));
}

}  // namespace
