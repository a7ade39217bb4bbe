#pragma once
// For tests that wait on a worker thread rather than on time: turns the main loop (serving what the
// worker posts, without moving the clock) until the worker's own state says it is done. A worker may
// finish without posting anything, so the loop is not left to block waiting for a post.

#include <chrono>
#include <functional>
#include <thread>

#include "platform/foundation/run_loop.h"

namespace foundation_testing {

inline bool serveMainLoopUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp) {
    platform::RunLoop::main().runUntilIdle();
    if (done()) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace foundation_testing
