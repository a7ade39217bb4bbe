#pragma once
// The shared accelerometer. There is no motion sensor here: it reports a phone standing still,
// upright in portrait, where gravity pulls along −y: (0, −1, 0) in g. Tests and the host may give
// a list of samples instead; they are delivered one per update in order, then the last one holds.
//
// Samples reach the delegate on the main loop every updateInterval seconds, only while a delegate
// is set. The interval is kept at 0.01 s or more (the phone's 100 Hz); an interval beyond
// kLongestInterval (such as the largest float, the phone's way to pause it) delivers nothing.

#include <memory>
#include <vector>
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;
class Accelerometer;

struct Acceleration {
  double x = 0;
  double y = 0;
  double z = 0;
  double timestamp = 0;  // seconds since 1970 when delivered; ignored in given samples
};

class AccelerometerDelegate {
 public:
  virtual ~AccelerometerDelegate() = default;
  virtual void accelerometerDidAccelerate(Accelerometer& accelerometer, const Acceleration& acceleration) = 0;
};

// Main thread only.
class Accelerometer {
 public:
  static constexpr double kShortestInterval = 0.01;
  static constexpr double kDefaultInterval = 0.1;
  static constexpr double kLongestInterval = 1e6;

  static Accelerometer& shared();

  // Not owned: a delegate clears itself before it goes.
  void setDelegate(AccelerometerDelegate* delegate);
  AccelerometerDelegate* delegate() const { return delegate_; }
  void setUpdateInterval(double seconds);
  double updateInterval() const { return interval_; }

  // Replaces the still stand-in; an empty list puts it back.
  void setSamples(std::vector<Acceleration> samples);

  Accelerometer(const Accelerometer&) = delete;
  Accelerometer& operator=(const Accelerometer&) = delete;

 private:
  Accelerometer() = default;
  void reschedule();
  void deliver();
  void reset();

  AccelerometerDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  double interval_ = kDefaultInterval;
  std::vector<Acceleration> samples_;
  std::size_t next_ = 0;
  MemberTimer timer_;
};

}  // namespace platform
