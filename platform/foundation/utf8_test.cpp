/*
 * Checks the UTF-8 functions with tables of bytes and code points. The decoding table also fixes
 * where the position stands after a failure, because replacingIllFormedUtf8 resumes there and so
 * writes one U+FFFD for each failed read. The other tables cover the limits of each encoded length
 * and the pairing of surrogates.
 */
#include "platform/foundation/utf8.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Utf8, DecodesWellFormedSequencesAndRefusesIllFormedOnes) {
  struct Case {
    std::string_view bytes;
    std::optional<char32_t> code;
    std::size_t end;  // where the position stands afterwards
  };
  // E7 94 B5 gives 0x7000 + 0x500 + 0x35 = U+7535. "\xE7" and "A" are separate literals because a
  // hex escape takes every hex digit that follows, and A is one.
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE7\x94\xB5", U'\u7535', 3},
      {"\xF0\x9F\x94\x8B", U'\U0001F50B', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"\x80", std::nullopt, 1},              // a continuation byte alone
      {"\xC0\xAF", std::nullopt, 1},          // an overlong lead is refused at once
      {"\xE0\x80\xAF", std::nullopt, 3},      // overlong three-byte form
      {"\xF0\x80\x80\xAF", std::nullopt, 4},  // overlong four-byte form
      {"\xED\xA0\x80", std::nullopt, 3},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 4},  // past U+10FFFF
      {"\xF5\x80\x80\x80", std::nullopt, 1},
      {"\xE7\x94", std::nullopt, 2},          // cut short
      {"\xE7" "A", std::nullopt, 1},          // the next character is left to read
  };
  for (const Case& c : cases) {
    std::size_t position = 0;
    EXPECT_EQ(decodeUtf8(c.bytes, position), c.code) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(position, c.end) << ::testing::PrintToString(c.bytes);
  }
}

TEST(Utf8, AppendsCodePointsAndReplacesWhatIsNotACharacter) {
  // The values sit on both sides of each change in length: 0x7F takes one byte and 0x80 two, 0x7FF
  // two and 0x800 three, 0xFFFF three and 0x10000 four.
  const std::pair<char32_t, std::string_view> cases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& [code, bytes] : cases) {
    std::string out;
    appendUtf8(out, code);
    // The cast makes the stream print a number; C++20 has no stream output for char32_t.
    EXPECT_EQ(out, bytes) << std::hex << static_cast<std::uint32_t>(code);
  }
}

TEST(Utf8, ReplacingIllFormedSequencesKeepsWellFormedText) {
  // The two bytes of a character cut short become one U+FFFD, not two.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain \xE7\x94\xB5 \xF0\x9F\x94\x8B", "plain \xE7\x94\xB5 \xF0\x9F\x94\x8B"},
      {"a\x80z", "a\xEF\xBF\xBDz"},
      {"\xE7\x94", "\xEF\xBF\xBD"},
      {"\xE7" "A", "\xEF\xBF\xBD" "A"},
      {"\xED\xA0\x80!", "\xEF\xBF\xBD!"},
      {"", ""},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(replacingIllFormedUtf8(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

TEST(Utf8, JoinsSurrogatePairsAndReplacesLoneSurrogates) {
  const std::pair<std::u16string_view, std::string_view> cases[] = {
      {u"\xD83D\xDD0B", "\xF0\x9F\x94\x8B"},
      {u"\xD83D" u"A", "\xEF\xBF\xBD" "A"},
      {u"\xDD0B" u"A", "\xEF\xBF\xBD" "A"},
      {u"A\xD83D", "A\xEF\xBF\xBD"},
      {u"\xD83D\xD83D\xDD0B", "\xEF\xBF\xBD\xF0\x9F\x94\x8B"},
  };
  for (const auto& [units, bytes] : cases) {
    std::string out;
    Utf16ToUtf8 writer;
    for (char16_t unit : units) writer.append(out, unit);
    // Without this call the high surrogate that ends "A\xD83D" would never be written.
    writer.finish(out);
    EXPECT_EQ(out, bytes);
  }
}

}  // namespace
}  // namespace platform
