/*
 * Checks where the app's home and folders land, using real directories and environment variables,
 * and that the home can still be read during static destruction. The tests set the process-wide
 * home through Sandbox::setHome.
 */
#include "platform/foundation/sandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/scoped_environment_variable.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

TEST(SandboxTest, FoldersAreMadeUnderTheHomeWhenAskedFor) {
  const std::string& home = platform::testing::homePath();
  Sandbox::setHome(home);
  struct Case {
    std::string (Sandbox::*path)() const;
    const char* relative;
  } cases[] = {{&Sandbox::documentsPath, "Documents"},
               {&Sandbox::libraryPath, "Library"},
               {&Sandbox::cachesPath, "Library/Caches"},
               {&Sandbox::preferencesPath, "Library/Preferences"},
               {&Sandbox::tmpPath, "tmp"}};
  for (const Case& c : cases) {
    std::string expected = home + "/" + c.relative;
    bool folder = false;
    // Library stands before its two subfolders in the table: a subfolder can't exist without it,
    // so in the other order this check would find Library already there.
    EXPECT_FALSE(files::exists(expected)) << c.relative;
    EXPECT_EQ((Sandbox::current().*c.path)(), expected);
    EXPECT_TRUE(files::exists(expected, &folder) && folder) << c.relative;
  }
  EXPECT_EQ(Sandbox::current().home(), home);
}

TEST(SandboxTest, DefaultHomeFollowsTheUsersDataFolder) {
  ScopedEnvironmentVariable home("HOME", "/home/someone");
  {
    ScopedEnvironmentVariable data("XDG_DATA_HOME", "/data");
    Sandbox::setHome({});
    EXPECT_EQ(Sandbox::current().home(), "/data/batterycare");
  }
  ScopedEnvironmentVariable data("XDG_DATA_HOME", nullptr);
  // The home is worked out when it is set, not on each read, so a changed variable shows only
  // after another setHome({}).
  Sandbox::setHome({});
  EXPECT_EQ(Sandbox::current().home(), "/home/someone/.local/share/batterycare");
}

// The program's end does not wait for every transfer: one still running reads the home while the
// statics are destroyed.
TEST(SandboxTest, WorkStillRunningAtTheProgramsEndReadsTheHome) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A home this long lives on the heap, so reading it after its destruction would touch freed
  // memory and spoil the exit code 0.
  EXPECT_EXIT(
      {
        Sandbox::setHome(platform::testing::homePath() + "/longer-than-any-short-string");
        std::atomic<bool> reading = false;
        std::thread([&reading] {
          // Never ends, so the thread is still reading when std::exit destroys the statics. The
          // captured flag stays valid because std::exit does not unwind this stack frame.
          for (;;) {
            const std::string home = Sandbox::current().home();
            reading = !home.empty();
          }
        }).detach();
        while (!reading) {
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
