// Costs of the charge-plan scheduler: a whole scheduling pass over ten plans (it runs on every
// resume, plan change and fired plan) with the change of the platform's scheduled list, the
// expansion of the plans into occurrences alone, and the next-occurrence query that the night
// screen and the status tab ask.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_home.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/application.h"
#include "plans/scheduler/cvn_charge_plan.h"

namespace {

constexpr double kPlansBenchStart = 1700082000;  // a Wednesday, 21:00 UTC

struct PlansBenchEnvironment {
  PlansBenchEnvironment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Clock::install(clock);
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::Sandbox::setHome(home.path());
    platform::Application::shared();
    scheduler = CvnChargePlan::initWithFileName(home.path() + "/charge_plan.dat");
    scheduler->planManger().clearAll();
    // Ten plans as a person might keep them: daily, work-day, weekend and one-shot, both kinds.
    const platform::Array daySets[] = {{0, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5}, {0, 6}, {}, {1, 3, 5}};
    for (int i = 0; i < 10; ++i) {
      auto plan = CvnChargePlanItem::planWithName(
          std::nullopt, i % 2, platform::Date::fromSince1970(kPlansBenchStart + 1800.0 * (i + 1)), true,
          CvnChargePlanWeekInterval::intervalWithWeekDays(daySets[i % 5]));
      scheduler->planManger().addPlan(plan);
    }
  }

  // Declared first, so that the scheduler and its file go before the home does.
  BenchHome home{"bc-plans-bench"};
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kPlansBenchStart);
  std::shared_ptr<CvnChargePlan> scheduler;
};

PlansBenchEnvironment& plansEnvironment() {
  static PlansBenchEnvironment env;
  return env;
}

void BM_SchedulingPassOverTenPlans(benchmark::State& state) {
  CvnChargePlan& scheduler = *plansEnvironment().scheduler;
  for (auto _ : state) {
    scheduler.registerAllNotifications();
  }
  state.counters["scheduled"] =
      static_cast<double>(platform::Application::shared().scheduledLocalNotifications().size());
}
BENCHMARK(BM_SchedulingPassOverTenPlans)->Unit(benchmark::kMicrosecond);

void BM_OccurrencesOfTenPlansOverFourteenDays(benchmark::State& state) {
  CvnChargePlan& scheduler = *plansEnvironment().scheduler;
  const platform::Date limit = platform::Date::fromSince1970(kPlansBenchStart + 14 * 86400.0);
  std::size_t items = 0;
  for (auto _ : state) {
    items = scheduler._getNotificationItemsBefore(limit, 200).size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_OccurrencesOfTenPlansOverFourteenDays)->Unit(benchmark::kMicrosecond);

void BM_FortyPlanNotifications(benchmark::State& state) {
  CvnChargePlan& scheduler = *plansEnvironment().scheduler;
  const CvnChargePlanItemPtr plan = scheduler.planManger().allPlans().front();
  for (auto _ : state) {
    scheduler.clearAllNotifications();
    benchmark::DoNotOptimize(scheduler._createRegisterChargePlanArray(plan, *plan->notifyTime, 40));
  }
}
BENCHMARK(BM_FortyPlanNotifications)->Unit(benchmark::kMicrosecond);

void BM_NextOccurrenceOfTenPlans(benchmark::State& state) {
  CvnChargePlan& scheduler = *plansEnvironment().scheduler;
  for (auto _ : state) benchmark::DoNotOptimize(scheduler.getLatestFireTimeDateFromNow());
}
BENCHMARK(BM_NextOccurrenceOfTenPlans)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
