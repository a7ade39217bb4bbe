/*
 * Checks what the plan editor does when it closes. The first test feeds times of day to the
 * function that fixes the saved notify time, in two zones. The second follows one plan through an
 * editor: values are held while editing, a delete leaves the plan untouched, and an edit writes
 * them into the shared plan object.
 */
#include "plans/edit/charge_plan_edit_model.h"

#include <gtest/gtest.h>

#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;
using platform::Array;

struct SavingTimeCase {
  const char* zone;
  double nowFromMidnight;   // local seconds after midnight
  double heldFromMidnight;  // local, with seconds
  double expectedFromMidnight;
};

TEST(ChargePlanEditModelTest, SavingPutsTheHeldTimeOnTodayOrTomorrowWithoutSeconds) {
  // In each zone the held time is 06:30:45. At 23:00 that time of day has passed, so the result is
  // tomorrow at 06:30:00; at 05:00 it is still ahead, so today's 06:30:00 is kept.
  const SavingTimeCase cases[] = {
      {"UTC", 23 * kHour, 6.5 * kHour + 45, kDay + 6.5 * kHour},
      {"UTC", 5 * kHour, 6.5 * kHour + 45, 6.5 * kHour},
      {"Asia/Shanghai", 23 * kHour, 6.5 * kHour + 45, kDay + 6.5 * kHour},
      {"Asia/Shanghai", 5 * kHour, 6.5 * kHour + 45, 6.5 * kHour},
  };
  for (const SavingTimeCase& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.nowFromMidnight / kHour));
    useZone(c.zone);
    // Shanghai is eight hours ahead of UTC, so its Wednesday begins at 16:00 UTC on Tuesday.
    const double localMidnight = kWednesdayMidnightUtc - (std::string(c.zone) == "UTC" ? 0 : 8 * kHour);
    setNow(localMidnight + c.nowFromMidnight);
    // The picker hands over a date of some other day; only its time of day counts.
    const platform::Date held = at(localMidnight - 40 * kDay + c.heldFromMidnight);
    EXPECT_EQ(ChargePlanEditModel::notifyTimeForSaving(held), at(localMidnight + c.expectedFromMidnight));
  }
}

TEST(ChargePlanEditModelTest, AddAndEditWriteTheHeldValuesAndSwitchThePlanOnDeleteWritesNothing) {
  useZone("UTC");
  setNow(kWednesdayMidnightUtc + 23 * kHour);
  auto plan = CvnChargePlanItem::planWithName(std::string("p"), 1, at(kWednesdayMidnightUtc + 20 * kHour), false,
                                              CvnChargePlanWeekInterval::intervalWithWeekDays({1, 2, 3, 4, 5}));
  ChargePlanEditModel editor;
  editor.setPlan(plan, ChargePlanEditCallbackArgs::kEdit);
  EXPECT_TRUE(editor.showsDeleteButton());
  editor.setHeldNotifyType(0);
  editor.setHeldInterval(CvnChargePlanWeekInterval::intervalWithWeekDays({}));
  EXPECT_EQ(plan->notifyType, 1) << "nothing reaches the plan before closing";

  ChargePlanEditCallbackArgs deleted = editor.closeWithMode(ChargePlanEditCallbackArgs::kDelete);
  EXPECT_EQ(deleted.mode, 2);
  EXPECT_FALSE(plan->enable);
  EXPECT_EQ(plan->notifyType, 1);

  // The same editor closes a second time: the values held before the delete are still there and
  // are written now.
  ChargePlanEditCallbackArgs edited = editor.closeWithMode(ChargePlanEditCallbackArgs::kEdit);
  EXPECT_EQ(edited.plan, plan);
  EXPECT_TRUE(plan->enable) << "saving a disabled plan switches it on";
  EXPECT_FALSE(plan->shake);
  EXPECT_EQ(plan->notifyType, 0);
  EXPECT_EQ(plan->selectedWeekDayCount(), 0) << "unticking every day makes it a one-shot plan";
  // No time was picked, so the plan's own 20:00 is used. At 23:00 it has passed, which moves it to
  // tomorrow.
  EXPECT_EQ(plan->notifyTime, at(kWednesdayMidnightUtc + kDay + 20 * kHour));

  ChargePlanEditModel adding;
  adding.setPlan(plan, ChargePlanEditCallbackArgs::kAdd);
  EXPECT_FALSE(adding.showsDeleteButton());
}

}  // namespace
