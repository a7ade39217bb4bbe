/*
 * Fills 16 bytes from four random words, stamps the version and variant bits over them and formats
 * the result as hyphenated hexadecimal text.
 */
#include "platform/crypto/uuid.h"

#include <array>
#include <cstdint>

#include "platform/crypto/digest.h"
#include "platform/foundation/random.h"

namespace platform::crypto {

std::string makeUuidString() {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t word = random::arc4random();
    for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  // Keeps the low four bits and replaces the high ones: 0xAB becomes 0x4B, so the third group
  // starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4: random
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // the standard's variant
  const std::string digits = hexString(bytes, HexCase::Upper);
  return digits.substr(0, 8) + '-' + digits.substr(8, 4) + '-' + digits.substr(12, 4) + '-' + digits.substr(16, 4) +
         '-' + digits.substr(20);
}

}  // namespace platform::crypto
