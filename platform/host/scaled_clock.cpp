#include "platform/host/scaled_clock.h"

namespace platform {

ScaledClock::ScaledClock(double speed, std::shared_ptr<const Clock> base)
    : speed_(speed), base_(std::move(base)), startReading_(base_->now()) {}

double ScaledClock::now() const {
  std::lock_guard lock(mutex_);
  if (!running_) return startReading_;
  return startReading_ + (base_->now() - baseAtStart_) * speed_;
}

void ScaledClock::start() {
  std::lock_guard lock(mutex_);
  if (running_) return;
  baseAtStart_ = base_->now();
  running_ = true;
}

bool ScaledClock::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace platform
