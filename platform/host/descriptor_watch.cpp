#include "platform/host/descriptor_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace platform {

// What the thread and the calls it posts share with the watch; posted calls hold it, so it lives as
// long as the last of them even when a reset of the loop drops them unrun.
struct DescriptorWatch::Shared {
  int descriptor = -1;
  int stopRead = -1;  // readable once the watch ends, to wake the thread from poll
  int stopWrite = -1;
  std::function<void()> readable;
  std::mutex mutex;
  std::condition_variable callDone;
  bool callPending = false;
  bool stopped = false;

  ~Shared() {
    if (stopRead >= 0) ::close(stopRead);
    if (stopWrite >= 0) ::close(stopWrite);
  }
};

DescriptorWatch::DescriptorWatch(int descriptor, std::function<void()> readable)
    : shared_(std::make_shared<Shared>()) {
  shared_->descriptor = descriptor;
  shared_->readable = std::move(readable);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    log("host", std::string("cannot watch a descriptor: ") + std::strerror(errno));
    return;
  }
  shared_->stopRead = ends[0];
  shared_->stopWrite = ends[1];
  thread_ = std::thread([this] { wait(); });
}

DescriptorWatch::~DescriptorWatch() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
  }
  shared_->callDone.notify_all();
  char byte = 0;
  while (::write(shared_->stopWrite, &byte, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
}

void DescriptorWatch::wait() {
  std::shared_ptr<Shared> shared = shared_;
  for (;;) {
    pollfd watched[2] = {{shared->descriptor, POLLIN, 0}, {shared->stopRead, POLLIN, 0}};
    int ready = ::poll(watched, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || watched[1].revents != 0) return;
    if ((watched[0].revents & POLLNVAL) != 0) return;
    // An error on the descriptor (a socket whose peer went with data still unread is reset) is
    // told once, as readable: the owner's read finds the error there and ends what it watched.
    const bool lastCall = (watched[0].revents & POLLERR) != 0;
    std::unique_lock lock(shared->mutex);
    if (shared->stopped) return;
    shared->callPending = true;
    RunLoop::main().post([shared] {
      {
        std::lock_guard lock(shared->mutex);
        if (shared->stopped) return;
      }
      // The watch is destroyed on the main thread only, so it stands while this runs.
      shared->readable();
      std::lock_guard lock(shared->mutex);
      shared->callPending = false;
      shared->callDone.notify_all();
    });
    shared->callDone.wait(lock, [&] { return !shared->callPending || shared->stopped; });
    if (shared->stopped || lastCall) return;
  }
}

}  // namespace platform
