#pragma once
// Shared by the plan screen tests: the plan list page as the root of a navigation stack in a key
// window over the scheduler's own plan list, emptied and filled by the test. Included by tests only.

#include <memory>
#include <string>

#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "plans/plans_test_support.h"
#include "plans/scheduler/cvn_charge_plan.h"
#include "plans/screens/charge_plan_view_controller.h"

namespace plans_testing {

class PlanScreenFixture {
 public:
  // The scheduler's list emptied; nothing is shown until show().
  PlanScreenFixture() { CvnChargePlan::sharedInstance().planManger().clearAll(); }

  CvnChargePlanItemPtr addPlan(int kind, double time, platform::Array days, bool enable,
                               std::optional<std::string> name = std::nullopt) {
    auto plan = CvnChargePlanItem::planWithName(std::move(name), kind, at(time), enable,
                                                CvnChargePlanWeekInterval::intervalWithWeekDays(days));
    CvnChargePlan::sharedInstance().planManger().addPlan(plan);
    return plan;
  }

  // The list page at the root of a navigation stack in a key window, settled.
  std::shared_ptr<ChargePlanViewController> show() {
    page = ChargePlanViewController::create();
    navigation = std::make_shared<platform::NavigationController>(page);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    platform::testing::settleFor(kScreenMovesSeconds);
    return page;
  }

  // Long enough for every slide, delayed reload and pending save to run.
  static constexpr double kScreenMovesSeconds = 2;

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<ChargePlanViewController> page;
};

}  // namespace plans_testing
