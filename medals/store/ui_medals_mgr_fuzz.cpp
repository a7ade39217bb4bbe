// The medal files hold what the application stored, and an install may carry one from elsewhere:
// whatever a checked ".medals" or "medalEvironment.plist" holds, the store and the counters must
// read it or start over, and every record it gives must answer its texts and hints. The fuzzed
// bytes are signed as the application signs them, so they reach past the check value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_seeds.h"
#include "shell/context/cvn_app.h"

namespace {

std::string medalsFuzzHome;

// The home and the salt again, as a new process in the same home would find them.
void startMedalsFuzzProcess() {
  platform::Sandbox::setHome(medalsFuzzHome);
  CvnApp::currentApp().loadInfo();
}

void writeSigned(const std::string& name, std::string_view bytes) {
  platform::writePropertyList(ConfigFileUtility::containerOf(bytes),
                              platform::Sandbox::current().documentsPath() + "/" + name);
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
  std::string pattern = (std::filesystem::temp_directory_path() / "bc-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  medalsFuzzHome = pattern;
  startMedalsFuzzProcess();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  writeSigned(UiMedalsMgr::kFileName, bytes);
  writeSigned(MedalEnvironmentMgr::kFileName, bytes);
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  for (const auto& record : store.allHaveMedalsUsingInRank()) {
    (void)record->name();
    (void)record->strDescription();
    (void)record->strRank();
  }
  (void)store.nextMedals();
  (void)MedalEnvironmentMgr::sharedSingleton().duplicate()->useTimes_once();
  platform::resetAll();
  startMedalsFuzzProcess();
  // Files kept aside would pile up over millions of inputs.
  const std::string documents = platform::Sandbox::current().documentsPath();
  std::filesystem::remove_all(documents);
  std::filesystem::create_directories(documents);
  return 0;
}
