/*
 * Shows one plan at 21:30 under three pairs of language and locale, and checks the label positions
 * and the number of change events.
 */
#include "plans/screens/cvn_table_view_charge_plan_cell.h"

#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "plans/plans_test_support.h"

namespace {

using namespace plans_testing;

struct PlanCellCase {
  const char* language;
  const char* locale;
  double amPmX;
  double titleX;
};

TEST(CvnTableViewChargePlanCellTest, AChineseTwelveHourTimeReadsAmPmFirstAndShowingRaisesNoChange) {
  // Chinese with the 12-hour en_US clock moves the labels to 10 and 43. English keeps 103 and 10,
  // and so does Chinese with zh_CN, whose clock has 24 hours: both conditions are needed.
  const PlanCellCase cases[] = {{"zh-Hans", "en_US", 10, 43}, {"en", "en_US", 103, 10}, {"zh-Hans", "zh_CN", 103, 10}};
  useZone("UTC");
  setNow(kWednesdayMidnightUtc);
  for (const PlanCellCase& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.locale);
    platform::Languages::setPreferred({c.language});
    platform::Locale::setCurrent(c.locale);
    // Each round makes a new cell after the language and locale are set, because the positions are
    // chosen when the plan is shown.
    auto cell = CvnTableViewCell::create<CvnTableViewChargePlanCell>();
    int changes = 0;
    cell->addValueChangedTarget(&changes, [&changes](CvnTableViewCell&) { ++changes; });
    cell->setPlan(CvnChargePlanItem::planWithName(std::nullopt, 1, at(kWednesdayMidnightUtc + 21.5 * kHour), true,
                                                  CvnChargePlanWeekInterval::intervalWithAllWeekDays()));
    EXPECT_EQ(changes, 0) << "showing a plan is not a user's switch";
    EXPECT_TRUE(cell->on());
    EXPECT_EQ(cell->timeAmpmLabel()->frame().origin.x, c.amPmX);
    EXPECT_EQ(cell->titleLabel()->frame().origin.x, c.titleX);
    // Proves that the counter is connected, so the zero above means something.
    cell->setOn(false);
    EXPECT_EQ(changes, 1);
  }
}

}  // namespace
