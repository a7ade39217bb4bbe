// Costs of the medals: judging one event against the 33 built-in definitions (every event the
// application posts is judged so), and a reset pass across a day, week and month rollover that
// beats every record, with the 18 events it posts judged by the engine.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battery/core/charging_history.h"
#include "bench/bench_home.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_data_source.h"
#include "medals/engine/medal_engine.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/engine/medal_event_types.h"
#include "medals/engine/medals_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "shell/context/cvn_app.h"

namespace {

constexpr double kMedalsBenchStart = 1704110400;  // Monday 2024-01-01, noon UTC: a new day, week and month

// A manual clock, UTC and a home of its own, made once for the whole program.
struct MedalsBenchEnvironment {
  MedalsBenchEnvironment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Clock::install(clock);
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    platform::Sandbox::setHome(home.path());
    CvnApp::currentApp().loadInfo();
    ChargingHistory::sharedInstance().initDatabase();
  }

  BenchHome home{"bc-medals-bench"};
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kMedalsBenchStart);
};

MedalsBenchEnvironment& medalsBenchEnvironment() {
  static MedalsBenchEnvironment env;
  return env;
}

// A resume with no rule holding: the nine resume items (use time and WeChat feedback) are parsed
// and evaluated, the other 24 definitions are skipped by their event type, and nothing is awarded.
void BM_JudgeOneEventAgainstTheDefinitions(benchmark::State& state) {
  medalsBenchEnvironment();
  MedalEngine& engine = MedalEngine::sharedSingleton();
  state.counters["definitions"] = static_cast<double>(MedalsMgr::sharedSingleton().allMedals().size());
  std::shared_ptr<MedalEnvironmentMgr> copy = MedalEnvironmentMgr::sharedSingleton().duplicate();
  const platform::Date time = platform::Date::fromSince1970(platform::nowSince1970());
  for (auto _ : state) engine.parserMedals(MedalEventResume, 0, 0, platform::Value(), time, copy);
}
BENCHMARK(BM_JudgeOneEventAgainstTheDefinitions)->Unit(benchmark::kMicrosecond);

// Every counter of the ended day, week and month above its record, the previous pass yesterday, the
// last day of a week and a month: 4 + 5 + 5 records, 3 rollovers and the longer run of days, then
// the engine judges the 18.
void BM_ResetPassAcrossDayWeekAndMonth(benchmark::State& state) {
  medalsBenchEnvironment();
  namespace key = medal_counter;
  MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  MedalDataSource& source = MedalDataSource::sharedSingleton();
  const double yesterday = platform::nowSince1970() - 86400.0;
  std::int64_t events = 0;
  platform::ScopedObservation counting = platform::NotificationCenter::defaultCenter().observe(
      MedalDataBaseMgr::kDidPostEventNotification, nullptr, [&events](const platform::Notification&) { ++events; });
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* record : {key::useTimes_day_heighest, key::useTimes_week_heighest, key::useTimes_month_heighest,
                               key::downloadCount_day_heighest, key::downloadCount_week_heighest,
                               key::downloadCount_month_heighest, key::chargingTimes_week_heighest,
                               key::chargingTimes_month_heighest, key::useQuicken_day_heighest,
                               key::useQuicken_week_heighest, key::useQuicken_month_heighest,
                               key::useSweepora_day_heighest, key::useSweepora_week_heighest,
                               key::useSweepora_month_heighest, key::useContinous_day_heighest}) {
      counters.setCount(record, -1);
    }
    for (const char* counter : {key::downloadCount_day, key::downloadCount_week, key::downloadCount_month,
                                key::useQuicken_day, key::useQuicken_week, key::useQuicken_month, key::useSweepora_day,
                                key::useSweepora_week, key::useSweepora_month}) {
      counters.setCount(counter, 2);
    }
    for (const char* useTime : {key::useTimes_day, key::useTimes_week, key::useTimes_month}) {
      counters.setSeconds(useTime, 7200);
    }
    counters.setCount(key::useContinous_day, 0);
    counters.setTime(key::theTimeOfTryResetEnvironment, platform::Date::fromSince1970(yesterday));
    state.ResumeTiming();
    source.tryResetEnvironment();
    platform::RunLoop::main().runUntilIdle();
  }
  state.counters["eventsPerPass"] = static_cast<double>(events) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ResetPassAcrossDayWeekAndMonth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
