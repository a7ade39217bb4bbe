// String tables ship with the application and come with downloaded packages; whatever they hold,
// every entry read must be well-formed UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/string_table.h"
#include "platform/foundation/utf8.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

// "k" = "v"; in UTF-16, little end first, with its byte order mark.
constexpr char kStringTableFuzzUtf16[] = "\xFF\xFE\"\0k\0\"\0=\0\"\0v\0\"\0;\0";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      "/* header */\n\"a\" = \"b\";\n// note\nword_key = \"q\\\"uote\\n\\U4E2D\\u6587\";\n\"same\";\n",
      "\xEF\xBB\xBF\"k\" = \"\\UD83D\\UDE00!\";",
      std::string(kStringTableFuzzUtf16, sizeof kStringTableFuzzUtf16 - 1),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int errorLine = 0;
  platform::StringTable table =
      platform::StringTable::parse(std::string_view(reinterpret_cast<const char*>(data), size), &errorLine);
  for (const auto& [key, value] : table.entries()) {
    if (platform::replacingIllFormedUtf8(key) != key || platform::replacingIllFormedUtf8(value) != value) {
      __builtin_trap();
    }
  }
  return 0;
}
