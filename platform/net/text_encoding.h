#pragma once
// Reading answer bodies in the charsets the servers use (UTF-8, GBK, GB2312, Big5, Latin-1...).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The bytes converted from the named charset to UTF-8. Nothing when the charset is unknown or the
// bytes are not valid in it; no byte is silently replaced.
std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes, std::string_view charset);

// The charset parameter of a Content-Type value ("text/html; charset=GBK" gives "GBK").
std::string charsetOfContentType(std::string_view contentType);

}  // namespace platform
