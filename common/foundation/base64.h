#pragma once
// Base64 in the alphabet of RFC 4648 (A-Z a-z 0-9 + /), without line breaks, in two codecs:
//   the standard one, padded with "=", behind encodeToBase64 and decodeFromBase64;
//   a plain one behind the other operations, which never writes "=": a last group of one or two
//   bytes is filled with "A" characters (the byte 0x41 gives "QQAA"), and its decoder validates
//   nothing, reading "=" and any character outside the alphabet as zero bits.
// `NSData(Base64Support)` is the namespace `NSData_Base64Support` and `NSString(Base64)` is
// `NSString_Base64` (naming as in array_extensions.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace NSData_Base64Support {

// Standard Base64; nothing for empty data.
std::optional<std::string> encodeToBase64(const platform::Data& data);
// The bytes of a standard Base64 text. Blanks (tab, line feed, form feed, carriage return, space)
// are skipped and so are "=" characters, but a run of "=" that ends a group of a single character
// fails; any other character outside the alphabet fails.
std::optional<platform::Data> decodeFromBase64(std::string_view text);
// The plain codec's text of the bytes; empty for empty data.
std::string stringByBase64Encode(const platform::Data& data);

}  // namespace NSData_Base64Support

namespace NSString_Base64 {

// The plain codec's text of the text's UTF-8 bytes.
std::string stringByBase64Encode(std::string_view text);
// The text decoded with the plain codec, read up to its first zero byte in the encoding ("UTF-8"
// unless given); nothing when those bytes are not valid in it.
std::optional<std::string> stringByBase64Decode(std::string_view text, std::string_view encoding);
std::optional<std::string> stringByBase64Decode(std::string_view text);

}  // namespace NSString_Base64
