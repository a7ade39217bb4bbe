#include "platform/foundation/text_codec.h"

#include <gtest/gtest.h>

namespace platform::text_codec {
namespace {

TEST(TextCodec, EncodesAndDecodesStrictly) {
  struct Case {
    std::string_view utf8;
    std::string_view encoding;
    std::optional<std::string> bytes;  // nothing: the encoding cannot hold the text
  };
  const Case cases[] = {
      {"中文", "GB18030", "\xD6\xD0\xCE\xC4"},
      {"日本", "Shift_JIS", "\x93\xFA\x96\x7B"},
      {"café", "ISO-8859-1", "caf\xE9"},
      {"电池", "ISO-8859-1", std::nullopt},
      {"", "GB18030", ""},
      {"abc", "no-such-encoding", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " " + std::string(c.utf8));
    EXPECT_EQ(encode(c.utf8, c.encoding), c.bytes);
    if (c.bytes) {
      EXPECT_EQ(decode(*c.bytes, c.encoding), std::string(c.utf8));
    }
  }
  // Bytes that are not valid in the encoding are refused, never replaced.
  EXPECT_EQ(decode("caf\xE9", kUtf8), std::nullopt);
  EXPECT_EQ(decode("\xD6", "GB18030"), std::nullopt);
  EXPECT_EQ(encode("\xED\xA0\x80", "GB18030"), std::nullopt);  // a surrogate is no character
}

}  // namespace
}  // namespace platform::text_codec
