/*
 * Converts between code points and UTF-8 bytes and joins UTF-16 surrogate pairs. Reading goes
 * through decodeUtf8, which moves the caller's position; writing goes through appendUtf8, which
 * Utf16ToUtf8 calls once it knows whether a high surrogate has a partner. That waiting surrogate
 * is the only state kept between calls.
 */
#include "platform/foundation/utf8.h"

namespace platform {

namespace {

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

}  // namespace

// The position must lie inside the text, as the lead byte is read without a check.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(position++);
  if (lead < 0x80) return lead;
  // C0 and C1 could only begin overlong forms, and F5 and above would pass U+10FFFF, so they are
  // refused as leads.
  int extra = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0) return std::nullopt;
  // Keeps the lead's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes 3 << 6 | 0x29 =
  // 0xE9.
  char32_t code = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    if (position >= text.size() || (byte(position) & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (byte(position++) & 0x3F);
  }
  bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
  if (overlong || code > 0x10FFFF || isSurrogate(code)) return std::nullopt;
  return code;
}

std::string replacingIllFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    std::size_t start = position;
    // Tests for presence, not for zero, so U+0000 is kept. The position moves on failure too, so
    // the loop ends.
    if (decodeUtf8(text, position)) {
      out.append(text.substr(start, position - start));
    } else {
      appendUtf8(out, kReplacementCharacter);
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t code) {
  if (code > 0x10FFFF || isSurrogate(code)) code = kReplacementCharacter;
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

void Utf16ToUtf8::append(std::string& out, char32_t unit) {
  if (pendingHigh_ && isLowSurrogate(unit)) {
    // D83D DD0B gives 0x10000 + 0xF400 + 0x10B = 0x1F50B.
    appendUtf8(out, 0x10000 + ((pendingHigh_ - 0xD800) << 10) + (unit - 0xDC00));
    pendingHigh_ = 0;
    return;
  }
  // No pair was formed, so a waiting high surrogate is written out before this unit.
  finish(out);
  if (isHighSurrogate(unit)) {
    pendingHigh_ = unit;
  } else {
    appendUtf8(out, unit);
  }
}

void Utf16ToUtf8::finish(std::string& out) {
  if (pendingHigh_) appendUtf8(out, kReplacementCharacter);
  pendingHigh_ = 0;
}

}  // namespace platform
