#include "platform/host/signal_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

// A main thread held by one long piece of work never reads the signal: the deadline ends the
// process as the signal would have, on its own thread.
TEST(SignalWatchTest, ASignalTheMainThreadNeverAnswersEndsTheProcessAfterTheGrace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT}) {
    EXPECT_EXIT(
        {
          SignalWatch watch([](int) {}, 0.2);
          if (!watch.isWatching()) std::_Exit(3);
          std::raise(signal);
          for (;;) ::pause();
        },
        ::testing::KilledBySignal(signal), "not answered within 0.2 s: ending the process now");
  }
}

}  // namespace
}  // namespace platform
