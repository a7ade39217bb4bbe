#include "platform/host/signal_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace platform {
namespace {

// A main thread held by one long piece of work never reads the signal: the deadline ends the
// process as the signal would have, on its own thread, once the process has used the grace of
// processor time, or, when it only waits, once twelve times the grace has passed.
TEST(SignalWatchTest, ASignalTheMainThreadNeverAnswersEndsTheProcessAfterTheGrace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          SignalWatch watch([](int) {}, 0.2);
          if (!watch.isWatching()) std::_Exit(3);
          std::raise(signal);
          std::atomic<unsigned long> spins{0};
          for (;;) spins.fetch_add(1, std::memory_order_relaxed);
        },
        ::testing::KilledBySignal(signal), "not answered within 0.2 s of processor time: ending the process now");
    EXPECT_EXIT(
        {
          SignalWatch watch([](int) {}, 0.05);
          if (!watch.isWatching()) std::_Exit(3);
          std::raise(signal);
          for (;;) ::pause();
        },
        ::testing::KilledBySignal(signal), "not answered within 0.6 s: ending the process now");
  }
}

}  // namespace
}  // namespace platform
