// The medal files hold what the application stored, and an install may carry one from elsewhere:
// whatever a checked ".medals" or "medalEvironment.plist" holds, the store and the counters must
// read it or start over, and every record it gives must answer its texts and hints.
//
// The fuzzed bytes are what a checked file holds once its check value matched: the store's
// archive, and the counters' property list. Only the two objects an input fills are reset, each by
// taking the next input; no file is written or read, since the container and its check value are
// the same for every input (their tests are the stores' own).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "medals/engine/config_file_utility.h"
#include "medals/engine/medal_environment_mgr.h"
#include "medals/store/ui_medals_mgr.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Value record = platform::Value::dictionary({{"id", 2}, {"sid", 8}, {"rank", -3}, {"beat", 0.5}});
  platform::Value store = platform::Value::dictionary(
      {{"medals", platform::Value::array({record})}, {"r.m", platform::Value::array({})}, {"v", 2}});
  platform::testing::writeFuzzSeedsWhenAsked({
      platform::archivedData(store).value_or(""),
      platform::archivedData(platform::Value::array({record})).value_or(""),
  });
  // A home of its own, empty, where the store and the counters find no file when first made.
  platform::Sandbox::setHome(platform::testing::fuzzFolder("bc-medals-fuzz"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  UiMedalsMgr& store = UiMedalsMgr::sharedSingleton();
  store.loadStore(ConfigFileUtility::rootOfArchive(bytes));
  MedalEnvironmentMgr& counters = MedalEnvironmentMgr::sharedSingleton();
  counters.loadCounters(bytes);
  for (const auto& record : store.allHaveMedalsUsingInRank()) {
    (void)record->name();
    (void)record->strDescription();
    (void)record->strRank();
  }
  (void)store.nextMedals();
  (void)counters.duplicate()->useTimes_once();
  return 0;
}
