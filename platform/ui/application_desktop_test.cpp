#include "platform/ui/application_desktop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "platform/foundation/background_work.h"
#include "platform/foundation/file_manager.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

TEST(DesktopTest, LaunchesProgramsWithoutAShellAndSaysWhyItCannot) {
  std::string error;
  EXPECT_TRUE(desktop::launch({"true", "a;b", "$(x)"}, &error)) << error;
  EXPECT_FALSE(desktop::launch({"no-such-program-anywhere"}, &error));
  EXPECT_NE(error.find("no-such-program-anywhere"), std::string::npos);
  EXPECT_FALSE(desktop::launch({}, &error));
  EXPECT_EQ(error, "no program given");
}

TEST(DesktopTest, TellsHowAStartedProgramEnded) {
  struct Case {
    const char* script;
    int heard;
  };
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -9 $$", -1}};
  for (const Case& c : cases) {
    std::atomic<int> heard = -2;
    std::string error;
    ASSERT_TRUE(desktop::launch({"sh", "-c", c.script}, &error, [&heard](int status) { heard = status; })) << error;
    ASSERT_TRUE(testing::settle());
    EXPECT_EQ(heard, c.heard) << c.script;
  }
}

// The opener prints a link it cannot open whole, query and all: nothing a started program prints
// reaches this program's log.
TEST(DesktopTest, WhatAStartedProgramPrintsIsDropped) {
  const std::string printed = testing::homePath() + "/printed";
  const int logFile = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(logFile, 0);
  const int savedOut = ::dup(STDOUT_FILENO);
  const int savedErr = ::dup(STDERR_FILENO);
  ::dup2(logFile, STDOUT_FILENO);
  ::dup2(logFile, STDERR_FILENO);
  std::atomic<int> heard = -2;
  const bool launched = desktop::launch({"sh", "-c", "echo \"$0\"; echo \"$0\" >&2", "https://h.example/?d=DEVICE-ID"},
                                        nullptr, [&heard](int status) { heard = status; });
  const bool settled = testing::settle();
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  ::close(logFile);
  ASSERT_TRUE(launched);
  ASSERT_TRUE(settled);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(files::readText(printed).value_or("unreadable"), "");
}

// A browser the desktop's opener started may run for hours: the program's end, which waits for its
// background jobs, does not wait for the program it started.
TEST(DesktopTest, AProgramStillRunningDoesNotHoldTheProgramsEnd) {
  const std::string fifo = testing::homePath() + "/goes-on";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<int> heard = -2;
  ASSERT_TRUE(desktop::launch({"sh", "-c", "read line < \"$0\"", fifo}, nullptr, [&heard](int status) { heard = status; }));
  EXPECT_EQ(background_work::jobsLeft(), 0);
  EXPECT_TRUE(background_work::finish(0));
  std::ofstream(fifo) << "go on\n";
  ASSERT_TRUE(testing::settle());
  EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace platform
