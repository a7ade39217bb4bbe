// Costs of the history calendar's reading: the marks of a month's days from a charge history of
// ten years (the month grid asks for them on every page turn), the lunar texts of a month's 42
// cells, and the whole refresh of the history page's three month grids after a page turn.

#include <benchmark/benchmark.h>

#include <string>

#include "battery/core/charging_history.h"
#include "battery/history/history_month_info.h"
#include "battery/history/history_view_controller.h"
#include "battery/history/vantrel_lunar_calendar_util.h"
#include "bench/bench_home.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/sqlite_database.h"
#include "platform/foundation/time_zone.h"

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr double kHistoryBenchNow = 1700000000;

// A manual clock and a home of its own with ten years of two charges a day (a normal one in the
// morning, a full cycle or an overcharge overnight), made once for the whole program.
struct HistoryBenchEnvironment {
  HistoryBenchEnvironment() {
    platform::Clock::install(clock);
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    platform::Sandbox::setHome(home.path());
    ChargingHistory& history = ChargingHistory::sharedInstance();
    history.initDatabase();
    platform::SqliteDatabase db;
    db.open(history.getDbPath());
    db.inTransaction([&] {
      for (int day = 3650; day > 0; --day) {
        const double morning = kHistoryBenchNow - day * 86400.0;
        const double night = morning + 12 * 3600;
        const bool overcharged = day % 9 == 0;
        insert(db, morning, 0.5, 2, morning + 3900);
        insert(db, night, 0.1, 1, night + (overcharged ? 30000 : 7500));
      }
      return true;
    });
  }
  static void insert(platform::SqliteDatabase& db, double start, double level, int type, double unplug) {
    db.executeUpdate(
        "INSERT INTO history(starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel, chargingtype, "
        "chargestar, startiptype, appversion) VALUES(?, ?, ?, 1.0, ?, 1.0, ?, 5, 5, '4.2.1(1700000000)')",
        {platform::Value(start), platform::Value(level), platform::Value(start + 3600), platform::Value(unplug),
         platform::Value(type)});
  }

  BenchHome home{"bc-history-bench"};
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kHistoryBenchNow);
};

HistoryBenchEnvironment& historyBenchEnvironment() {
  static HistoryBenchEnvironment env;
  return env;
}

// The marks of one month five years back, through the one query of the month.
void BM_MonthMarksFromTenYears(benchmark::State& state) {
  historyBenchEnvironment();
  const platform::Calendar calendar;
  const platform::Date month = platform::Date::fromSince1970(kHistoryBenchNow - 5 * 365 * 86400.0);
  int marked = 0;
  for (auto _ : state) {
    const std::vector<int> modes = HistoryMonthInfo::cycleModesOfMonth(month, calendar);
    marked = 0;
    for (int mode : modes) marked += mode != 0;
    benchmark::DoNotOptimize(marked);
  }
  state.counters["marked days"] = marked;
}
BENCHMARK(BM_MonthMarksFromTenYears)->Unit(benchmark::kMicrosecond);

// The same marks asked day by day, one query each, as a grid asking its delegate per cell would.
void BM_MonthMarksDayByDayFromTenYears(benchmark::State& state) {
  historyBenchEnvironment();
  const platform::Calendar calendar;
  const platform::Date first =
      HistoryMonthInfo::firstDayOfMonth(platform::Date::fromSince1970(kHistoryBenchNow - 5 * 365 * 86400.0), calendar);
  const int days = calendar.daysInMonth(first);
  int marked = 0;
  for (auto _ : state) {
    marked = 0;
    for (int day = 0; day < days; ++day) {
      marked +=
          HistoryMonthInfo::getCycleModeForDay(calendar.dateByAdding(platform::CalendarUnit::Day, day, first)) != 0;
    }
    benchmark::DoNotOptimize(marked);
  }
  state.counters["marked days"] = marked;
}
BENCHMARK(BM_MonthMarksDayByDayFromTenYears)->Unit(benchmark::kMicrosecond);

// The counts of a past month without a cache (the cache then serves it for nothing).
void BM_MonthCountsFromTenYears(benchmark::State& state) {
  historyBenchEnvironment();
  const platform::Calendar calendar;
  const platform::Date month = platform::Date::fromSince1970(kHistoryBenchNow - 5 * 365 * 86400.0);
  HistoryMonthCounts counts;
  for (auto _ : state) {
    counts = HistoryMonthInfo::calulateMonthInfo(month, calendar, nullptr);
    benchmark::DoNotOptimize(counts);
  }
  state.counters["charges"] = counts.good + counts.normal + counts.bad;
}
BENCHMARK(BM_MonthCountsFromTenYears)->Unit(benchmark::kMicrosecond);

// The lunar texts of the 42 cells of a month page, each a lookup in the calendar database.
void BM_LunarTextsOfAMonthPage(benchmark::State& state) {
  historyBenchEnvironment();
  VantrelLunarCalendarUtil& util = VantrelLunarCalendarUtil::sharedInstance();
  const double firstCell = kHistoryBenchNow - 14 * 86400.0;
  std::size_t characters = 0;
  for (auto _ : state) {
    characters = 0;
    for (int cell = 0; cell < 42; ++cell) {
      characters +=
          util.convertDateToLunarCalendarString(platform::Date::fromSince1970(firstCell + cell * 86400.0)).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.counters["text bytes"] = static_cast<double>(characters);
}
BENCHMARK(BM_LunarTextsOfAMonthPage)->Unit(benchmark::kMicrosecond);

// A page turn's refresh of the history page: three month grids of 42 cells, their marks read
// with one query a month, in a Chinese interface with its lunar texts.
void BM_HistoryPageRefreshFromTenYears(benchmark::State& state) {
  historyBenchEnvironment();
  platform::Languages::setPreferred({"zh-Hans"});
  auto history = std::make_shared<HistoryViewController>();
  history->view();
  const platform::Date month = platform::Date::fromSince1970(kHistoryBenchNow - 5 * 365 * 86400.0);
  int marked = 0;
  for (auto _ : state) {
    history->updateCalendar(month, 0);
    const HistoryCalendarForm& grid = *history->calendarForms()[0];
    marked = 0;
    for (const auto& cell : grid.arrayCalendarCells()) marked += cell->cycleMode() != 0;
    benchmark::DoNotOptimize(marked);
  }
  state.counters["marked days"] = marked;
}
BENCHMARK(BM_HistoryPageRefreshFromTenYears)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
