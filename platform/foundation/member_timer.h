#pragma once
// A timer held as a member of the object it calls back. It stops when it is destroyed, so a callback
// that captures `this` can never outlive its owner: declare the member, start it, and nothing needs
// to be remembered in a destructor.
//
//   platform::MemberTimer timer_;
//   timer_.start(1.0, /*repeats=*/true, [this](platform::Timer&) { tick(); });
//
// Move-only; moving hands the running timer over, and assigning over a running member stops it.
// Main thread only, like scheduling a timer.

#include <functional>
#include <memory>

#include "platform/foundation/run_loop.h"

namespace platform {

class MemberTimer {
 public:
  MemberTimer() = default;
  ~MemberTimer();
  MemberTimer(MemberTimer&& other) noexcept;
  MemberTimer& operator=(MemberTimer&& other) noexcept;
  MemberTimer(const MemberTimer&) = delete;
  MemberTimer& operator=(const MemberTimer&) = delete;

  // Stops what was running and schedules a new timer (see Timer::schedule).
  void start(double interval, bool repeats, std::function<void(Timer&)> fire);
  // Stops the timer and releases its callback. Safe inside the callback.
  void stop();
  // Whether a timer was started and neither stopped nor, for a one-shot timer, fired.
  bool isRunning() const;
  // Whether a timer was started and not stopped: a one-shot timer that fired is still held.
  explicit operator bool() const { return timer_ != nullptr; }

  // The running timer, for its fire date and interval; null when none was started.
  Timer* get() const { return timer_.get(); }
  Timer* operator->() const { return timer_.get(); }

 private:
  std::shared_ptr<Timer> timer_;
};

// Gives an object that no shared_ptr holds a weak handle to itself, for delayed calls that must be
// skipped once it is gone:
//
//   platform::WeakSelf weakSelf_{this};
//   platform::performAfterDelay(weakSelf_.get(), "refresh", {}, 2.0, [this] { refresh(); });
//
// The handle expires when the member is destroyed with its object. Objects held by a shared_ptr
// pass weak_from_this() instead. Neither copyable nor movable: it names one object.
class WeakSelf {
 public:
  explicit WeakSelf(const void* self) : handle_(std::make_shared<char>(0), self) {}
  WeakSelf(const WeakSelf&) = delete;
  WeakSelf& operator=(const WeakSelf&) = delete;

  std::weak_ptr<const void> get() const { return handle_; }

 private:
  std::shared_ptr<const void> handle_;  // shares the life of a small block, points at the object
};

}  // namespace platform
