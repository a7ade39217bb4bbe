#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/background_work.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/process_start.h"
#include "platform/testing/test_environment.h"

namespace platform::testing {

namespace {

constexpr double kTestEpoch = 1700000000.0;
// How long a test's end waits for the background jobs it left, asked to finish, before the reset:
// a job reads what the reset takes away, so the wait must hold on a machine loaded to forty.
constexpr double kBackgroundJobsLimitSeconds = 120;

struct State {
  std::shared_ptr<ManualClock> clock;
  std::string home;
  std::vector<std::string> testFolders;  // made by the running test, removed at its end
  std::vector<std::function<void()>> startSteps;  // run at each test's start and each startOver()
  std::string resources = BC_RESOURCES_DIR;
};

State& state() {
  static State s;
  return s;
}

// Names the folder that holds everything a test program makes, for the programs it starts again.
constexpr const char* kProcessFolderVariable = "BC_TEST_PROCESS_FOLDER";

std::string makeFolderUnder(const std::filesystem::path& parent, const char* stem) {
  std::string pattern = (parent / (std::string(stem) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

// Every folder a test program makes lives in one folder, removed when the program ends. A death
// test's child is this program started again: it finds the folder in its environment and makes its
// own there, so that what it leaves when it dies goes with its parent's.
const std::string& processFolder() {
  static const std::string folder = [] {
    if (const char* inherited = std::getenv(kProcessFolderVariable); inherited && *inherited) {
      return std::string(inherited);
    }
    std::string made = makeFolderUnder(std::filesystem::temp_directory_path(), "bc-test-");
    setenv(kProcessFolderVariable, made.c_str(), 1);
    return made;
  }();
  return folder;
}

void removeFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace

std::string makeTemporaryFolder() {
  std::string folder = makeFolderUnder(processFolder(), "folder-");
  state().testFolders.push_back(folder);
  return folder;
}

namespace {

void beginTestState() {
  State& s = state();
  s.clock = std::make_shared<ManualClock>(kTestEpoch);
  Clock::install(s.clock);
  s.home = makeFolderUnder(processFolder(), "home-");
  Sandbox::setHome(s.home);
  Resources::setRoot(s.resources);
  for (const std::function<void()>& step : s.startSteps) step();
}

void endTestState() {
  State& s = state();
  // Jobs the test left running end first: they read the clock, the home and the singletons the
  // reset is about to take away.
  background_work::finish(kBackgroundJobsLimitSeconds);
  resetAll();
  Sandbox::setHome({});
  Resources::setRoot({});
  removeFolder(s.home);
  s.home.clear();
  for (const std::string& folder : s.testFolders) removeFolder(folder);
  s.testFolders.clear();
  Clock::install(nullptr);
  s.clock.reset();
}

class PerTestState : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { beginTestState(); }
  void OnTestEnd(const ::testing::TestInfo&) override { endTestState(); }
};

}  // namespace

void atEveryStart(std::function<void()> step) { state().startSteps.push_back(std::move(step)); }

void startOver() {
  endTestState();
  beginTestState();
}

ManualClock& clock() { return *state().clock; }
const std::string& homePath() { return state().home; }
const std::string& resourcesPath() { return state().resources; }

}  // namespace platform::testing

// Font and type libraries keep caches for the life of the process by design; the leak checker
// should not report them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpango\n"
         "leak:libharfbuzz.so\n"
         "leak:libcairo.so\n"
         "leak:libglib-2.0.so\n";
}

int main(int argc, char** argv) {
  // Defaults read from the environment (time zone, locale, languages) start the same on every
  // machine; tests that need others set them.
  setenv("TZ", "UTC", 1);
  const bool ownsProcessFolder = !std::getenv(platform::testing::kProcessFolderVariable);
  // A test that resets the sandbox to its default home must still not reach the user's own data.
  const std::string processData =
      platform::testing::makeFolderUnder(platform::testing::processFolder(), "data-");
  setenv("XDG_DATA_HOME", processData.c_str(), 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LC_TIME");
  ::testing::InitGoogleTest(&argc, argv);
  platform::RunLoop::main().bindToCurrentThread();
  platform::testing::startProcess();
  ::testing::UnitTest::GetInstance()->listeners().Append(new platform::testing::PerTestState);
  int result = RUN_ALL_TESTS();
  platform::testing::removeFolder(ownsProcessFolder ? platform::testing::processFolder() : processData);
  return result;
}
