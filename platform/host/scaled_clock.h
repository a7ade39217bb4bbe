#pragma once
// Simulated time for running the application faster than real time: a clock that moves `speed`
// clock seconds for each second of its base clock (the system clock unless given).
//
// It starts at the base clock's reading and stands still until started, so that start-up work,
// however slow, does not use up clock time the application should have run for. Once running, no
// reading moves more than maxStep clock seconds past the one before: when the process is held up
// (a loaded machine, a debugger, the base clock set forward) the clock slows down instead of
// jumping over the timers that fall due on the way, and a base clock set back makes it stand
// still, never run backwards. Thread-safe.

#include <memory>
#include <mutex>

#include "platform/foundation/clock.h"

namespace platform {

class ScaledClock final : public Clock {
 public:
  // speed >= 1, maxStep > 0.
  ScaledClock(double speed, double maxStep, std::shared_ptr<const Clock> base = std::make_shared<SystemClock>());

  double now() const override;
  double speed() const { return speed_; }

  // Lets the clock run from its present reading; starting a running clock changes nothing.
  void start();
  bool isRunning() const;

 private:
  const double speed_;
  const double maxStep_;
  const std::shared_ptr<const Clock> base_;
  mutable std::mutex mutex_;
  mutable double reading_;   // the last reading given
  mutable double baseAtReading_ = 0;  // the base's reading then
  bool running_ = false;
};

}  // namespace platform
