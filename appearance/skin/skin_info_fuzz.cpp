// A skin's "info.plist" (with its picture index), its style index "skin.plist" and the cached remote
// records are files anyone with the home folder can plant, or a skin package brings. Whatever they
// hold: a record the registry would keep names a folder inside the skins folder, no picture of its
// index is served from outside that folder, and the style index reads as two tables whose styles
// are tables and whose colours are colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "appearance/skin/skin_online_object.h"
#include "appearance/skin/skin_style_file.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_folder.h"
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

std::string& styleFilePath() {
  static std::string path;
  return path;
}

void checkStyleFile(std::string_view bytes) {
  if (!platform::files::writeFile(styleFilePath(), bytes)) std::abort();
  const std::optional<SkinStyleFile> file = readSkinStyleFile(styleFilePath());
  if (!file) return;
  if (!file->skin.isDictionary() || !file->styles.isDictionary()) __builtin_trap();
  for (const auto& [name, style] : file->styles.dictionaryItems()) {
    if (!style.isDictionary()) __builtin_trap();
    for (const char* entry : {"color", "shadowColor"}) {
      const platform::Value colour = style[entry];
      if (colour.isNil()) continue;
      const std::optional<platform::Color> read = SkinColorValue::colorIn(style, entry);
      if (!read) __builtin_trap();  // a colour entry kept is a colour
      for (double channel : {read->red, read->green, read->blue, read->alpha}) {
        if (!(channel >= 0 && channel <= 1)) __builtin_trap();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"id": "61", "sname": "Gone", "sv": "1.0", "sdv": "1.0", "skinFolder": "gone",
          "KEY_LOCAL_IMAGE_DICT": {"a.png": "a.png", "b.png": "img/b.png", "c.png": "../c.png"}})",
      R"({"id": "62", "skinFolder": "/etc", "KEY_LOCAL_IMAGE_DICT": {}})",
      R"({"id": "63", "skinFolder": "..", "KEY_LOCAL_IMAGE_DICT": {"x.png": "/abs.png"}})",
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>skin</key><dict><key>KEY_A</key>)"
      R"(<string>cell</string></dict><key>styles</key><dict><key>cell</key><dict><key>color</key>)"
      R"(<string>255,0,0,128</string><key>shadowColor</key><string>1e999,nan,-4,x</string></dict>)"
      R"(<key>head</key><string>7</string></dict></dict></plist>)",
  });
  styleFilePath() = platform::testing::fuzzFolder("bc-skin-fuzz") + "/skin.plist";
  platform::setLogSink([](std::string_view, std::string_view) {});  // damaged files are logged, by design
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkRecord(platform::parseJSON(text));
  checkRecord(platform::readPropertyListData(text, platform::PropertyListRoot::Dictionary));
  checkStyleFile(text);
  return 0;
}
