// The night screen's settings (its theme key, lock time and picture mode) are user defaults, which a
// restore or another program may set to anything. Whatever the stored key: only a key of the theme
// table names a cache folder, that folder lies inside the theme cache, and a theme's name and
// colours are given for a key of the table only. Whatever the stored settings file: the night
// screen reads its three settings without harm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/testing/fuzz_folder.h"
#include "platform/testing/fuzz_seeds.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"

namespace {

// The input read as the settings file: each of the three settings as it holds it, or none.
void checkStoredSettings(std::string_view bytes) {
  const platform::Value file = platform::readPropertyListData(bytes, platform::PropertyListRoot::Dictionary);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const char* key : {ScreenSafeColor::kThemeKey, NightScreenLockTime::kKey, ScreenSaverMode::kPictureModeKey}) {
    defaults.setObject(file.isDictionary() ? file[key] : platform::Value(), key);
  }
  NightScreenLockTime::value();
  ScreenSaverMode::lookImageName("screensafe_clock_on");
  const ScreenSafeColor colors;
  const bool known = ScreenSafeColor::themeForKey(colors.getCurrentColorKey()) != nullptr;
  if (colors.getCurrentColorName().has_value() != known || colors.getFontColor().has_value() != known ||
      colors.getBackgroundColor().has_value() != known || (!known && colors.willChangeHue() != 0)) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "ss.color.green",
      "ss.color.green/../..",
      "../ss.color.cyan",
      "",
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>General.ScreenSaverTheme</key>)"
      R"(<string>ss.color.red</string><key>General.lockScreenTime</key><real>1e300</real>)"
      R"(<key>screenPictureMode</key><string>goddessMode</string></dict></plist>)",
  });
  platform::Sandbox::setHome(platform::testing::fuzzFolder("bc-night-fuzz"));
  platform::setLogSink([](std::string_view, std::string_view) {});  // damaged files are logged, by design
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string key(reinterpret_cast<const char*>(data), size);
  const ScreenSafeTheme* theme = ScreenSafeColor::themeForKey(key);
  if (theme && key != theme->key) __builtin_trap();
  const std::string cache = platform::Sandbox::current().cachesPath() + "/" + ScreenSafeColor::kCacheFolder + "/";
  const ScreenSafeColor colors;
  for (const std::string& version : {std::string("1.0"), key}) {
    // Folders are made only for a key of the table, so the fuzzer cannot fill the disk.
    const std::optional<std::string> path = colors.getCachedImageName("bell@2x.png", key, version, theme != nullptr);
    if (!path) continue;
    if (!theme || *path != cache + version + "/" + theme->key + "/bell@2x.png") __builtin_trap();
  }
  checkStoredSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
