// The launch-picture configuration arrives from the server as JSON and is kept as a property list
// in Documents. Whatever either holds: a version taken is one that can still grow, the display
// time of any configuration is cut to the bound, and one taken names no more
// pictures than the bound, however its list repeats them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/json.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"
#include "shell/intro/launching_images_manager.h"

namespace {

void checkConfiguration(const platform::Value& config) {
  const bool wellFormed = LaunchingImagesConfigHelper::isWellFormed(config);
  const double seconds = LaunchingImagesConfigHelper::delayTime(config);
  if (seconds > LaunchingImagesManager::kMostDisplaySeconds) __builtin_trap();
  const std::size_t pictures = LaunchingImagesConfigHelper::distinctImageUrls(config).size();
  if (wellFormed && (pictures == 0 || pictures > LaunchingImagesManager::kMostPictures)) __builtin_trap();
  if (LaunchingImagesConfigHelper::namesTooManyPictures(config) != (pictures > LaunchingImagesManager::kMostPictures)) {
    __builtin_trap();
  }
  LaunchingImagesConfigHelper::isExpired(config);
  LaunchingImagesConfigHelper::isInCanLaunchDay(config);
  LaunchingImagesConfigHelper::imageUrls(config);
}

void checkAnswer(const platform::Value& answer) {
  if (!answer.isDictionary()) return;
  if (auto version = LaunchingImagesManager::configVersionOf(answer)) {
    if (*version < 0 || *version > LaunchingImagesManager::kMostConfigVersion) __builtin_trap();
  }
  for (const char* key : {"c.c", "o.c"}) checkConfiguration(answer[key]);
}

// An answer whose "p" names `distinct` addresses, the list `entries` long.
std::string answerNaming(std::size_t distinct, std::size_t entries) {
  std::string urls;
  for (std::size_t n = 0; n < entries; ++n) {
    urls += (n == 0 ? "\"" : ", \"") + std::string("http://x/p/") + std::to_string(n % distinct) + ".png\"";
  }
  return R"({"v": 5, "c.c": {"p": [)" + urls + R"(], "t": "2026-01-01 08:00:00", "k.d": 3, "d.s": 1}})";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"v": "3", "c.c": {"p": ["http://x/holiday.png"], "t": "2026-01-01 08:00:00", "k.d": 3, "d.s": 1}})",
      R"({"v": 12345678901234567890123, "c.c": {"p": [], "t": 5, "k.d": -1, "d.s": 1000000000}})",
      R"({"v": 2, "c.c": {"p": "one.png", "t": "x", "k.d": 1e308, "d.s": -0.5}})",
      R"({"v": 4, "c.c": {"p": ["http://x/a.png", "http://x/a.png", "http://x/a.png"], "t": "2026-01-01 08:00:00",)"
      R"( "k.d": 3, "d.s": 1}, "o.c": {"p": ["http://x/a.png"], "t": "2100-01-01 00:00:00", "k.d": -3, "d.s": 0}})",
      answerNaming(1000, 1000),
      answerNaming(LaunchingImagesManager::kMostPictures, 3 * LaunchingImagesManager::kMostPictures),
      answerNaming(LaunchingImagesManager::kMostPictures + 1, LaunchingImagesManager::kMostPictures + 1),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkAnswer(platform::parseJSON(text));
  checkAnswer(platform::readPropertyListData(text, platform::PropertyListRoot::Dictionary));
  return 0;
}
