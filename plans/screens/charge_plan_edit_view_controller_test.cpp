/*
 * Drives the plan editor and its week-day page through a real navigation stack, mostly with the
 * touches a user would make. The tests check that edits stay in the editor until it is saved, that
 * ticks are reported in row order, and that leaving with back changes nothing. Time is fixed and
 * screen moves are settled explicitly, so each step sees the page that the previous one brought
 * up.
 */
#include "plans/screens/charge_plan_edit_view_controller.h"

#include <gtest/gtest.h>

#include "common/widgets/cvn_table_view_cells.h"
#include "platform/testing/settle.h"
#include "platform/ui/touch_dispatcher.h"
#include "plans/screens/charge_plan_edit_interval_view_controller.h"
#include "plans/screens/charge_plan_screens_test_support.h"

namespace {

using namespace plans_testing;

class ChargePlanEditViewControllerTest : public ::testing::Test, protected PlanScreenFixture {
 protected:
  void SetUp() override {
    useTestResources();
    useZone("UTC");
    // Wednesday 21:00 UTC, so a 07:00 alarm has already passed for the day and its next time falls
    // on Thursday.
    setNow(kWednesdayMidnightUtc + 21 * kHour);
  }
  // Opens the plan from the list page in edit mode and waits for the push to finish. The result is
  // null if another page is on top, which is why callers assert it first.
  std::shared_ptr<ChargePlanEditViewController> openEditor(const CvnChargePlanItemPtr& plan) {
    show();
    page->_editChargePlan(plan, ChargePlanEditCallbackArgs::kEdit);
    platform::testing::settleFor(kScreenMovesSeconds);
    return std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
  }
};

TEST_F(ChargePlanEditViewControllerTest, UntickingEveryWorkDayMakesTheSavedPlanAOneShotPlan) {
  auto plan = addPlan(0, kWednesdayMidnightUtc + 7 * kHour, {1, 2, 3, 4, 5}, true);
  std::shared_ptr<ChargePlanEditViewController> editor = openEditor(plan);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->intervalCell()->value(), platform::Value("Weekdays"));
  editor->intervalCell()->raiseTouchUp();
  platform::testing::settleFor(kScreenMovesSeconds);
  auto days = std::dynamic_pointer_cast<ChargePlanEditIntervalViewController>(navigation->topViewController());
  ASSERT_TRUE(days);
  std::vector<bool> ticks;
  for (const auto& cell : days->dayCells()) ticks.push_back(cell->on());
  EXPECT_EQ(ticks, (std::vector<bool>{false, true, true, true, true, true, false})) << "Monday to Friday";
  // Row index equals day number, so rows 1 to 5 are Monday to Friday, and one tap on each clears
  // its tick.
  for (int day = 1; day <= 5; ++day) {
    EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*days->dayCells()[day])) << day;
  }
  days->cancelButtonClick();
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(navigation->topViewController(), editor);
  EXPECT_EQ(editor->intervalCell()->value(), platform::Value("Never"));
  EXPECT_EQ(plan->selectedWeekDayCount(), 5) << "nothing reaches the plan before saving";
  editor->_saveButton_pressed();
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(plan->selectedWeekDayCount(), 0);
  // With no days left the plan rings once. From Wednesday 21:00 the next 07:00 is Thursday's, ten
  // hours ahead, hence midnight plus one day plus seven hours.
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + kDay + 7 * kHour)) << "its next 07:00";
}

TEST_F(ChargePlanEditViewControllerTest, TheWeekDayEditorAnswersItsTickedDaysInRowOrder) {
  // The days are given as 3 then 1 on purpose: the expected answer {1, 3} shows that the row order
  // decides, not the order in the plan.
  auto plan = addPlan(0, kWednesdayMidnightUtc + 7 * kHour, {3, 1}, true);
  std::shared_ptr<ChargePlanEditViewController> editor = openEditor(plan);
  ASSERT_TRUE(editor);
  editor->intervalCell()->raiseTouchUp();
  platform::testing::settleFor(kScreenMovesSeconds);
  auto days = std::dynamic_pointer_cast<ChargePlanEditIntervalViewController>(navigation->topViewController());
  ASSERT_TRUE(days);
  EXPECT_EQ(days->_getWeekDays(), (platform::Array{platform::Value(1), platform::Value(3)}));
  // A tap toggles a row: 6 and 0 become ticked and 3 is cleared, so {1, 3} turns into {0, 1, 6}.
  for (int day : {6, 3, 0}) EXPECT_TRUE(platform::TouchDispatcher::shared().tap(*days->dayCells()[day])) << day;
  EXPECT_EQ(days->_getWeekDays(), (platform::Array{platform::Value(0), platform::Value(1), platform::Value(6)}));
}

TEST_F(ChargePlanEditViewControllerTest, LeavingWithBackKeepsThePlanAndDropsANewOne) {
  auto plan = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, {0, 6}, false);
  std::shared_ptr<ChargePlanEditViewController> editor = openEditor(plan);
  ASSERT_TRUE(editor);
  // Kind and time are changed through the methods the sheet and the picker call, so the editor
  // holds values that differ from the plan's when it is left.
  editor->_updateNotifyType(0);
  editor->_updateNotifyTime(at(kWednesdayMidnightUtc + 6 * kHour));
  editor->cancelButtonClick();
  platform::testing::settleFor(kScreenMovesSeconds);
  EXPECT_EQ(navigation->topViewController(), page);
  EXPECT_EQ(plan->notifyType, 1);
  EXPECT_FALSE(plan->enable);
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + 22 * kHour));

  platform::RunLoop::main().advanceBy(1);
  page->_addButton_onProcessed();
  platform::testing::settleFor(kScreenMovesSeconds);
  auto adding = std::dynamic_pointer_cast<ChargePlanEditViewController>(navigation->topViewController());
  ASSERT_TRUE(adding);
  adding->cancelButtonClick();
  platform::testing::settleFor(kScreenMovesSeconds);
  // Only the plan added at the start remains; the one begun with the add button was never stored.
  EXPECT_EQ(CvnChargePlan::sharedInstance().planManger().planCount(), 1u);
}

}  // namespace
