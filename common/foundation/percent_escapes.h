#pragma once
// Percent escapes in URL texts, as the platform writes and reads them.

#include <optional>
#include <string>
#include <string_view>

namespace percent_escapes {

// Escapes every character that is not legal in a URL (legal: ASCII letters and digits and
// !$&'()*+,-./:;=?@_~) and every character of `alsoEscape`, writing each byte of the character in
// the encoding as %XX with upper-case digits. Nothing when a character cannot be had in the encoding.
std::optional<std::string> escape(std::string_view text, std::string_view alsoEscape, std::string_view encoding);
// Replaces every %XX by its byte and reads the result in the encoding. Nothing when a "%" is not
// followed by two hexadecimal digits or the bytes are not valid in the encoding.
std::optional<std::string> unescape(std::string_view text, std::string_view encoding);

}  // namespace percent_escapes
