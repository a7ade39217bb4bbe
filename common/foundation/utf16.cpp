/*
 * Converts between UTF-8 and UTF-16 and compares UTF-8 texts in UTF-16 order, with UnitReader
 * supplying the units one at a time.
 */
#include "common/foundation/utf16.h"

#include "platform/foundation/utf8.h"

namespace utf16 {

char16_t UnitReader::next() {
  // Zero can mean "none pending" because a low surrogate is at least 0xDC00.
  if (pendingLow_ != 0) {
    char16_t low = pendingLow_;
    pendingLow_ = 0;
    return low;
  }
  char32_t code = platform::decodeUtf8(text_, position_).value_or(platform::kReplacementCharacter);
  if (code < 0x10000) return static_cast<char16_t>(code);
  // U+1F600 leaves 0xF600, which gives 0xD83D now and 0xDE00 on the next call.
  code -= 0x10000;
  pendingLow_ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  return static_cast<char16_t>(0xD800 + (code >> 10));
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  UnitReader reader(text);
  while (!reader.atEnd()) out += reader.next();
  return out;
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  platform::Utf16ToUtf8 writer;
  for (char16_t unit : text) writer.append(out, unit);
  writer.finish(out);
  return out;
}

// Differs from byte order: U+1F600 starts with 0xD83D and so sorts before U+FF01.
int compareUnits(std::string_view a, std::string_view b) {
  UnitReader left(a);
  UnitReader right(b);
  while (!left.atEnd() && !right.atEnd()) {
    char16_t x = left.next();
    char16_t y = right.next();
    if (x != y) return x < y ? -1 : 1;
  }
  if (left.atEnd() && right.atEnd()) return 0;
  return left.atEnd() ? -1 : 1;
}

}  // namespace utf16
