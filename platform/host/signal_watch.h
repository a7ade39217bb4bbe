#pragma once
// SIGINT and SIGTERM turned into a call on the main loop, so that a person's Ctrl+C or a
// service manager's stop ends the application cleanly. The signal handler only writes the signal's
// number into a pipe (the one thing safe to do there); a DescriptorWatch sees the pipe become
// readable, in real time whatever the clock's speed, and the main loop reads it and makes the call.
// One watch at a time; the handlers that were there before come back when it ends.
//
// The main loop answers only between two pieces of its work, so a signal also starts a deadline on
// a thread of its own: when the watch still exists once the process has used graceSeconds of
// processor time after the signal (one piece of work holds the main thread, or the end itself does
// not end), or kWaitingFactor times that in real time for a process that waits rather than works,
// the signal's default action ends the process there, with a log line. Processor time, not real
// time: on a busy machine an orderly end waits for a core, and was cut short before its saves. The
// owner keeps the watch until the very end.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class DescriptorWatch;

class SignalWatch {
 public:
  // Processor seconds the process may use from a signal to its end, whatever the main thread is
  // doing; a process that uses less is ended kWaitingFactor times as many real seconds after it.
  static constexpr double kGraceSeconds = 5;
  static constexpr double kWaitingFactor = 12;
  // How often the deadline reads the processor time once a signal has come.
  static constexpr double kLookSeconds = 0.1;

  explicit SignalWatch(std::function<void(int signal)> received, double graceSeconds = kGraceSeconds);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // False when the pipe or the handlers could not be set up (logged); signals then act as before.
  bool isWatching() const { return watching_; }

 private:
  void drain();
  void keepDeadline();

  std::function<void(int)> received_;
  std::unique_ptr<DescriptorWatch> pipeWatch_;
  bool watching_ = false;
  double graceSeconds_;
  std::mutex deadlineMutex_;
  std::condition_variable deadlineEnds_;
  bool ending_ = false;  // the watch goes: the deadline thread stops
  std::thread deadline_;
};

}  // namespace platform
