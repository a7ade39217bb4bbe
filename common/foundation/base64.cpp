/*
 * Converts between bytes and base64 in two conventions that share one alphabet and one encoder.
 * encodeToBase64 pads with "=", and decodeFromBase64 refuses characters it does not know. The
 * stringByBase64 functions pad with "A" and decode leniently, turning whatever they get into
 * bytes. Since "A" stands for six zero bits, such padding decodes to zero bytes, and the text
 * decoder cuts its result at the first of these.
 */
#include "common/foundation/base64.h"

#include <array>
#include <cstdint>

#include "platform/foundation/text_codec.h"

namespace {

// A character's position is its six-bit value, and both directions depend on this order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six bits of an alphabet character, -1 for any other.
int sextet(unsigned char c) {
  // Built once, on the first call. The unsigned parameter keeps bytes above 127 from indexing
  // below the table.
  static const std::array<std::int8_t, 256> table = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return values;
  }();
  return table[c];
}

// Encodes whole groups; a last group of one or two bytes is written with `pad` in place of the
// characters that carry only fill bits.
std::string encode(const std::uint8_t* bytes, std::size_t size, char pad) {
  std::string text;
  // Rounds up to whole groups: 4 bytes need 8 characters.
  text.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    std::size_t left = std::min<std::size_t>(3, size - i);
    // The single byte 0x4D becomes 0x4D0000, whose top sextets 19 and 16 give "TQ", followed by
    // two pad characters: "TQ==" or "TQAA".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (left > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += left > 1 ? kAlphabet[(group >> 6) & 63] : pad;
    text += left > 2 ? kAlphabet[group & 63] : pad;
  }
  return text;
}

// Vertical tab is not among these, so decodeFromBase64 refuses it.
bool isSkippedBlank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// The plain decoder: every group of four characters gives three bytes, a last incomplete group
// too; "=" and characters outside the alphabet count as zero bits.
platform::Data plainDecode(std::string_view text) {
  platform::Data bytes;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    std::uint32_t group = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      int bits = i + j < text.size() ? sextet(static_cast<unsigned char>(text[i + j])) : -1;
      group = (group << 6) | static_cast<std::uint32_t>(bits < 0 ? 0 : bits);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace

namespace NSData_Base64Support {

std::optional<std::string> encodeToBase64(const platform::Data& data) {
  if (data.empty()) return std::nullopt;
  return encode(data.data(), data.size(), '=');
}

std::optional<platform::Data> decodeFromBase64(std::string_view text) {
  platform::Data bytes;
  std::uint32_t buffer = 0;
  int bufferedBits = 0;
  std::size_t decoded = 0;  // alphabet characters so far
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (isSkippedBlank(static_cast<char>(c))) continue;
    if (c == '=') {
      bool runEnds = i + 1 == text.size() || text[i + 1] != '=';
      // Checked at the last "=" of a run. One character beyond a whole group carries only six
      // bits, too few for a byte.
      if (runEnds && decoded % 4 == 1) return std::nullopt;
      continue;
    }
    int bits = sextet(c);
    if (bits < 0) return std::nullopt;
    ++decoded;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(bits);
    bufferedBits += 6;
    if (bufferedBits >= 8) {
      bufferedBits -= 8;
      // The cast keeps the low eight bits, so older bits still in the buffer do no harm. "TQ=="
      // gives 12 bits: one byte 0x4D and four fill bits that are dropped.
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bufferedBits));
    }
  }
  return bytes;
}

std::string stringByBase64Encode(const platform::Data& data) { return encode(data.data(), data.size(), 'A'); }

}  // namespace NSData_Base64Support

namespace NSString_Base64 {

std::string stringByBase64Encode(std::string_view text) {
  return encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 'A');
}

std::optional<std::string> stringByBase64Decode(std::string_view text, std::string_view encoding) {
  platform::Data bytes = plainDecode(text);
  // Ends the text at the first zero byte, which removes what the "A" padding decoded to: "TQAA"
  // gives 4D 00 00 and so "M". A zero byte within the content ends the text as well.
  std::size_t end = 0;
  while (end < bytes.size() && bytes[end] != 0) ++end;
  return platform::text_codec::decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), end), encoding);
}

std::optional<std::string> stringByBase64Decode(std::string_view text) {
  return stringByBase64Decode(text, platform::text_codec::kUtf8);
}

}  // namespace NSString_Base64
