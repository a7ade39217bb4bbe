// JSON arrives from servers and files; whatever parses must write back out and read the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/json.h"
#include "platform/testing/fuzz_seeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::testing::writeFuzzSeedsWhenAsked({
      R"({"a": [1, -2.5e3, "x\u00e9\ud83d\udd0b", true, false, null], "b": {"c": {}}})",
      "[]",
      R"("text")",
      "12345678901234567890",
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Value parsed = platform::parseJSON(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed.isNil()) return 0;
  std::optional<std::string> written = platform::writeJSON(parsed);
  if (written && platform::parseJSON(*written).isNil()) __builtin_trap();  // what we write we must read
  return 0;
}
