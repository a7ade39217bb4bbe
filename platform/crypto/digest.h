#pragma once
// Message digests. MD5 and SHA-1 serve as fingerprints and request signatures only, never as
// protection, so their known weaknesses do not matter to the callers.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/ascii.h"
#include "platform/foundation/value.h"

namespace platform::crypto {

// Digests are empty only when the library itself cannot run.

// 16 bytes.
Data md5(std::span<const std::uint8_t> bytes);
Data md5(std::string_view text);
// 32 hexadecimal digits.
std::string md5Hex(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);
std::string md5Hex(std::string_view text, HexCase letters = HexCase::Lower);

// 20 bytes.
Data sha1(std::span<const std::uint8_t> bytes);
Data sha1(std::string_view text);
// 40 hexadecimal digits.
std::string sha1Hex(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);
std::string sha1Hex(std::string_view text, HexCase letters = HexCase::Lower);

}  // namespace platform::crypto
