#pragma once
// Gzip compression for request bodies and uploads, and decompression of what comes back: gzip
// (one member or several joined) and zlib streams, told apart by their headers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform::codec {

// Decompression stops with a failure past this many bytes, so that a small hostile download
// cannot fill the memory.
inline constexpr std::size_t kDefaultMaximumDecompressedSize = std::size_t{256} << 20;

// One gzip member (header, deflate stream at the library's default level, trailer). Empty input
// gives a valid member of no bytes. Nothing, with the reason in error, only when zlib fails.
std::optional<Data> gzip(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::optional<Data> gzip(std::string_view text, std::string* error = nullptr);

// The decompressed bytes of a gzip or zlib stream. Consecutive gzip members are decompressed and
// joined. Nothing, with the reason in error, for empty, truncated or corrupt input (checksums
// included), bytes after the stream that do not start another member, or output beyond
// maximumSize: never part of the output.
std::optional<Data> decompress(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                               std::size_t maximumSize = kDefaultMaximumDecompressedSize);
std::optional<Data> decompress(std::string_view bytes, std::string* error = nullptr,
                               std::size_t maximumSize = kDefaultMaximumDecompressedSize);

}  // namespace platform::codec
