#include "common/foundation/utf16.h"

namespace utf16 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from the UTF-8 text at `position`, which moves past it.
char32_t decodeCodePoint(std::string_view text, std::size_t& position) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(position++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0) return kReplacement;
  char32_t code = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (position >= text.size() || (byte(position) & 0xC0) != 0x80) return kReplacement;
    code = (code << 6) | (byte(position++) & 0x3F);
  }
  bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
  if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  return code;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char16_t UnitReader::next() {
  if (pendingLow_ != 0) {
    char16_t low = pendingLow_;
    pendingLow_ = 0;
    return low;
  }
  char32_t code = decodeCodePoint(text_, position_);
  if (code < 0x10000) return static_cast<char16_t>(code);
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else {
      appendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
  }
  return out;
}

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
