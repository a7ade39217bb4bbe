// The charge plan file lies in Documents, where a restore or another program may leave anything.
// Whatever it holds: a list that loads can be saved, and the saved list loads again with the same
// plans and the same global switch.
//
// The save flushes the file and its folder to disk, which costs far more than everything else an
// input does; the files therefore lie in memory (/dev/shm) where the system has it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"
#include "plans/model/cvn_charge_plan_manager.h"

namespace {

std::string& fuzzHome() {
  static std::string home;
  return home;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>enable</key><true/>)"
      R"(<key>plans</key><array><dict><key>name</key><string>p</string><key>kind</key><integer>0</integer>)"
      R"(<key>time</key><date>2026-01-01T19:00:00Z</date><key>enable</key><true/><key>interval</key>)"
      R"(<dict><key>type</key><string>week</string><key>weeks</key><array><integer>1</integer></array></dict>)"
      R"(</dict></array></dict></plist>)",
      R"(<plist version="1.0"><dict><key>plans</key><string>x</string></dict></plist>)",
  });
  fuzzHome() = platform::testing::fuzzFolder(
      "bc-plan-fuzz", platform::files::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path());
  platform::Sandbox::setHome(fuzzHome());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string planFile = fuzzHome() + "/plans.plist";
  const std::string savedFile = fuzzHome() + "/saved.plist";
  if (!platform::files::writeFile(planFile, std::string_view(reinterpret_cast<const char*>(data), size))) std::abort();
  std::unique_ptr<CvnChargePlanManager> loaded = CvnChargePlanManager::loadFromFile(planFile);
  if (!loaded) return 0;
  std::string error;
  if (!loaded->saveToFile(savedFile, &error)) __builtin_trap();  // what loads must save
  std::unique_ptr<CvnChargePlanManager> again = CvnChargePlanManager::loadFromFile(savedFile);
  if (!again || again->planCount() != loaded->planCount() || again->enable() != loaded->enable()) __builtin_trap();
  return 0;
}
