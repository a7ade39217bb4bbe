/*
 * Expands a printf-like text into UTF-8, copying literal stretches and replacing each conversion.
 * format finds a percent sign, parseConversion reads what follows into a Conversion, and
 * appendConversion chooses a route by the type letter: texts and characters are padded here,
 * counted in characters, while numbers go to snprintf under a rebuilt format. Arguments are
 * reached through an index checked against their count, so a text that asks for too many gets a
 * placeholder.
 */
#include "platform/foundation/format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/foundation/utf8.h"

namespace platform {

namespace {

// A damaged format text must not make us allocate gigabytes of padding.
constexpr int kMaxWidth = 4096;

enum class Length { Default, Char, Short, Wide };

struct Conversion {
  std::size_t position = 0;  // 1-based argument position; 0 takes the next argument
  std::string flags;
  // For width and precision -1 means not given. A bare '.' is different: it gives precision 0.
  int width = -1;
  int precision = -1;
  Length length = Length::Default;
  char type = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at `at`, clamped to kMaxWidth; -1 when there are none.
int readNumber(std::string_view text, std::size_t& at) {
  if (at >= text.size() || !isDigit(text[at])) return -1;
  int number = 0;
  while (at < text.size() && isDigit(text[at])) {
    // Clamping at each digit keeps the sum at 40969 or less, so a long run of digits cannot
    // overflow the int. The digits past the clamp are still consumed.
    number = std::min(number * 10 + (text[at] - '0'), kMaxWidth);
    ++at;
  }
  return number;
}

Length readLength(std::string_view text, std::size_t& at) {
  Length length = Length::Default;
  while (at < text.size()) {
    switch (text[at]) {
      case 'h':
        // One h gives Short and the next turns it into Char, so hh needs no lookahead.
        length = length == Length::Short ? Length::Char : Length::Short;
        break;
      case 'l': case 'q': case 'L': case 'z': case 't': case 'j':
        length = Length::Wide;
        break;
      default:
        return length;
    }
    ++at;
  }
  return length;
}

// Parses the conversion after a '%' at `at`; leaves `at` after it. The type stays 0 when the
// text ends first.
Conversion parseConversion(std::string_view text, std::size_t& at) {
  Conversion c;
  std::size_t start = at;
  int number = readNumber(text, at);
  // Digits are a position only when '$' follows. Otherwise they are read again as flags and width:
  // "%05d" first yields 5, and the rewind lets the 0 count as a flag.
  if (number > 0 && at < text.size() && text[at] == '$') {
    c.position = static_cast<std::size_t>(number);
    ++at;
  } else {
    at = start;
  }
  while (at < text.size() && std::string_view("-+ #0").find(text[at]) != std::string_view::npos) c.flags += text[at++];
  c.width = readNumber(text, at);
  if (at < text.size() && text[at] == '.') {
    ++at;
    c.precision = std::max(readNumber(text, at), 0);
  }
  c.length = readLength(text, at);
  if (at < text.size()) c.type = text[at++];
  return c;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "电池" has six bytes and counts
// as 2.
std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char byte : utf8) count += (byte & 0xC0) != 0x80;
  return count;
}

// The first `limit` characters, never splitting one.
std::string_view firstCharacters(std::string_view utf8, std::size_t limit) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Cuts where the character after the last wanted one starts. With limit 2 and three-byte
    // characters, starts lie at bytes 0, 3 and 6, so the first six bytes remain.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80 && seen++ == limit) return utf8.substr(0, i);
  }
  return utf8;
}

// The precision cuts before the width pads, so the padding is measured on what is left. Padding is
// blanks even under the 0 flag.
void appendPadded(std::string& out, std::string_view text, const Conversion& c) {
  if (c.precision >= 0) text = firstCharacters(text, static_cast<std::size_t>(c.precision));
  std::size_t length = characterCount(text);
  // The comparison comes first because the subtraction is unsigned and would wrap for a text
  // longer than the width.
  std::size_t padding = c.width > 0 && static_cast<std::size_t>(c.width) > length ? c.width - length : 0;
  bool left = c.flags.find('-') != std::string::npos;
  if (!left) out.append(padding, ' ');
  out += text;
  if (left) out.append(padding, ' ');
}

std::string utf8Character(std::uint32_t code) {
  std::string out;
  appendUtf8(out, code);
  return out;
}

// An empty text gives an empty result, which appendPadded can still pad.
std::string character(const Value& argument) {
  if (!argument.isText()) return utf8Character(static_cast<std::uint32_t>(argument.integerValue()));
  const std::string& text = argument.text();
  return std::string(firstCharacters(text, 1));
}

