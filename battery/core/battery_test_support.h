#pragma once
// Helpers shared by the battery tests: a scripted battery, an active application, a recorder of
// what the charging state machine tells its observers, and reading the history file with the
// sqlite3 command-line tool, as any other reader of the file would.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "battery/core/battery_charging.h"
#include "platform/device/battery_script.h"
#include "platform/device/device.h"
#include "platform/device/scripted_battery_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/command_output.h"
#include "platform/ui/application.h"

namespace battery_testing {

// Plays the script (see platform/device/battery_script.h) from the moment monitoring starts.
inline void useBatteryScript(const std::string& script) {
  std::string error;
  auto events = platform::parseBatteryScript(script, &error);
  ASSERT_TRUE(events) << error;
  platform::Device::setBatterySource(std::make_unique<platform::ScriptedBatterySource>(*events));
}

inline void activateApplication() {
  platform::Application& application = platform::Application::shared();
  application.launch();
  application.becomeActive();
  platform::RunLoop::main().runUntilIdle();
}

// One call an observer of the charging state machine received, at seconds since the test's start.
struct ChargingEvent {
  std::uint32_t at;
  std::string what;  // "state", "restore", "device", "level", "didChange", "progress"
  double from;
  double to;

  friend bool operator==(const ChargingEvent&, const ChargingEvent&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ChargingEvent& e) {
    return out << e.what << "@" << e.at << " " << e.from << " -> " << e.to;
  }
};

class RecordingChargingObserver : public BatteryChargingObserver {
 public:
  explicit RecordingChargingObserver(std::uint32_t start) : start_(start) {}

  // Traces hold the states' numbers, as the design's tables give them.
  void onChargingStateChange(BatteryCharging&, ChargingState current, ChargingState next) override {
    add("state", chargingStateNumber(current), chargingStateNumber(next));
  }
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState oldState, platform::BatteryState newState) override {
    add("device", static_cast<int>(oldState), static_cast<int>(newState));
  }
  void onBatteryLevelChange(BatteryCharging&, float oldLevel, float newLevel) override {
    add("level", oldLevel, newLevel);
  }
  void onChargingStateRestore(BatteryCharging&, const tagBATTERYCHARGING_CONTEXT* current,
                              const tagBATTERYCHARGING_CONTEXT* backup) override {
    add("restore", current->nState, backup->nState);
  }
  void batteryChargingStateDidChange(BatteryCharging&, ChargingState oldState, ChargingState state) override {
    add("didChange", chargingStateNumber(oldState), chargingStateNumber(state));
  }
  void batteryChargingProgressDidUpdate(BatteryCharging&, float oldProgress, float progress) override {
    add("progress", oldProgress, progress);
  }

  std::vector<ChargingEvent> of(const std::string& what) const {
    std::vector<ChargingEvent> picked;
    for (const ChargingEvent& e : events) {
      if (e.what == what) picked.push_back(e);
    }
    return picked;
  }

  std::vector<ChargingEvent> events;

 private:
  void add(const char* what, double from, double to) {
    events.push_back({platform::nowSince1970Whole() - start_, what, from, to});
  }

  std::uint32_t start_;
};

// The rows the query gives, as the sqlite3 tool prints them in JSON: an array of dictionaries (empty
// when the query gives no row).
inline platform::Value sqliteToolRows(const std::string& databasePath, const std::string& sql) {
  auto result = platform::testing::runCommand("sqlite3 -json '" + databasePath + "' \"" + sql + "\" 2>&1");
  if (!result) return {};
  const std::string& output = result->out;
  EXPECT_EQ(result->status, 0) << output;
  if (output.empty()) return platform::Value(platform::Array{});
  platform::Value rows = platform::parseJSON(output);
  EXPECT_TRUE(rows.isArray()) << output;
  return rows;
}

}  // namespace battery_testing
