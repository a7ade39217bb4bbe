// A skin's "info.plist" (with its picture index) and the cached remote records are files anyone with
// the home folder can plant. Whatever they hold: a record the registry would keep names a folder
// inside the skins folder, and no picture of its index is served from outside that folder.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "appearance/skin/skin_manager.h"
#include "appearance/skin/skin_online_object.h"
#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

constexpr const char* kFuzzSkinsFolder = "/home/user/Documents/skins";

bool climbs(const std::string& path) {
  return path.find("/../") != std::string::npos || path.ends_with("/..");
}

void checkRecord(const platform::Value& info) {
  if (!info.isDictionary()) return;
  SkinOnlineObject skin(info, kFuzzSkinsFolder);
  if (!skin.isInstalled()) return;
  const std::string& folder = skin.skinFolder();
  if (!SkinManager::isPlainFolderName(folder)) return;  // the registry refuses the record
  if (folder.find('/') != std::string::npos || folder == "." || folder == "..") __builtin_trap();
  const std::string inside = std::string(kFuzzSkinsFolder) + "/" + folder;
  if (skin.uncompressDirectory() != inside) __builtin_trap();
  const platform::Value index = info[SkinOnlineObject::kImageIndexKey];
  if (!index.isDictionary()) return;
  for (const auto& [name, relative] : index.dictionaryItems()) {
    const std::string path = skin.imagePathForName(name);
    if (path.empty()) continue;
    if (!path.starts_with(inside + "/") || climbs(path.substr(inside.size()))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"id": "61", "sname": "Gone", "sv": "1.0", "sdv": "1.0", "skinFolder": "gone",
          "KEY_LOCAL_IMAGE_DICT": {"a.png": "a.png", "b.png": "img/b.png", "c.png": "../c.png"}})",
      R"({"id": "62", "skinFolder": "/etc", "KEY_LOCAL_IMAGE_DICT": {}})",
      R"({"id": "63", "skinFolder": "..", "KEY_LOCAL_IMAGE_DICT": {"x.png": "/abs.png"}})",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkRecord(platform::parseJSON(text));
  checkRecord(platform::readPropertyListData(text, platform::PropertyListRoot::Dictionary));
  return 0;
}
