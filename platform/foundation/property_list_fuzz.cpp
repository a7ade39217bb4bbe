// Property lists, XML and binary, come from stored files and downloads; each must be read or
// refused within bounded time and memory, and what is read must write back out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"

namespace {

platform::Value propertyListFuzzSample() {
  return platform::Value::dictionary({
      {"flag", true},
      {"count", -42},
      {"ratio", 0.25},
      {"name", "电池 \xF0\x9F\x94\x8B"},
      {"when", platform::Value(platform::Date{721692800.5})},
      {"bytes", platform::Value(platform::Data{0, 1, 255})},
      {"list", platform::Value::array({1, "two", platform::Value::array({}), platform::Value(platform::Dictionary{})})},
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using platform::PropertyListFormat;
  platform::Value sample = propertyListFuzzSample();
  platform::Value shared = platform::Value::array({sample, sample, platform::Value::array({sample})});
  platform::testing::writeFuzzSeedsWhenAsked({
      *platform::serializePropertyList(sample, PropertyListFormat::XML),
      *platform::serializePropertyList(sample, PropertyListFormat::Binary),
      *platform::serializePropertyList(shared, PropertyListFormat::Binary),
      *platform::serializePropertyList(platform::Value("just text"), PropertyListFormat::XML),
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Value read = platform::readPropertyListData(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.isNil()) return 0;
  // Texts holding a NUL or dates out of reach cannot be written; the rest must be.
  platform::serializePropertyList(read, platform::PropertyListFormat::Binary);
  platform::serializePropertyList(read, platform::PropertyListFormat::XML);
  return 0;
}
