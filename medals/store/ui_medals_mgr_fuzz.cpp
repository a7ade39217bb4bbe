// The medal files hold what the application stored, and an install may carry one from elsewhere:
// whatever a checked ".medals" or "medalEvironment.plist" holds, the store and the counters must
// read it or start over, and every record it gives must answer its texts and hints. The fuzzed
// bytes are signed as the application signs them, so they reach past the check value.
//
// An input touches the two files and the two objects that read them, and only those are made anew:
// the files are written again and read again by the objects' own loads, which start over first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_seeds.h"
#include "shell/context/cvn_app.h"

namespace {

// The two files' paths, found once: asking the sandbox makes its folder again at every call.
std::string medalsStorePath;
std::string medalsCountersPath;

// The same signed container for both files, encoded once and written plainly: the harness's own
// files need no flush to disk.
void writeSigned(std::string_view bytes) {
  const std::optional<std::string> container =
      platform::serializePropertyList(ConfigFileUtility::containerOf(bytes), platform::PropertyListFormat::XML);
  if (!container || !platform::files::writeFile(medalsStorePath, *container) ||
      !platform::files::writeFile(medalsCountersPath, *container)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Value record = platform::Value::dictionary({{"id", 2}, {"sid", 8}, {"rank", -3}, {"beat", 0.5}});
  platform::Value store = platform::Value::dictionary(
      {{"medals", platform::Value::array({record})}, {"r.m", platform::Value::array({})}, {"v", 2}});
  platform::testing::writeFuzzSeedsWhenAsked({
      platform::archivedData(store).value_or(""),
      platform::archivedData(platform::Value::array({record})).value_or(""),
  });
  // In memory where the system has it: every input writes, reads, renames and removes files.
  const std::filesystem::path folder = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string pattern = (folder / "bc-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  platform::Sandbox::setHome(pattern);
  CvnApp::currentApp().loadInfo();  // the salt the files are signed with
  const std::string documents = platform::Sandbox::current().documentsPath();
  medalsStorePath = documents + "/" + UiMedalsMgr::kFileName;
  medalsCountersPath = documents + "/" + MedalEnvironmentMgr::kFileName;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  writeSigned(bytes);
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  store.reloadMedals();
  MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  counters.load();
  for (const auto& record : store.allHaveMedalsUsingInRank()) {
    (void)record->name();
    (void)record->strDescription();
    (void)record->strRank();
  }
  (void)store.nextMedals();
  (void)counters.duplicate()->useTimes_once();
  // A legacy file asks for a save on the main loop, which no input runs; a file that does not
  // check is kept aside, and that name is freed for the next one.
  platform::cancelPerformRequests(&store);
  platform::files::remove(medalsStorePath + ".damaged");
  platform::files::remove(medalsCountersPath + ".damaged");
  return 0;
}
