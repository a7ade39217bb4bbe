#pragma once
// Waits, in real time and on a thread of its own, for a file descriptor to become readable, and
// then calls `readable` on the main loop. Outside events (a signal's self-pipe, inotify) thus reach
// the application as soon as they happen, whatever the clock's speed: nothing about them is
// scheduled in clock time. At most one call is on its way at a time: the thread waits for it to
// run (where `readable` reads what is there) before it looks at the descriptor again. An error on
// the descriptor is told the same way, once, and the watch ends there.
//
// Made and destroyed on the main thread; the descriptor stays the caller's and must outlive the
// watch. No call comes after the watch is destroyed.

#include <functional>
#include <memory>
#include <thread>

namespace platform {

class DescriptorWatch {
 public:
  DescriptorWatch(int descriptor, std::function<void()> readable);
  ~DescriptorWatch();
  DescriptorWatch(const DescriptorWatch&) = delete;
  DescriptorWatch& operator=(const DescriptorWatch&) = delete;

  // False when the thread could not be set up (logged); nothing is then watched.
  bool isWatching() const { return thread_.joinable(); }

 private:
  struct Shared;
  void wait();

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace platform
