#pragma once
// Simulated time for running the application faster than real time: a clock that moves `speed`
// clock seconds for each second of its base clock (the system clock unless given). It starts at the
// base clock's reading and stands still until started, so that start-up work, however slow, does
// not use up clock time the application should have run for. Thread-safe.

#include <memory>
#include <mutex>

#include "platform/foundation/clock.h"

namespace platform {

class ScaledClock final : public Clock {
 public:
  // speed >= 1.
  explicit ScaledClock(double speed, std::shared_ptr<const Clock> base = std::make_shared<SystemClock>());

  double now() const override;
  double speed() const { return speed_; }

  // Lets the clock run from its present reading; starting a running clock changes nothing.
  void start();
  bool isRunning() const;

 private:
  const double speed_;
  const std::shared_ptr<const Clock> base_;
  mutable std::mutex mutex_;
  double startReading_;    // this clock's reading when it started (or where it stands)
  double baseAtStart_ = 0;  // the base's reading then
  bool running_ = false;
};

}  // namespace platform
