#pragma once
// The one source of "now". Production reads the system clock; tests install a manual clock that
// moves only when told, and the run loop's timers follow whichever clock is installed.
//
// Beside the wall clock, which the user or the network may set back or forward, a clock offers a
// monotonic reading for measuring how long something took: it never goes back.

#include <cstdint>
#include <memory>

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 00:00:00 UTC.
  virtual double now() const = 0;
  // Seconds on a clock that never goes back, from an arbitrary origin; only differences between two
  // readings mean anything. A clock without one of its own counts its wall clock.
  virtual double monotonic() const { return now(); }

  // The installed clock; the system clock until something else is installed.
  static Clock& current();
  // Installs a clock for the whole process (null puts the system clock back).
  static void install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
 public:
  double now() const override;
  double monotonic() const override;
};

// A clock that stands still until advanced. Moving its wall clock forward lets as much time pass on
// its monotonic clock; moving it back is a clock set back, which leaves the monotonic clock where it
// is. Thread-safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(double since1970 = 1700000000.0);
  double now() const override;
  double monotonic() const override;
  void set(double since1970);
  // A negative number of seconds sets the wall clock back.
  void advance(double seconds);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Readings of the installed clock in the units the application uses.
double nowSince1970();
std::uint32_t nowSince1970Whole();
double nowSince2001();
std::int64_t nowMicroseconds();
// The installed clock's monotonic reading, in seconds.
double monotonicSeconds();

}  // namespace platform
