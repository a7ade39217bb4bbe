// Quoted texts of the old property-list form come from servers; what is read must be UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/old_style_text.h"
#include "platform/foundation/utf8.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"("\U5b89\U5353")",
      R"(  "a\"b\\c\t\101\UD83D\UDE00"  )",
      "\"\xE7\x94\xB5\"",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto text = platform::parseOldStyleQuotedText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (text && platform::replacingIllFormedUtf8(*text) != *text) __builtin_trap();
  return 0;
}
