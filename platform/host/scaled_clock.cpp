/*
 * A clock that stands still until started, then follows a base clock at a chosen speed, with a
 * mutex guarding the reading that each call to now() moves on.
 */
#include "platform/host/scaled_clock.h"

#include <algorithm>

namespace platform {

ScaledClock::ScaledClock(double speed, double maxStep, std::shared_ptr<const Clock> base)
    : speed_(speed), maxStep_(maxStep), base_(std::move(base)), reading_(base_->now()) {}

double ScaledClock::now() const {
  std::lock_guard lock(mutex_);
  if (!running_) return reading_;
  double base = base_->now();
  // With speed 60 and a largest step of 10, one base second gives min(60, 10) = 10. The other 50
  // are dropped for good, because the base time is taken anew below. A base that goes back leaves
  // the reading where it was.
  double step = std::min((base - baseAtReading_) * speed_, maxStep_);
  if (step > 0) reading_ += step;
  baseAtReading_ = base;
  return reading_;
}

void ScaledClock::start() {
  std::lock_guard lock(mutex_);
  // A second start must not take a new base time, which would lose the time since the last
  // reading.
  if (running_) return;
  baseAtReading_ = base_->now();
  running_ = true;
}

bool ScaledClock::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

}  // namespace platform
