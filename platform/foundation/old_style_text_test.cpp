/*
 * Checks parseOldStyleQuotedText, which takes a double-quoted text with backslash escapes and
 * gives its UTF-8 content or nothing. One table pins the decoded results, a second test pins
 * unpaired UTF-16 surrogates, and a third pins the inputs that are refused.
 */
#include "platform/foundation/old_style_text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(OldStyleTextTest, DecodesEscapesToUTF8) {
  struct Case {
    const char* text;
    // A std::string and not a char pointer, so that the case of the escaped zero compares a
    // one-byte text holding NUL and not an empty one.
    std::string expected;
  } cases[] = {
      {R"("\U5b89\U5353")", "安卓"},
      {R"("\UD83D\UDE00!")", "\xF0\x9F\x98\x80!"},
      {R"("\U41\U00e9")", "A\xC3\xA9"},
      {R"("\U12345")", "\xE1\x88\xB4" "5"},
      {R"("\Uxyz")", "Uxyz"},
      {R"("a\"b\\c")", "a\"b\\c"},
      {R"("tab\tline\nbell\a")", "tab\tline\nbell\a"},
      {R"("\101\60x")", "A0x"},
      {R"("\q")", "q"},
      {R"(  "padded"  )", "padded"},
      {R"("")", ""},
      {"\"\\U0000\"", std::string(1, '\0')},
      // What is not UTF-8, raw or escaped, reads as U+FFFD; well-formed bytes pass through.
      {"\"a\xFF" "b\"", "a\xEF\xBF\xBD" "b"},
      {"\"\xC3\xA9\xE7\x94\"", "\xC3\xA9\xEF\xBF\xBD"},
      {"\"\\\xC3\"", "\xEF\xBF\xBD"},
      {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseOldStyleQuotedText(c.text), c.expected) << c.text;
  }
}

TEST(OldStyleTextTest, LoneSurrogatesBecomeReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(parseOldStyleQuotedText(R"("\UD83Dx")"), replacement + "x");
  EXPECT_EQ(parseOldStyleQuotedText(R"("\UDE00\UD83D")"), replacement + replacement);
  // The high surrogate is lost, but the escape after it is still decoded by itself and gives A.
  EXPECT_EQ(parseOldStyleQuotedText(R"("\UD83D\U0041")"), replacement + "A");
  EXPECT_EQ(parseOldStyleQuotedText(R"("\UD83D\n")"), replacement + "\n");
}

TEST(OldStyleTextTest, AnythingButOneQuotedTextGivesNothing) {
  const char* cases[] = {"", "plain", R"("open)", R"("a"b")", R"("a" "b")", R"("ends in \")", R"("\)", "'single'"};
  for (const char* text : cases) {
    // Nothing is a different answer from the empty text, which a bare pair of quotes gives.
    EXPECT_FALSE(parseOldStyleQuotedText(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace platform
