/*
 * A signal takes two ways out of the handler: its number goes through a pipe to the main loop,
 * which calls received_, and a semaphore wakes the deadline thread, which ends the process unless
 * the watch is destroyed first. The handler gets no object to work on, so what it needs is kept in
 * globals, which belong to one watch at a time.
 */
#include "platform/host/signal_watch.h"

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/foundation/log.h"
#include "platform/host/descriptor_watch.h"

namespace platform {

namespace {

constexpr std::array kWatched = {SIGINT, SIGTERM};

// Read by the handler, so plain integers of the kind signals may touch.
volatile std::sig_atomic_t gWriteEnd = -1;
volatile std::sig_atomic_t gLastSignal = 0;
// Also marks that a watch exists: the constructor refuses a second one while this is not negative.
int gReadEnd = -1;
std::array<struct sigaction, kWatched.size()> gPrevious{};
// Posted by the handler (sem_post is safe there) to start the deadline.
sem_t gArrived;

extern "C" void onSignal(int signal) {
  // The interrupted code may be about to read errno, which write and sem_post can change.
  int savedErrno = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  gLastSignal = signal;
  // A full pipe already holds signals enough to end the application; the byte can be lost.
  if (::write(gWriteEnd, &number, 1) < 0) {
  }
  ::sem_post(&gArrived);
  errno = savedErrno;
}

const char* signalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// What the process has used of the processors, all its threads together.
double processorSeconds() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int signal)> received, double graceSeconds)
    : received_(std::move(received)), graceSeconds_(graceSeconds) {
  if (gReadEnd >= 0) {
    log("host", "signals are already watched");
    return;
  }
  int ends[2];
  // Non-blocking, so that the handler cannot hang on a full pipe and drain can read until nothing
  // is left.
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    log("host", std::string("cannot watch signals: ") + std::strerror(errno));
    return;
  }
  gReadEnd = ends[0];
  gWriteEnd = ends[1];
  ::sem_init(&gArrived, 0, 0);
  // The pipe, the semaphore and the thread are there before the handlers that rely on them go in.
  deadline_ = std::thread([this] { keepDeadline(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &action, &gPrevious[i]);
  watching_ = true;
  pipeWatch_ = std::make_unique<DescriptorWatch>(gReadEnd, [this] { drain(); });
}

SignalWatch::~SignalWatch() {
  if (!watching_) return;
  {
    // Set under the mutex, so that the change cannot fall between the thread's look at ending_ and
    // its sleep.
    std::lock_guard lock(deadlineMutex_);
    ending_ = true;
  }
  // The thread may be in either of two waits: this wakes it from the timed one, the post below
  // from the one for a first signal.
  deadlineEnds_.notify_all();
  ::sem_post(&gArrived);
  deadline_.join();
  pipeWatch_.reset();
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &gPrevious[i], nullptr);
  ::close(gWriteEnd);
  ::close(gReadEnd);
  gWriteEnd = -1;
  gReadEnd = -1;
  ::sem_destroy(&gArrived);
}

void SignalWatch::keepDeadline() {
  while (::sem_wait(&gArrived) != 0 && errno == EINTR) {
  }
  const double usedAtSignal = processorSeconds();
  // With the default grace of 5 seconds and the factor of 12, this is 60 real seconds.
  const auto waitedTooLong = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds_ * kWaitingFactor);
  bool working = false;
  std::unique_lock lock(deadlineMutex_);
  for (;;) {
    const double used = processorSeconds() - usedAtSignal;
    working = used >= graceSeconds_;
    if (working || std::chrono::steady_clock::now() >= waitedTooLong) break;
    // With a grace of 0.2 and 0.15 used, it looks again after 0.05 seconds, and after kLookSeconds
    // at the latest.
    const double look = std::min(graceSeconds_ - used, kLookSeconds);
    if (deadlineEnds_.wait_for(lock, std::chrono::duration<double>(look), [this] { return ending_; })) return;
  }
  const int signal = gLastSignal;
  char grace[64];
  std::snprintf(grace, sizeof grace, working ? "%g s of processor time" : "%g s", working ? graceSeconds_ : graceSeconds_ * kWaitingFactor);
  log("host", std::string(signalName(signal)) + " not answered within " + grace + ": ending the process now");
  // With the default action back, raise ends the process as killed by the signal, which its parent
  // can see; the exit with 128 plus the number is reached only if raise returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void SignalWatch::drain() {
  unsigned char numbers[16];
  for (;;) {
    ssize_t count = ::read(gReadEnd, numbers, sizeof numbers);
    // An empty pipe gives -1 here, which is the usual way out of the loop.
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) received_(numbers[i]);
  }
}

}  // namespace platform
