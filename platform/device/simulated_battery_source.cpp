/*
 * Models a battery level as a function of elapsed time and reports it through a callback. Starting
 * fixes a grid of ticks; the source then simulates ahead on local copies to find the tick where
 * the report will differ, and sets a one-shot timer for it. Waking brings the real level up to the
 * clock, plans the next wake and then calls back. A plug change does the same at once, but before
 * a start it only flips the flag.
 */
#include "platform/device/simulated_battery_source.h"

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {
constexpr double kTaperStart = 0.8;
constexpr double kSlowestShare = 0.25;
}  // namespace

SimulatedBatterySource::SimulatedBatterySource(Settings settings)
    : settings_(settings), level_(std::clamp(settings.level, 0.0, 1.0)), plugged_(settings.plugged) {
  // A zero interval would leave nextTick_ in place, and the loop in step would never end.
  if (settings_.tickInterval <= 0) settings_.tickInterval = Settings{}.tickInterval;
}

SimulatedBatterySource::~SimulatedBatterySource() { stop(); }

void SimulatedBatterySource::start(std::function<void()> changed) {
  stop();
  changed_ = std::move(changed);
  lastStep_ = nowSince1970();
  nextTick_ = lastStep_ + settings_.tickInterval;
  scheduleNextChange();
}

void SimulatedBatterySource::stop() {
  timer_.stop();
  changed_ = nullptr;
}

BatteryReading SimulatedBatterySource::reading() const {
  BatteryState state = !plugged_ ? BatteryState::Unplugged
                       : level_ >= 1.0 ? BatteryState::Full
                                       : BatteryState::Charging;
  return {level_, state};
}

double SimulatedBatterySource::chargeRateAt(double level) const {
  if (level < kTaperStart) return settings_.chargeRate;
  // At 0.9 the share is 0.1 / 0.2, half the rate; from 0.95 up the floor of a quarter holds.
  // Without the floor the steps would keep shrinking as the level nears 1.0.
  double share = std::max(kSlowestShare, (1.0 - level) / (1.0 - kTaperStart));
  return settings_.chargeRate * share;
}

double SimulatedBatterySource::levelAfter(double level, double seconds) const {
  // The rate is taken at the starting level and held for the whole span, so callers pass at most
  // one tick at a time to follow the taper.
  if (plugged_) return std::min(1.0, level + chargeRateAt(level) * seconds);
  return std::max(0.0, level - settings_.drainRate * seconds);
}

void SimulatedBatterySource::step() {
  double now = nowSince1970();
  // Catches up after a late wake: with the last step at 10, the next tick at 11 and the clock at
  // 12.5, it steps to 11 and 12, then the half second below is added and the next tick stays 13.
  while (nextTick_ <= now) {
    level_ = levelAfter(level_, nextTick_ - lastStep_);
    lastStep_ = nextTick_;
    nextTick_ += settings_.tickInterval;
  }
  if (now > lastStep_) {
    level_ = levelAfter(level_, now - lastStep_);
    lastStep_ = now;
  }
}

void SimulatedBatterySource::scheduleNextChange() {
  // Far more steps than a percent takes at any rate the settings give; past it the source wakes
  // once without a change and looks again.
  constexpr int kMostStepsAhead = 1000000;
  const BatteryReading now = reading();
  double level = level_;
  double from = lastStep_;
  double tick = nextTick_;
  for (int steps = 0; steps < kMostStepsAhead; ++steps) {
    double next = levelAfter(level, tick - from);
    if (next == level) {
      // Empty while unplugged or full while plugged: nothing changes until the plug does.
      timer_.stop();
      return;
    }
    level = next;
    BatteryState state = !plugged_ ? BatteryState::Unplugged : level >= 1.0 ? BatteryState::Full : BatteryState::Charging;
    // Compared with the reading at the time of the call, not with the previous step. Draining at
    // the default rate, one percent takes about 360 steps of a second.
    if (batteryPercentOf(level) != batteryPercentOf(now.level) || state != now.state) break;
    from = tick;
    tick += settings_.tickInterval;
  }
  timer_.start(std::max(0.0, tick - nowSince1970()), false, [this](Timer&) { wake(); });
}

void SimulatedBatterySource::wake() {
  BatteryReading before = reading();
  step();
  // Planned before the callback, so that a stop made inside it is not undone by a timer set
  // afterwards.
  scheduleNextChange();
  if (reading() != before && changed_) changed_();
}

void SimulatedBatterySource::plug() { setPlugged(true); }
void SimulatedBatterySource::unplug() { setPlugged(false); }

void SimulatedBatterySource::setPlugged(bool plugged) {
  if (plugged == plugged_) return;
  // The time since the last step belongs to the old state.
  if (changed_) step();
  plugged_ = plugged;
  if (!changed_) return;
  scheduleNextChange();
  changed_();
}

}  // namespace platform
