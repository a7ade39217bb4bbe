// Parses arbitrary bytes as XML and walks whatever tree comes out: the model must refuse or read
// any input without crashing. Run by hand (BC_FUZZERS=ON with clang), not in CI.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/helpers/rapid_xml.h"

namespace {

void walk(const RapidXMLNode& node, int depth) {
  (void)node.description();
  for (const RapidXMLAttribute& attribute : node.attributeArray()) {
    (void)attribute.description();
    (void)attribute.previousAttribute(attribute.name());
  }
  if (depth > 64) return;
  for (const RapidXMLNode& child : node.nodeArray()) walk(child, depth + 1);
  (void)node.lastNode(node.name());
  (void)node.previousNode(node.name());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = RapidXMLDoc::initWithParse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!doc) return 0;
  (void)doc->description();
  for (const RapidXMLNode& node : doc->nodeArray()) walk(node, 0);
  return 0;
}
