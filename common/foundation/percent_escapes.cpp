/*
 * Turns text into percent escapes and back, with a named encoding standing between characters and
 * bytes. Escaping walks UTF-16 units, copies the legal ones and sends the others through the
 * encoder one character at a time. Unescaping first gathers all the bytes and decodes them once at
 * the end, because one character may be spread over several escapes.
 */
#include "common/foundation/percent_escapes.h"

#include "common/foundation/utf16.h"
#include "platform/foundation/ascii.h"
#include "platform/foundation/text_codec.h"

namespace percent_escapes {

namespace {

// "%" is not in the list, so a literal one becomes %25 and cannot be mistaken for an escape when
// read back.
bool isLegalInUrl(char16_t unit) {
  if (unit >= 0x80) return false;
  auto c = static_cast<char>(unit);
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$&'()*+,-./:;=?@_~").find(c) != std::string_view::npos;
}

void appendEscaped(std::string& out, std::string_view bytes) {
  for (unsigned char byte : bytes) {
    out += '%';
    out += platform::hexString({&byte, 1}, platform::HexCase::Upper);
  }
}

}  // namespace

std::optional<std::string> escape(std::string_view text, std::string_view alsoEscape, std::string_view encoding) {
  std::u16string units = utf16::fromUtf8(text);
  std::u16string extra = utf16::fromUtf8(alsoEscape);
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char16_t unit = units[i];
    // `alsoEscape` can only narrow the legal set: a unit outside ASCII is escaped whatever it
    // holds.
    if (isLegalInUrl(unit) && extra.find(unit) == std::u16string::npos) {
      out += static_cast<char>(unit);
      continue;
    }
    // A surrogate pair is one character and is escaped as one.
    std::size_t length = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() ? 2 : 1;
    std::optional<std::string> bytes = platform::text_codec::encode(utf16::toUtf8(units.substr(i, length)), encoding);
    if (!bytes) return std::nullopt;
    appendEscaped(out, *bytes);
    // The loop's own step passes one unit, so only the second half of a pair is skipped here.
    i += length - 1;
  }
  return out;
}

std::optional<std::string> unescape(std::string_view text, std::string_view encoding) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      bytes += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%41" has size 3 and passes with i = 0, while "100%"
    // stops at i = 3.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = platform::hexDigitValue(text[i + 1]);
    int low = platform::hexDigitValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return platform::text_codec::decode(bytes, encoding);
}

}  // namespace percent_escapes
