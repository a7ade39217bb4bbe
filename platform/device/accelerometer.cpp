/*
 * Runs a repeating timer that hands the delegate one sample per tick. Changes to the delegate or
 * interval go through reschedule, which restarts or stops the timer; replacing the samples only
 * rewinds the position and leaves the timer alone.
 */
#include "platform/device/accelerometer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"

namespace platform {

Accelerometer& Accelerometer::shared() {
  static Accelerometer* accelerometer = [] {
    auto* a = new Accelerometer;
    registerReset("device.accelerometer", [a] { a->reset(); });
    return a;
  }();
  return *accelerometer;
}

void Accelerometer::reset() {
  delegate_ = nullptr;
  interval_ = kDefaultInterval;
  samples_.clear();
  next_ = 0;
  reschedule();
}

void Accelerometer::setDelegate(AccelerometerDelegate* delegate) {
  delegate_ = delegate;
  reschedule();
}

void Accelerometer::setUpdateInterval(double seconds) {
  // NaN is caught first because std::max would pass it through. Zero and negative values become
  // 0.01, while infinity stays and pauses delivery.
  interval_ = std::isnan(seconds) ? kDefaultInterval : std::max(seconds, kShortestInterval);
  reschedule();
}

void Accelerometer::setSamples(std::vector<Acceleration> samples) {
  samples_ = std::move(samples);
  next_ = 0;
}

void Accelerometer::reschedule() {
  timer_.stop();
  if (!delegate_ || interval_ > kLongestInterval) return;
  timer_.start(interval_, true, [this](Timer&) { deliver(); });
}

void Accelerometer::deliver() {
  Acceleration sample{0, -1, 0};
  if (!samples_.empty()) {
    // With two samples next_ goes 0, 1, 2 and stops there; the min then keeps picking index 1.
    sample = samples_[std::min(next_, samples_.size() - 1)];
    if (next_ < samples_.size()) ++next_;
  }
  sample.timestamp = nowSince1970();
  if (delegate_) delegate_->accelerometerDidAccelerate(*this, sample);
}

}  // namespace platform
