// Costs of the battery core: one heart beat of the charging state machine (it runs every second
// while the phone charges) with its observers and the history write, and opening a history of ten
// years of daily charges and reading one month of it, as the history screen does.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_history.h"
#include "battery/core/charging_history_updater.h"
#include "bench/bench_home.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/sqlite_database.h"

namespace {

constexpr double kStart = 1700000000;

// A battery whose reading the benchmark sets; each change reaches the device layer at once.
class SetBatterySource final : public platform::BatterySource {
 public:
  std::string name() const override { return "bench"; }
  void start(std::function<void()> changed) override { changed_ = std::move(changed); }
  void stop() override { changed_ = nullptr; }
  platform::BatteryReading reading() const override { return reading_; }
  void set(double level) {
    reading_ = {level, platform::BatteryState::Charging};
    if (changed_) changed_();
  }

 private:
  platform::BatteryReading reading_{0.5, platform::BatteryState::Charging};
  std::function<void()> changed_;
};

class QuietObserver final : public BatteryChargingObserver {
 public:
  void onChargingStateChange(BatteryCharging&, ChargingState, ChargingState newState) override {
    benchmark::DoNotOptimize(newState);
  }
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState newState) override { benchmark::DoNotOptimize(newState); }
  void onBatteryLevelChange(BatteryCharging&, float, float newLevel) override {
    ++levelsTold;
    benchmark::DoNotOptimize(newLevel);
  }
  void batteryChargingProgressDidUpdate(BatteryCharging&, float, float progress) override {
    benchmark::DoNotOptimize(progress);
  }
  int levelsTold = 0;
};

// Counts the history's changes, so that a run shows the record really was written on each beat.
class HistoryWrites final : public ChargingHistoryUpdaterDelegate {
 public:
  void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater&) override { ++count; }
  long count = 0;
};

// A manual clock, a home of its own and a charging battery, made once for the whole program.
struct Environment {
  Environment() {
    platform::RunLoop::main().bindToCurrentThread();
    platform::Clock::install(clock);
    platform::Sandbox::setHome(home.path());
    auto owned = std::make_unique<SetBatterySource>();
    source = owned.get();
    platform::Device::setBatterySource(std::move(owned));
  }

  BenchHome home{"bc-battery-bench"};
  std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(kStart);
  SetBatterySource* source = nullptr;
};

Environment& environment() {
  static Environment env;
  return env;
}

QuietObserver* others = nullptr;
HistoryWrites historyWrites;

// The machine charging at 0.5 with the history updater and six other observers, as the application
// has them: seven in all.
BatteryCharging& chargingMachine() {
  static BatteryCharging* machine = [] {
    environment();
    ChargingHistoryUpdater& updater = ChargingHistoryUpdater::sharedInstance();
    updater.addObserver(&historyWrites);
    ChargingHistory::sharedInstance().initDatabase();
    BatteryCharging& created = BatteryCharging::sharedInstance();
    created.addObserver(&updater);
    others = new QuietObserver[6];
    for (int i = 0; i < 6; ++i) created.addObserver(&others[i]);
    created.appControlWillResume(nullptr, {});
    return &created;
  }();
  return *machine;
}

// A beat in which nothing but time moved: a fresh sampler reading, the update, the dispatch, and the
// 60 s history write that falls on some beats, here on every one.
void BM_HeartBeatWithHistoryWrite(benchmark::State& state) {
  BatteryCharging& machine = chargingMachine();
  const long writesBefore = historyWrites.count;
  for (auto _ : state) {
    environment().clock->advance(1);
    machine.onTimerHeartBeat();
    ChargingHistory::sharedInstance().updateRecord();
  }
  state.counters["state"] = chargingStateNumber(machine.State());
  state.counters["writes/beat"] =
      static_cast<double>(historyWrites.count - writesBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeartBeatWithHistoryWrite)->Unit(benchmark::kMicrosecond);

// A beat that brings a new level: the device's notice, the sampler's dispatch, the update and the
// dispatch of the level and the progress to all seven observers, one of which writes the history.
void BM_HeartBeatWithLevelChange(benchmark::State& state) {
  BatteryCharging& machine = chargingMachine();
  bool up = false;
  for (auto _ : state) {
    environment().clock->advance(1);
    up = !up;
    environment().source->set(up ? 0.60 : 0.50);
  }
  state.counters["state"] = chargingStateNumber(machine.State());
  state.counters["told"] = others[0].levelsTold;
}
BENCHMARK(BM_HeartBeatWithLevelChange)->Unit(benchmark::kMicrosecond);

// Ten years of one charge a day, written straight into the file.
void writeTenYearsOfCharges() {
  ChargingHistory& history = ChargingHistory::sharedInstance();
  history.initDatabase();
  platform::SqliteDatabase db;
  db.open(history.getDbPath());
  db.executeUpdate("DELETE FROM history");
  db.inTransaction([&] {
    for (int day = 3650; day > 0; --day) {
      const double start = kStart - day * 86400.0;
      const bool overnight = day % 7 == 0;
      db.executeUpdate(
          "INSERT INTO history(starttime, startlevel, endtime, endlevel, unplugtime, unpluglevel, chargingtype, "
          "chargestar, startiptype, appversion) VALUES(?, ?, ?, ?, ?, ?, ?, 5, 5, '4.2.1(1700000000)')",
          {platform::Value(start), platform::Value(0.3), platform::Value(start + 7200), platform::Value(1.0),
           platform::Value(start + (overnight ? 30000 : 9000)), platform::Value(1.0),
           platform::Value(day % 5 ? 2 : 1)});
    }
    return true;
  });
}

void BM_OpenTenYearsAndReadAMonth(benchmark::State& state) {
  environment();
  writeTenYearsOfCharges();
  ChargingHistory& history = ChargingHistory::sharedInstance();
  std::size_t rows = 0;
  for (auto _ : state) {
    history.initDatabase();
    auto month = history.selectRecordsInDateRange(platform::Date::fromSince1970(kStart - 30 * 86400.0),
                                                  platform::Date::fromSince1970(kStart));
    rows = month ? month->size() : 0;
    benchmark::DoNotOptimize(month);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_OpenTenYearsAndReadAMonth)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
