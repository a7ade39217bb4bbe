// The night screen's theme key and lock time are user defaults, which a restore or another program
// may set to anything. Whatever the stored key: only a key of the theme table names a cache folder,
// and that folder lies inside the theme cache.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/sandbox.h"
#include "platform/testing/fuzz_seeds.h"
#include "plans/night/screen_safe_color.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({"ss.color.green", "ss.color.green/../..", "../ss.color.cyan", ""});
  char folder[] = "/tmp/bc-night-fuzz.XXXXXX";
  if (!::mkdtemp(folder)) std::abort();
  platform::Sandbox::setHome(folder);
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
  return 0;
}
