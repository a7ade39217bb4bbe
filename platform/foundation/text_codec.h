#pragma once
// Texts to bytes and back in a named encoding ("UTF-8", "GB18030", "Shift_JIS", "ISO-8859-1"...),
// strictly: a character the encoding cannot hold, or bytes that are not valid in it, give nothing.

#include <optional>
#include <string>
#include <string_view>

namespace platform::text_codec {

inline constexpr std::string_view kUtf8 = "UTF-8";

// The UTF-8 text's bytes in the encoding.
std::optional<std::string> encode(std::string_view utf8, std::string_view encoding);
// The bytes read in the encoding, as UTF-8.
std::optional<std::string> decode(std::string_view bytes, std::string_view encoding);

}  // namespace platform::text_codec
