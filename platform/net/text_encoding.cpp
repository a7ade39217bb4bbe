#include "platform/net/text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

#include "platform/foundation/ascii.h"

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

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

}  // namespace

std::optional<std::string> decodeText(std::span<const std::uint8_t> bytes, std::string_view charset) {
  if (bytes.empty()) return std::string();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(converterName(charset).c_str(), &status));
  if (U_FAILURE(status)) return std::nullopt;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);

  // Every charset here yields at most one UTF-16 unit per byte, plus room for a final surrogate.
  std::vector<UChar> utf16(bytes.size() + 2);
  int32_t units = ucnv_toUChars(converter.get(), utf16.data(), static_cast<int32_t>(utf16.size()),
                                reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                &status);
  if (U_FAILURE(status)) return std::nullopt;

  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, utf16.data(), units, &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), length, nullptr, utf16.data(), units, &status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8;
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
