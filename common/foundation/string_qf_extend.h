#pragma once
// Trimming and the escaping of texts between URL escapes and "\u" escapes.
// `NSString(QFExtend)` is the namespace `NSString_QFExtend` (naming as in array_extensions.h).

#include <optional>
#include <string>
#include <string_view>

namespace NSString_QFExtend {

// The text without white space and line breaks at both ends.
std::string trim(std::string_view text);
// The text's percent escapes decoded as UTF-8 (kept as they are when they do not decode), then
// percent-escaped again in UTF-8 with each character of
// "![        DISCUZ_CODE_1        ]’()*+,-./:;=?@_~&" escaped besides those always escaped.
std::string encodeUnicode(std::string_view text);
// "\u" escapes (four hexadecimal digits, a UTF-16 unit) turned into their characters, and each
// four-character sequence backslash r backslash n into a line feed; nothing when the text does not
// read as a quoted text.
std::optional<std::string> decodeUnicode(std::string_view text);

}  // namespace NSString_QFExtend
