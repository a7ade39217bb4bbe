#pragma once
// A phone battery that charges while plugged and drains while not, on the main run loop's clock,
// so that a desktop without a battery (and a test under a manual clock) still sees a live battery.
//
// Charging runs at chargeRate (level per second) up to 0.8; above it the rate falls in proportion
// to what is left, rate × (1 − level) / 0.2, but never below a quarter of chargeRate, so the last
// fifth takes longer than the first as on a real phone and still ends. Plugged at 1.0 the state is
// full. Unplugged, the level falls at drainRate to 0.
//
// The level moves in steps of tickInterval on a grid from the start, but the source wakes only on
// the step that changes what the phone reports (the whole percent or the state): it works out that
// step ahead and sleeps until then, so an idle program is not woken every second by its battery.

#include <memory>

#include "platform/device/battery_source.h"
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

class SimulatedBatterySource final : public BatterySource {
 public:
  struct Settings {
    double level = 0.8;             // starting level
    bool plugged = false;
    double chargeRate = 1.0 / 5400;  // 0 to 0.8 in 72 minutes
    double drainRate = 1.0 / 36000;  // a full battery lasts ten hours
    double tickInterval = 1.0;       // seconds between steps
  };

  SimulatedBatterySource() : SimulatedBatterySource(Settings{}) {}
  explicit SimulatedBatterySource(Settings settings);
  ~SimulatedBatterySource() override;

  std::string name() const override { return "simulated"; }
  void start(std::function<void()> changed) override;
  void stop() override;
  BatteryReading reading() const override;

  // Main thread. Take effect at once and are reported as a change.
  void plug();
  void unplug();
  bool isPlugged() const { return plugged_; }

  // The charging rate at a level (level per second), per the curve above.
  double chargeRateAt(double level) const;

 private:
  // Brings the level to now, step by step of the grid, then by the part of a step left.
  void step();
  // The level after that many seconds more in the present state.
  double levelAfter(double level, double seconds) const;
  // Sleeps until the step of the grid that changes the whole percent or the state, if any will.
  void scheduleNextChange();
  void wake();
  void setPlugged(bool plugged);

  Settings settings_;
  double level_;
  bool plugged_;
  double lastStep_ = 0;
  double nextTick_ = 0;  // the grid's next step
  std::function<void()> changed_;
  MemberTimer timer_;
};

}  // namespace platform
