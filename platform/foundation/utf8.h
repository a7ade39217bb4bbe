#pragma once
// UTF-8 one code point at a time, for the readers and writers that work below the text classes:
// file formats that escape UTF-16 units, format conversions that print a code point, and the
// checks that keep ill-formed bytes out of property lists.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What stands in for anything that is not a character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that starts at `position`; `position` moves past the lead byte and the continuation
// bytes that were read. Nothing when the bytes there are not well-formed UTF-8: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a value past U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position);

// The text with every ill-formed sequence replaced by U+FFFD; well-formed text comes back unchanged.
std::string replacingIllFormedUtf8(std::string_view text);

// Appends the code point as UTF-8; surrogates and values past U+10FFFF are written as U+FFFD.
void appendUtf8(std::string& out, char32_t code);

// Writes UTF-16 units, given one at a time, as UTF-8. A high surrogate waits for the low one that may
// follow; a surrogate left alone is written as U+FFFD.
class Utf16ToUtf8 {
 public:
  void append(std::string& out, char32_t unit);
  // Ends a run of units: a high surrogate still waiting stands alone.
  void finish(std::string& out);

 private:
  char32_t pendingHigh_ = 0;
};

}  // namespace platform
