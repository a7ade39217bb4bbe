#include "platform/host/descriptor_watch.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/run_loop.h"

namespace platform {
namespace {

// The window's events reach a loop that sleeps with nothing scheduled: the loop below has no timer
// and no task, so only the watch can end its run.
TEST(DescriptorWatch, ADescriptorTurningReadableWakesTheSleepingLoop) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  int calls = 0;
  {
    DescriptorWatch watch(ends[0], [&] {
      char byte = 0;
      EXPECT_EQ(::read(ends[0], &byte, 1), 1);
      ++calls;
      RunLoop::main().stop();
    });
    ASSERT_TRUE(watch.isWatching());
    char byte = 'e';
    ASSERT_EQ(::write(ends[1], &byte, 1), 1);
    RunLoop::main().run();
  }
  EXPECT_EQ(calls, 1);
  ::close(ends[0]);
  ::close(ends[1]);
}

// A peer that ends with bytes it never read resets the socket: its owner hears of it as readable,
// once, and its read finds the reset (as the web engine's connection learns that the engine was
// killed in the middle of a message).
TEST(DescriptorWatch, AResetSocketIsToldOnceAndItsReadFindsTheError) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  int calls = 0;
  ssize_t readResult = 0;
  {
    DescriptorWatch watch(ends[0], [&] {
      char byte = 0;
      readResult = ::recv(ends[0], &byte, 1, MSG_DONTWAIT);
      ++calls;
      RunLoop::main().stop();
    });
    ASSERT_TRUE(watch.isWatching());
    char byte = 'm';
    ASSERT_EQ(::send(ends[0], &byte, 1, 0), 1);
    ::close(ends[1]);  // the unread byte resets the other end
    RunLoop::main().run();
  }
  EXPECT_EQ(calls, 1);
  EXPECT_LT(readResult, 0);
  ::close(ends[0]);
}

}  // namespace
}  // namespace platform
