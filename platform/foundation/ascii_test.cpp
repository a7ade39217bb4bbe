/*
 * Checks the ASCII helpers at the edges of their ranges: neighbours of the letters and digits,
 * bytes of UTF-8 text, and empty input.
 */
#include "platform/foundation/ascii.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Ascii, CaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(asciiLowercase("Content-TYPE: Text/HTML; charset=GB2312 @[`{"), "content-type: text/html; charset=gb2312 @[`{");
  // Bytes of other scripts pass through unchanged, so UTF-8 stays well formed.
  EXPECT_EQ(asciiLowercase("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
  EXPECT_TRUE(equalsIgnoringAsciiCase("Cache-Control", "cache-CONTROL"));
  EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
  EXPECT_FALSE(equalsIgnoringAsciiCase("Cache-Control", "Cache-Contro"));
  // "@" is 0x40 and "`" is 0x60, so a comparison that merely ignored bit 0x20 would wrongly match
  // them.
  EXPECT_FALSE(equalsIgnoringAsciiCase("@", "`"));  // neighbours of the letters differ by the same bit
  EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
}

TEST(Ascii, TrimsWhiteSpaceAtBothEndsOnly) {
  EXPECT_EQ(trimAsciiSpace(" \t\n\v\f\r gzip, br \r\n"), "gzip, br");
  EXPECT_EQ(trimAsciiSpace(" \t "), "");
  EXPECT_EQ(trimAsciiSpace(""), "");
  EXPECT_EQ(trimAsciiSpace("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break spaces are not ASCII
}

TEST(Ascii, ReadsHexadecimalDigitsOfEitherCase) {
  const std::string_view digits = "0123456789abcdefABCDEF";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Indexes 16 to 21 are the capitals, so subtracting 6 maps "A" at 16 to 10 and "F" at 21 to
    // 15.
    EXPECT_EQ(hexDigitValue(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
  }
  // The length is given because the text holds a zero byte, which would otherwise end it before
  // 0xFF.
  for (char c : std::string_view("/:@G`g x\0\xFF", 10)) EXPECT_EQ(hexDigitValue(c), -1) << static_cast<int>(c);
}

TEST(Ascii, WritesTwoHexadecimalDigitsAByte) {
  // 0x00 and 0x0f show that leading zeros are kept.
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  EXPECT_EQ(hexString(bytes), "000fa0ff");
  EXPECT_EQ(hexString(bytes, HexCase::Upper), "000FA0FF");
  EXPECT_EQ(hexString({}), "");
}

}  // namespace
}  // namespace platform