// The C library does the digit work once the argument has the width the conversion asks for.
template <class Number>
void appendNumber(std::string& out, const Conversion& c, std::string_view lengthModifier, Number number) {
  // Rebuilt from the parsed parts, without the position and with the caller's length modifier,
  // which must match the type of number: "%1$05hd" becomes "%05lld" for a long long.
  std::string cFormat = "%" + c.flags;
  if (c.width >= 0) cFormat += std::to_string(c.width);
  if (c.precision >= 0) cFormat += "." + std::to_string(c.precision);
  cFormat += lengthModifier;
  cFormat += c.type;
  // This first call only measures. The size leaves out the terminating zero, hence the extra byte
  // in the buffer.
  int size = std::snprintf(nullptr, 0, cFormat.c_str(), number);
  // Zero is a valid size, as when "%.0d" prints the number 0; a negative one is an error. Neither
  // appends anything.
  if (size <= 0) return;
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  std::snprintf(buffer.data(), buffer.size(), cFormat.c_str(), number);
  out.append(buffer.data(), static_cast<std::size_t>(size));
}

// Narrows, then widens with the sign, so one "ll" format serves every length: 300 as Char is 300 -
// 256 = 44.
long long signedOfLength(std::int64_t value, Length length) {
  switch (length) {
    case Length::Char: return static_cast<std::int8_t>(value);
    case Length::Short: return static_cast<std::int16_t>(value);
    case Length::Default: return static_cast<std::int32_t>(value);
    case Length::Wide: break;
  }
  return value;
}

// Widens with zeros instead of the sign: -1 as Short gives 65535.
unsigned long long unsignedOfLength(std::int64_t value, Length length) {
  auto bits = static_cast<std::uint64_t>(value);
  switch (length) {
    case Length::Char: return static_cast<std::uint8_t>(bits);
    case Length::Short: return static_cast<std::uint16_t>(bits);
    case Length::Default: return static_cast<std::uint32_t>(bits);
    case Length::Wide: break;
  }
  return bits;
}

bool understood(char type) { return type != 0 && std::string_view("@sdiuxXofFeEgGc").find(type) != std::string_view::npos; }

void appendConversion(std::string& out, const Conversion& c, const Value* argument) {
  bool textual = c.type == '@' || c.type == 's';
  // A precision cuts texts only; for numbers it counts digits, which "(null)" and a character lack.
  Conversion whole = c;
  whole.precision = -1;
  if (!argument) {
    // A missing text is cut like a given one, so "%.3@" prints "(nu", while "%.2f" prints "(null)"
    // in full.
    appendPadded(out, "(null)", textual ? c : whole);
    return;
  }
  switch (c.type) {
    case '@': case 's':
      appendPadded(out, argument->description(), c);
      break;
    case 'c':
      appendPadded(out, character(*argument), whole);
      break;
    case 'd': case 'i':
      appendNumber(out, c, "ll", signedOfLength(argument->integerValue(), c.length));
      break;
    case 'u': case 'x': case 'X': case 'o':
      appendNumber(out, c, "ll", unsignedOfLength(argument->integerValue(), c.length));
      break;
    default:
      // After understood, only the real conversions are left here. The length modifier is dropped
      // because L would make snprintf expect a long double.
      appendNumber(out, c, "", argument->doubleValue());
      break;
  }
}

}  // namespace

std::string format(std::string_view phoneFormat, std::initializer_list<Value> args) {
  std::string out;
  out.reserve(phoneFormat.size() + 16 * args.size());
  std::size_t nextArgument = 0;
  std::size_t at = 0;
  while (at < phoneFormat.size()) {
    std::size_t percent = phoneFormat.find('%', at);
    // Without a further percent sign the count is huge and substr clamps it to the rest of the
    // text, so the tail is copied before the break.
    out += phoneFormat.substr(at, percent - at);
    if (percent == std::string_view::npos) break;
    at = percent + 1;
    Conversion c = parseConversion(phoneFormat, at);
    if (c.type == '%') {
      out += '%';
    } else if (!understood(c.type)) {
      // Takes no argument, so in "%y %d" the %d still gets the first one.
      out += phoneFormat.substr(percent, at - percent);
    } else {
      // A position does not move nextArgument: "%2$@ %@" prints the second argument, then the
      // first.
      std::size_t index = c.position > 0 ? c.position - 1 : nextArgument++;
      appendConversion(out, c, index < args.size() ? args.begin() + index : nullptr);
    }
  }
  return out;
}

}  // namespace platform
