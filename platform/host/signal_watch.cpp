#include "platform/host/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

constexpr std::array kWatched = {SIGINT, SIGTERM};

// Read by the handler, so plain integers of the kind signals may touch.
volatile std::sig_atomic_t gWriteEnd = -1;
int gReadEnd = -1;
std::array<struct sigaction, kWatched.size()> gPrevious{};

extern "C" void onSignal(int signal) {
  int savedErrno = errno;
  unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds signals enough to end the application; the byte can be lost.
  if (::write(gWriteEnd, &number, 1) < 0) {
  }
  errno = savedErrno;
}

}  // namespace

SignalWatch::SignalWatch(double pollInterval, std::function<void(int signal)> received)
    : received_(std::move(received)) {
  if (gReadEnd >= 0) {
    log("host", "signals are already watched");
    return;
  }
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    log("host", std::string("cannot watch signals: ") + std::strerror(errno));
    return;
  }
  gReadEnd = ends[0];
  gWriteEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &action, &gPrevious[i]);
  watching_ = true;
  timer_.start(pollInterval, true, [this](Timer&) { drain(); });
}

SignalWatch::~SignalWatch() {
  if (!watching_) return;
  timer_.stop();
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &gPrevious[i], nullptr);
  ::close(gWriteEnd);
  ::close(gReadEnd);
  gWriteEnd = -1;
  gReadEnd = -1;
}

void SignalWatch::drain() {
  unsigned char numbers[16];
  for (;;) {
    ssize_t count = ::read(gReadEnd, numbers, sizeof numbers);
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) received_(numbers[i]);
  }
}

}  // namespace platform
