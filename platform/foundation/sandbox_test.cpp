#include "platform/foundation/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/foundation/file_manager.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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
    EXPECT_FALSE(files::exists(expected)) << c.relative;
    EXPECT_EQ((Sandbox::current().*c.path)(), expected);
    EXPECT_TRUE(files::exists(expected, &folder) && folder) << c.relative;
  }
  EXPECT_EQ(Sandbox::current().home(), home);
}

TEST(SandboxTest, DefaultHomeFollowsTheUsersDataFolder) {
  ScopedVariable home("HOME", "/home/someone");
  {
    ScopedVariable data("XDG_DATA_HOME", "/data");
    Sandbox::setHome({});
    EXPECT_EQ(Sandbox::current().home(), "/data/batterycare");
  }
  ScopedVariable data("XDG_DATA_HOME", nullptr);
  Sandbox::setHome({});
  EXPECT_EQ(Sandbox::current().home(), "/home/someone/.local/share/batterycare");
}

}  // namespace
}  // namespace platform
