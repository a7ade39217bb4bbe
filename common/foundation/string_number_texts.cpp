/*
 * Reads ids and hexadecimal values out of texts and shortens byte sizes, with integer arithmetic
 * and no shared state.
 */
#include "common/foundation/string_number_texts.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/foundation/ascii.h"
#include "platform/foundation/value.h"

namespace NSString_FilePathEx {

std::optional<std::string> getAppIdByUrlString(const std::optional<std::string>& url) {
  std::int64_t id = 0;
  if (url) {
    std::size_t marker = url->find("/id");
    if (marker == std::string::npos) return std::nullopt;
    id = platform::textIntegerValue(std::string_view(*url).substr(marker + 3));
  }
  char buffer[32];
  // Short ids are padded with blanks on the left, so "/id12345" gives four blanks and then 12345.
  std::snprintf(buffer, sizeof buffer, "%9" PRId64, id);
  return std::string(buffer);
}

int hexValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = platform::hexDigitValue(text[i]);
    if (digit < 0) break;
    // Capping in each round keeps the 64-bit product from wrapping, however many digits follow.
    value = std::min<std::uint64_t>(value * 16 + static_cast<unsigned>(digit), UINT32_MAX);
  }
  // Values above 7FFFFFFF come back negative: "FFFFFFFF" gives -1.
  return static_cast<int>(static_cast<std::uint32_t>(value));
}

}  // namespace NSString_FilePathEx

namespace NSString_Bytes {

std::string stringRepsentationWithBytesSize(std::int64_t size) {
  if (size < 0) return "1KB";
  if (size == 0) return "0B";
  if (size < 1024) return std::to_string(size) + "B";
  // The division drops the remainder, so 1536 bytes read "1KB".
  if (size < 1048576) return std::to_string(size / 1024) + "KB";
  return std::to_string(size / 1048576) + "MB";
}

}  // namespace NSString_Bytes
