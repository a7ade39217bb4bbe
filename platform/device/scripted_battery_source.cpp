#include "platform/device/scripted_battery_source.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace platform {

ScriptedBatterySource::ScriptedBatterySource(std::vector<BatteryScriptEvent> events) : events_(std::move(events)) {}

ScriptedBatterySource::~ScriptedBatterySource() { stop(); }

std::unique_ptr<ScriptedBatterySource> ScriptedBatterySource::fromFile(const std::string& path, std::string* error) {
  auto events = loadBatteryScript(path, error);
  if (!events) return nullptr;
  return std::make_unique<ScriptedBatterySource>(std::move(*events));
}

void ScriptedBatterySource::start(std::function<void()> changed) {
  stop();
  startedAt_ = nowSince1970();
  next_ = 0;
  reading_ = {};
  // Events at second 0 are the reading the source starts with, not a change.
  applyDueEvents();
  changed_ = std::move(changed);
  scheduleNext();
}

void ScriptedBatterySource::stop() {
  timer_.stop();
  changed_ = nullptr;
}

void ScriptedBatterySource::applyDueEvents() {
  // A timer fires at its date give or take the rounding of adding seconds to a date since 1970.
  constexpr double kRounding = 1e-6;
  double now = nowSince1970();
  while (next_ < events_.size() && startedAt_ + events_[next_].at <= now + kRounding) {
    reading_ = events_[next_++].reading;
  }
}

void ScriptedBatterySource::scheduleNext() {
  if (next_ >= events_.size()) return;
  double delay = startedAt_ + events_[next_].at - nowSince1970();
  timer_.start(delay, false, [this](Timer&) {
    BatteryReading before = reading_;
    applyDueEvents();
    scheduleNext();
    if (reading_ != before && changed_) changed_();
  });
}

}  // namespace platform
