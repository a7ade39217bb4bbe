/*
 * Trims texts and rewrites them between percent escapes, backslash escapes and plain characters,
 * each function converting to a working form and back.
 */
#include "common/foundation/string_qf_extend.h"

#include <unicode/uchar.h>

#include "common/foundation/percent_escapes.h"
#include "common/foundation/utf16.h"
#include "platform/foundation/old_style_text.h"
#include "platform/foundation/text_codec.h"

namespace NSString_QFExtend {

namespace {

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes behind the inserted text; otherwise a quote replaced by backslash and quote
  // would be found again without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Neither half of a surrogate pair counts as white space, so trim cannot split a pair.
bool isWhiteSpaceOrLineBreak(char16_t unit) { return u_isUWhiteSpace(unit) || unit == 0x85; }

}  // namespace

std::string trim(std::string_view text) {
  std::u16string units = utf16::fromUtf8(text);
  std::size_t start = 0;
  std::size_t end = units.size();
  while (start < end && isWhiteSpaceOrLineBreak(units[start])) ++start;
  while (end > start && isWhiteSpaceOrLineBreak(units[end - 1])) --end;
  return utf16::toUtf8(std::u16string_view(units).substr(start, end - start));
}

std::string encodeUnicode(std::string_view text) {
  static constexpr std::string_view kAlsoEscaped = "![        DISCUZ_CODE_1        ]\xE2\x80\x99()*+,-./:;=?@_~&";
  // Decoding first keeps escapes already in the text from being escaped a second time.
  std::string decoded = percent_escapes::unescape(text, platform::text_codec::kUtf8).value_or(std::string(text));
  return percent_escapes::escape(decoded, kAlsoEscaped, platform::text_codec::kUtf8).value_or(std::string());
}

std::optional<std::string> decodeUnicode(std::string_view text) {
  std::string quoted = replacingAll(std::string(text), "\\u", "\\U");
  // Inner quotes are escaped before the outer ones are added, since the other order would escape
  // the delimiters too.
  quoted = "\"" + replacingAll(quoted, "\"", "\\\"") + "\"";
  std::optional<std::string> decoded = platform::parseOldStyleQuotedText(quoted);
  if (!decoded) return std::nullopt;
  // Works on the parsed text, so it matches backslashes that survived parsing, not real carriage
  // returns.
  return replacingAll(*decoded, "\\r\\n", "\n");
}

}  // namespace NSString_QFExtend
