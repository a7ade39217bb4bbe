#include "plans/screens/cvn_table_view_charge_plan_cell.h"

#include <gtest/gtest.h>

#include "platform/graphics/text.h"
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
  // A negative x: the AM/PM follows the time's text, 4 points after it.
  const PlanCellCase cases[] = {{"zh-Hans", "en_US", 10, 43}, {"en", "en_US", -1, 10}, {"zh-Hans", "zh_CN", -1, 10}};
  useZone("UTC");
  setNow(kWednesdayMidnightUtc);
  for (const PlanCellCase& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.locale);
    platform::Languages::setPreferred({c.language});
    platform::Locale::setCurrent(c.locale);
    auto cell = CvnTableViewCell::create<CvnTableViewChargePlanCell>();
    int changes = 0;
    cell->addValueChangedTarget(&changes, [&changes](CvnTableViewCell&) { ++changes; });
    cell->setPlan(CvnChargePlanItem::planWithName(std::nullopt, 1, at(kWednesdayMidnightUtc + 21.5 * kHour), true,
                                                  CvnChargePlanWeekInterval::intervalWithAllWeekDays()));
    EXPECT_EQ(changes, 0) << "showing a plan is not a user's switch";
    EXPECT_TRUE(cell->on());
    const platform::Label& time = *cell->titleLabel();
    const double afterTime = time.frame().minX() + platform::measureText(time.text(), time.font()).width + 4;
    EXPECT_DOUBLE_EQ(cell->timeAmpmLabel()->frame().origin.x, c.amPmX < 0 ? afterTime : c.amPmX);
    EXPECT_EQ(cell->titleLabel()->frame().origin.x, c.titleX);
    cell->setOn(false);
    EXPECT_EQ(changes, 1);
  }
}

}  // namespace
