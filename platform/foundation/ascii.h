#pragma once
// Byte-wise helpers for the ASCII parts of protocol and file-format text: header and charset names,
// host names, file types, hexadecimal digits. Only ASCII letters, white space and digits count;
// every other byte (UTF-8 included) is left as it is, whatever the process's locale.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The text with A-Z turned into a-z.
std::string asciiLowercase(std::string_view text);
// Whether the texts are the same but for the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The text without the spaces, tabs, line and page breaks at either end.
std::string_view trimAsciiSpace(std::string_view text);
// 0 to 15 for a hexadecimal digit of either case, -1 for anything else.
int hexDigitValue(char c);

enum class HexCase { Lower, Upper };

// Two hexadecimal digits a byte.
std::string hexString(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::Lower);

}  // namespace platform
