// The handbook list is a property list among the resources, which a resource package may replace.
// Whatever it holds: the groups read without harm and hold no more tips than the list has entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"
#include "tools/handbook/maintaince_manager.h"

namespace {

std::string& fuzzResources() {
  static std::string folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><dict><key>group</key>)"
      R"(<string>save</string><key>title</key><string>t</string><key>text</key><string>x</string><key>img</key>)"
      R"(<string>a.png</string></dict><dict><key>group</key><integer>3</integer></dict></array></plist>)",
  });
  const std::string& folder = platform::testing::fuzzFolder("bc-handbook-fuzz");
  platform::Sandbox::setHome(folder);
  fuzzResources() = folder + "/resources";
  platform::files::createDirectories(fuzzResources());
  platform::Resources::setRoot(fuzzResources());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string list = fuzzResources() + "/" + MaintainceManager::kHandbookResource + ".plist";
  if (!platform::files::writeFile(list, bytes)) std::abort();
  const std::size_t entries = platform::readPropertyListData(bytes, platform::PropertyListRoot::Array).count();
  MaintainceManager manager;
  std::size_t tips = 0;
  for (const auto& group : manager.allGroups()) tips += group->count();
  if (tips > entries) __builtin_trap();
  return 0;
}
