#include "platform/testing/hostile_inputs.h"

#include <cstdint>
#include <vector>

namespace platform::testing {

namespace {

void appendBigEndian(std::string& out, std::uint64_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Arrays only: object i holds the references listed for it. References and offsets take 4 bytes.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& references) {
  std::string out = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const std::vector<std::uint32_t>& held : references) {
    offsets.push_back(out.size());
    if (held.size() < 15) {
      out += static_cast<char>(0xA0 | held.size());
    } else {
      out += static_cast<char>(0xAF);
      out += static_cast<char>(0x12);
      appendBigEndian(out, held.size(), 4);
    }
    for (std::uint32_t target : held) appendBigEndian(out, target, 4);
  }
  std::uint64_t offsetTable = out.size();
  for (std::uint64_t offset : offsets) appendBigEndian(out, offset, 4);
  out += std::string(6, '\0');
  out += static_cast<char>(4);  // offset size
  out += static_cast<char>(4);  // reference size
  appendBigEndian(out, references.size(), 8);
  appendBigEndian(out, 0, 8);  // top object
  appendBigEndian(out, offsetTable, 8);
  return out;
}

}  // namespace

std::string fanOutBinaryPropertyList(int levels) {
  std::vector<std::vector<std::uint32_t>> references;
  for (int i = 0; i < levels; ++i) references.push_back({static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(i + 1)});
  references.push_back({});
  return binaryArrays(references);
}

std::string deepBinaryPropertyList(int levels) {
  std::vector<std::vector<std::uint32_t>> references;
  for (int i = 0; i + 1 < levels; ++i) references.push_back({static_cast<std::uint32_t>(i + 1)});
  references.push_back({});
  return binaryArrays(references);
}

std::string deepXmlPropertyList(int levels) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  out.reserve(out.size() + static_cast<std::size_t>(levels) * 15 + 8);
  for (int i = 0; i < levels; ++i) out += "<array>";
  for (int i = 0; i < levels; ++i) out += "</array>";
  return out + "</plist>\n";
}

std::string selfHoldingBinaryPropertyList() { return binaryArrays({{0}}); }

}  // namespace platform::testing
