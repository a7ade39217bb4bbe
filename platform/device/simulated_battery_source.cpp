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
  if (settings_.tickInterval <= 0) settings_.tickInterval = Settings{}.tickInterval;
}

SimulatedBatterySource::~SimulatedBatterySource() { stop(); }

void SimulatedBatterySource::start(std::function<void()> changed) {
  stop();
  changed_ = std::move(changed);
  lastStep_ = nowSince1970();
  timer_.start(settings_.tickInterval, true, [this](Timer&) { step(); });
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
  double share = std::max(kSlowestShare, (1.0 - level) / (1.0 - kTaperStart));
  return settings_.chargeRate * share;
}

void SimulatedBatterySource::step() {
  double now = nowSince1970();
  double elapsed = std::max(0.0, now - lastStep_);
  lastStep_ = now;
  BatteryReading before = reading();
  if (plugged_) {
    level_ = std::min(1.0, level_ + chargeRateAt(level_) * elapsed);
  } else {
    level_ = std::max(0.0, level_ - settings_.drainRate * elapsed);
  }
  if (reading() != before && changed_) changed_();
}

void SimulatedBatterySource::plug() { setPlugged(true); }
void SimulatedBatterySource::unplug() { setPlugged(false); }

void SimulatedBatterySource::setPlugged(bool plugged) {
  if (plugged == plugged_) return;
  // The time since the last step belongs to the old state.
  if (timer_) step();
  plugged_ = plugged;
  if (changed_) changed_();
}

}  // namespace platform
