/*
 * Runs the list model against a real scheduler that writes to a file in the test's home folder.
 * The tests change plans through the model, drive the main run loop by hand, and then look at the
 * file and the scheduled notifications. The clock is set to Wednesday 21:00 UTC, which decides
 * which times of day are still ahead.
 */
#include "plans/edit/charge_plan_list_model.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "plans/plans_test_support.h"
#include "plans/scheduler/cvn_charge_plan.h"

namespace {

using namespace plans_testing;

class ChargePlanListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useTestResources();
    useZone("UTC");
    setNow(kWednesdayMidnightUtc + 21 * kHour);
  }
  // Clearing the plans leaves the scheduler with just those a test adds, so the expected counts
  // are exact. It must run before the model is built, as the model fills its lists in its
  // constructor.
  void makeScheduler() {
    scheduler = CvnChargePlan::initWithFileName(path);
    scheduler->planManger().clearAll();
  }
  CvnChargePlanItemPtr addPlan(int kind, double time, platform::Array days, bool enable) {
    auto plan = CvnChargePlanItem::planWithName(std::nullopt, kind, at(time), enable,
                                                CvnChargePlanWeekInterval::intervalWithWeekDays(days));
    scheduler->planManger().addPlan(plan);
    return plan;
  }
  // Reads the file back rather than asking the scheduler, so it shows what was really written.
  std::size_t savedPlans() const { return platform::readPropertyList(path)["plans"].count(); }

  std::string path = platform::testing::homePath() + "/charge_plan.dat";
  std::shared_ptr<CvnChargePlan> scheduler;
};

TEST_F(ChargePlanListModelTest, AddingStopsAtTenPlansAndTheListsSplitByKind) {
  makeScheduler();
  // Even numbers make alarms (0, 2, 4, 6, 8) and odd ones charge plans (1, 3, 5, 7), hence five
  // and four.
  for (int i = 0; i < 9; ++i) addPlan(i % 2, kWednesdayMidnightUtc + i * kHour, {1}, true);
  ChargePlanListModel list(*scheduler);
  EXPECT_EQ(list.chargePlans().size(), 4u);
  EXPECT_EQ(list.alarmPlans().size(), 5u);
  CvnChargePlanItemPtr tenth = list.newPlanForAdding();
  ASSERT_TRUE(tenth);
  EXPECT_EQ(tenth->notifyType, 1);
  EXPECT_EQ(tenth->selectedWeekDayCount(), 0);
  list.applyEditResult({tenth, ChargePlanEditCallbackArgs::kAdd});
  EXPECT_EQ(list.chargePlans().back(), tenth);
  EXPECT_FALSE(list.newPlanForAdding()) << "an eleventh plan is refused";
}

TEST_F(ChargePlanListModelTest, ChangesAreSavedAndScheduledOnTheNextTurn) {
  makeScheduler();
  auto kept = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, {0, 1, 2, 3, 4, 5, 6}, true);
  auto gone = addPlan(0, kWednesdayMidnightUtc + 7 * kHour, {0, 1, 2, 3, 4, 5, 6}, true);
  ChargePlanListModel list(*scheduler);
  list.applyEditResult({gone, ChargePlanEditCallbackArgs::kDelete});
  EXPECT_FALSE(platform::files::exists(path)) << "not within the turn of the change";
  platform::RunLoop::main().runUntilIdle();
  EXPECT_EQ(savedPlans(), 1u);
  // The kept plan fires daily at 22:00, an hour after the set clock, so tonight counts as the
  // first of the 14.
  EXPECT_EQ(scheduledPlanNotifications().size(), 14u) << "only the kept plan's 14 days";
  EXPECT_TRUE(list.alarmPlans().empty());

  list.switchPlan(kept, false);
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(scheduledPlanNotifications().empty());
  // Switching off removes the notifications but keeps the plan in the file, stored as disabled.
  EXPECT_FALSE(platform::readPropertyList(path)["plans"][0]["enable"].boolValue());
}

TEST_F(ChargePlanListModelTest, OnAFourthGenerationIPodTouchTheSaveWaitsTenSecondsOrTheLeaving) {
  ASSERT_TRUE(platform::Device::setProfile("iPod4,1"));
  makeScheduler();
  auto plan = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, {3}, false);
  {
    ChargePlanListModel list(*scheduler);
    list.switchPlan(plan, true);
    // The zero-delay call runs within this advance and marks the save as pending; the 10 s wait
    // has then 0.1 s left.
    platform::RunLoop::main().advanceBy(9.9);
    EXPECT_TRUE(list.isSavePending());
    EXPECT_FALSE(platform::files::exists(path));
    platform::RunLoop::main().advanceBy(0.1);
    EXPECT_EQ(savedPlans(), 1u);
    // The plan fires on Wednesdays at 22:00: tonight and a week from now.
    EXPECT_EQ(scheduledPlanNotifications().size(), 2u);

    list.switchPlan(plan, false);
    // One second is enough for the save to be marked but not to run, so the end of this block has
    // to run it.
    platform::RunLoop::main().advanceBy(1);
    EXPECT_TRUE(list.isSavePending());
  }
  EXPECT_TRUE(scheduledPlanNotifications().empty()) << "the page's release runs the pending save";
  EXPECT_FALSE(platform::readPropertyList(path)["plans"][0]["enable"].boolValue());
}

TEST_F(ChargePlanListModelTest, ASaveStillDueWhenThePageGoesIsSkipped) {
  ASSERT_TRUE(platform::Device::setProfile("iPod4,1"));
  makeScheduler();
  auto plan = addPlan(1, kWednesdayMidnightUtc + 22 * kHour, {3}, false);
  {
    ChargePlanListModel list(*scheduler);
    list.switchPlan(plan, true);
    // Runs the next-turn call, which queues the 10 s save, but does not wait for that save.
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(list.isSavePending()) << "the save is due in 10 s";
  }
  ASSERT_EQ(savedPlans(), 1u) << "the release saved";
  // With the file gone, a late save would show by creating it again.
  ASSERT_TRUE(platform::files::remove(path));
  // The delayed save names the model as its owner: it is skipped, rather than run on a model that
  // is gone (which the address sanitizer reports), and writes nothing.
  platform::RunLoop::main().advanceBy(10);
  EXPECT_FALSE(platform::files::exists(path));
}

TEST_F(ChargePlanListModelTest, SwitchingOnAOneShotPlanThatFiredDaysAgoMovesItToItsNextTime) {
  makeScheduler();
  // Three days before Wednesday is Sunday, so the plan's time is Sunday 06:00. Without days it is
  // a one-shot plan.
  auto plan = addPlan(0, kWednesdayMidnightUtc - 3 * kDay + 6 * kHour, {}, false);
  ChargePlanListModel list(*scheduler);
  list.switchPlan(plan, true);
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + kDay + 6 * kHour)) << "tomorrow 06:00";
  platform::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(plan->enable) << "the pass that followed left it on";
  ASSERT_EQ(scheduledPlanNotifications().size(), 1u);
  EXPECT_EQ(scheduledPlanNotifications()[0].fireDate, at(kWednesdayMidnightUtc + kDay + 6 * kHour));
}

}  // namespace
