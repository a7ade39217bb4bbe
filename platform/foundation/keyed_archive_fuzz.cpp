// Keyed archives are read back from files the application stored; damaged or foreign bytes must
// give nil, never a crash or a runaway graph.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/property_list.h"
#include "platform/testing/fuzz_seeds.h"

// Prepares the starting inputs once, before the first fuzz run. They hold plain values only, so no
// class needs a factory here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Value leaf = platform::Value::dictionary({{"level", 0.85}, {"state", "charging"}});
  platform::Value root = platform::Value::dictionary({
      {"items", platform::Value::array({leaf, leaf, "text", 7, platform::Value::null()})},
      {"when", platform::Value(platform::Date{1000})},
      {"data", platform::Value(platform::Data{1, 2, 3})},
  });
  std::string xml;
  // The binary archive is read back and written again as XML, which gives the fuzzer a seed in the
  // other property list format.
  if (auto binary = platform::archivedData(root)) {
    platform::Value tree = platform::readPropertyListData(*binary);
    xml = platform::serializePropertyList(tree, platform::PropertyListFormat::XML).value_or("");
  }
  platform::testing::writeFuzzSeedsWhenAsked({
      platform::archivedData(root).value_or(""),
      platform::archivedData(platform::Value::array({1, "a"})).value_or(""),
      xml,
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Value root = platform::unarchive(std::string_view(reinterpret_cast<const char*>(data), size));
  // Whatever decodes is encoded again, which runs the encoder on graphs made from arbitrary input.
  // The result is dropped, since a crash or sanitizer report is the only signal wanted.
  if (!root.isNil()) platform::archivedData(root);
  return 0;
}
