#pragma once
// SIGINT and SIGTERM turned into a call on the main loop, so that a person's Ctrl+C or a
// service manager's stop ends the application cleanly. The signal handler only writes the signal's
// number into a pipe (the one thing safe to do there); a timer on the main loop reads the pipe and
// makes the call. One watch at a time; the handlers that were there before come back when it ends.

#include <functional>
#include <memory>
#include "platform/foundation/member_timer.h"

namespace platform {

class Timer;

class SignalWatch {
 public:
  // Reads the pipe every pollInterval seconds of the clock.
  SignalWatch(double pollInterval, std::function<void(int signal)> received);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // False when the pipe or the handlers could not be set up (logged); signals then act as before.
  bool isWatching() const { return watching_; }

 private:
  void drain();

  std::function<void(int)> received_;
  MemberTimer timer_;
  bool watching_ = false;
};

}  // namespace platform
