#include "platform/net/text_encoding.h"

#include "platform/foundation/ascii.h"
#include "platform/foundation/text_codec.h"

namespace platform {

namespace {

// Servers that label an answer GB2312 or GBK routinely send characters beyond those tables, so both
// are read with GB18030, which contains them.
std::string converterName(std::string_view charset) {
  std::string name = asciiLowercase(charset);
  if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "cp936" || name == "gb_2312-80" ||
      name == "euc-cn") {
    return "GB18030";
  }
  return std::string(charset);
}

}  // namespace

std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes, std::string_view charset) {
  if (bytes.empty()) return std::string();
  return text_codec::decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            converterName(charset));
}

std::string charsetOfContentType(std::string_view contentType) {
  std::string lower = asciiLowercase(contentType);
  std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string_view value = contentType.substr(at + 8);
  if (!value.empty() && value.front() == '"') {
    value.remove_prefix(1);
    return std::string(value.substr(0, value.find('"')));
  }
  value = value.substr(0, value.find_first_of("; \t"));
  return std::string(value);
}

}  // namespace platform
