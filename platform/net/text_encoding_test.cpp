#include "platform/net/text_encoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(TextEncodingTest, DecodesTheServersCharsetsAndRefusesInvalidBytes) {
  struct Case {
    std::string bytes;
    std::string charset;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "UTF-8", "café"},
      {"caf\xE9", "utf-8", std::nullopt},  // Latin-1 bytes are not UTF-8
      {"caf\xE9", "ISO-8859-1", "café"},
      {"\xD6\xD0\xCE\xC4", "GBK", "中文"},
      {"\xD6\xD0\xCE\xC4", "gb2312", "中文"},
      {"\xE9\x46", "GB2312", "镕"},  // beyond GB2312, as such servers send
      {"\xA4\xA4\xA4\xE5", "Big5", "中文"},
      {"\xD6", "GBK", std::nullopt},  // cut in the middle of a character
      {"abc", "no-such-charset", std::nullopt},
      {"", "UTF-8", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset + " " + c.bytes);
    EXPECT_EQ(decodeText(bytesOf(c.bytes), c.charset), c.expected);
  }
}

TEST(TextEncodingTest, FindsTheCharsetOfAContentType) {
  const std::pair<std::string, std::string> cases[] = {
      {"text/html; charset=GBK", "GBK"},
      {"text/plain;charset=\"utf-8\"", "utf-8"},
      {"text/plain; CHARSET=big5; format=flowed", "big5"},
      {"application/json", ""},
      {"", ""},
  };
  for (const auto& [contentType, charset] : cases) EXPECT_EQ(charsetOfContentType(contentType), charset) << contentType;
}

}  // namespace
}  // namespace platform
