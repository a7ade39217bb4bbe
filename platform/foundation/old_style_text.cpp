/*
 * Parses one quoted text in a single forward pass, collecting UTF-8 in `out_`. UTF-16 units from
 * \U escapes go through a converter that may hold back a high surrogate, so everything else that
 * writes output flushes it first to keep the characters in order. A malformed frame, such as a
 * missing quote or trailing text, gives no result.
 */
#include "platform/foundation/old_style_text.h"

#include <cstdint>

#include "platform/foundation/ascii.h"
#include "platform/foundation/utf8.h"

namespace platform {

namespace {

bool isOldStyleBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class QuotedTextReader {
 public:
  explicit QuotedTextReader(std::string_view text) : text_(text) {}

  std::optional<std::string> read() {
    skipBlanks();
    if (!take('"')) return std::nullopt;
    // Stops only at an unescaped quote, since readEscape consumes the character after a backslash.
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c != '\\') {
        flushSurrogate();
        out_ += c;
      } else if (!readEscape()) {
        return std::nullopt;
      }
    }
    if (!take('"')) return std::nullopt;
    flushSurrogate();
    skipBlanks();
    if (at_ != text_.size()) return std::nullopt;
    // Raw bytes pass through above; what is not UTF-8 among them reads as U+FFFD.
    return replacingIllFormedUtf8(out_);
  }

 private:
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  void skipBlanks() {
    while (at_ < text_.size() && isOldStyleBlank(text_[at_])) ++at_;
  }

  bool readEscape() {
    // A backslash was the last character, so the text cannot be complete.
    if (at_ >= text_.size()) return false;
    char c = text_[at_++];
    // Handled before the flush below: a low surrogate must reach the converter while its high one
    // is still waiting.
    if (c == 'U') {
      readUnit();
      return true;
    }
    flushSurrogate();
    if (c >= '0' && c <= '7') {
      std::uint32_t code = static_cast<std::uint32_t>(c - '0');
      // At most two more digits: "\101" gives 1, 8, then 65, which is "A", and a fourth digit
      // would be ordinary text. The largest, \777, is 511 and is written as a code point, not a
      // byte.
      for (int i = 0; i < 2 && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '7'; ++i) {
        code = code * 8 + static_cast<std::uint32_t>(text_[at_++] - '0');
      }
      appendUtf8(out_, code);
      return true;
    }
    static constexpr std::string_view kLetters = "abfnrtv";
    static constexpr std::string_view kControls = "\a\b\f\n\r\t\v";
    // The two strings run in parallel, so a letter's position selects its control character.
    std::size_t letter = kLetters.find(c);
    out_ += letter == std::string_view::npos ? c : kControls[letter];
    return true;
  }

  // One UTF-16 unit; a high surrogate waits for the low one that may follow.
  void readUnit() {
    std::uint32_t unit = 0;
    int digits = 0;
    for (; digits < 4 && at_ < text_.size() && hexDigitValue(text_[at_]) >= 0; ++digits) {
      unit = unit * 16 + static_cast<std::uint32_t>(hexDigitValue(text_[at_++]));
    }
    // "\U" without a hexadecimal digit stands for a plain "U", like any other unknown escape.
    if (digits == 0) {
      flushSurrogate();
      out_ += 'U';
      return;
    }
    units_.append(out_, unit);
  }

  // A high surrogate not followed by a low one stands alone.
  void flushSurrogate() { units_.finish(out_); }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string out_;
  Utf16ToUtf8 units_;
};

}  // namespace

std::optional<std::string> parseOldStyleQuotedText(std::string_view text) { return QuotedTextReader(text).read(); }

}  // namespace platform
