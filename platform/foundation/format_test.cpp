/*
 * Checks format through tables of format text, arguments and expected output, which expectCases
 * runs one by one. Each test covers one family of conversions or one kind of irregular text, and a
 * mismatch names the format that caused it.
 */
#include "platform/foundation/format.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// args refers to an array that belongs to the calling expression, so a Case must not be kept after
// expectCases returns.
struct Case {
  const char* format;
  std::initializer_list<Value> args;
  const char* expected;
};

void expectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(format(c.format, c.args), c.expected) << "format: " << c.format;
  }
}

TEST(FormatTest, ObjectConversionPrintsDescriptions) {
  expectCases({
      {"%@", {"abc"}, "abc"},
      {"%@", {Value()}, "(null)"},
      {"%@", {Value::null()}, "<null>"},
      {"%@", {3}, "3"},
      {"%@", {3.0}, "3"},
      {"%@", {2.5}, "2.5"},
      {"%@", {true}, "1"},
      {"%@", {Value::array({"a", "b c"})}, "(\n    a,\n    \"b c\"\n)"},
      {"%s and %s", {"one", 2}, "one and 2"},
      {"<%5@>", {"ab"}, "<   ab>"},
      {"<%-5@>", {"ab"}, "<ab   >"},
      {"<%3@>", {"电池"}, "< 电池>"},
      {"<%.2@>", {"电池很好"}, "<电池>"},
  });
}

// Without a length modifier the low 32 bits remain: 5000000000 - 4294967296 = 705032704. A text
// beyond the 64-bit range reads as the largest integer.
TEST(FormatTest, IntegerConversionsReadTheIntegerValue) {
  expectCases({
      {"%d", {42}, "42"},
      {"%i", {-7}, "-7"},
      {"%d", {"42abc"}, "42"},
      {"%d", {3.9}, "3"},
      {"%d", {Value()}, "0"},
      {"%d", {true}, "1"},
      {"%d", {5000000000LL}, "705032704"},
      {"%ld", {5000000000LL}, "5000000000"},
      {"%lld", {"99999999999999999999"}, "9223372036854775807"},
      {"%u", {-1}, "4294967295"},
      {"%lu", {-1}, "18446744073709551615"},
      {"%llu", {123}, "123"},
      {"%hhd", {300}, "44"},
      {"%hu", {-1}, "65535"},
      {"%x", {255}, "ff"},
      {"%X", {255}, "FF"},
      {"%#x", {255}, "0xff"},
      {"%x", {-1}, "ffffffff"},
      {"%o", {8}, "10"},
  });
}

// The width includes the sign and zeros go after it, so -42 in five places is "-0042".
TEST(FormatTest, WidthsFlagsAndZeroPadding) {
  expectCases({
      {"<%5d>", {42}, "<   42>"},
      {"<%-5d>", {42}, "<42   >"},
      {"<%05d>", {42}, "<00042>"},
      {"<%05d>", {-42}, "<-0042>"},
      {"<%+d>", {5}, "<+5>"},
      {"<% d>", {5}, "< 5>"},
      {"<%08X>", {0xBEEF}, "<0000BEEF>"},
      {"<%02d:%02d>", {7, 5}, "<07:05>"},
      {"<%3c>", {65}, "<  A>"},
  });
}

// -2.25 is exact in binary and lies halfway between two results, so it rounds to the even digit,
// -2.2.
TEST(FormatTest, RealConversionsAndPrecision) {
  expectCases({
      {"%f", {1.5}, "1.500000"},
      {"%.2f", {3.14159}, "3.14"},
      {"%.2f", {"3.14159"}, "3.14"},
      {"%.1f", {7}, "7.0"},
      {"%.0f", {99.6}, "100"},
      {"%6.1f", {-2.25}, "  -2.2"},
      {"%lf", {0.5}, "0.500000"},
      {"%e", {12345.678}, "1.234568e+04"},
      {"%g", {0.0001}, "0.0001"},
      {"%.1f%%", {Value()}, "0.0%"},
  });
}

TEST(FormatTest, CharactersAndPercentSigns) {
  expectCases({
      {"%c", {65}, "A"},
      {"%c", {0x4E2D}, "中"},
      {"%c", {"xyz"}, "x"},
      {"%c", {"电池"}, "电"},
      {"100%%", {}, "100%"},
      {"%d%%", {50}, "50%"},
      {"%%d", {1}, "%d"},
  });
}

// Positions may repeat an argument or skip ahead, and a width may follow the '$'.
TEST(FormatTest, PositionalArgumentsReorder) {
  expectCases({
      {"%2$@ %1$@", {"a", "b"}, "b a"},
      {"%1$d-%1$d", {7}, "7-7"},
      {"%2$d/%1$.1f", {1.25, 3}, "3/1.2"},
      {"<%1$4d>", {9}, "<   9>"},
      {"%3$@", {"a"}, "(null)"},
  });
}

// The placeholder obeys the width: "(null)" has six characters, so a width of 8 adds two blanks.
TEST(FormatTest, MissingArgumentsPrintNullAndNeverReadPastTheEnd) {
  expectCases({
      {"%@ %d", {"a"}, "a (null)"},
      {"%d", {}, "(null)"},
      {"%.2f", {}, "(null)"},
      {"<%8@>", {}, "<  (null)>"},
      {"%@ %@ %@", {1, 2}, "1 2 (null)"},
  });
}

// In "%0$d" the 0 is read as a flag and '$' as the type, so "%0$" is copied and the d follows as
// plain text.
TEST(FormatTest, MalformedConversionsAreCopiedAsWritten) {
  expectCases({
      {"%y %d", {1}, "%y 1"},
      {"50%", {}, "50%"},
      {"%", {1}, "%"},
      {"%l", {1}, "%l"},
      {"%0$d", {1}, "%0$d"},
      {"plain text", {1}, "plain text"},
  });
}

// Both paths are tried, since snprintf pads the number and appendPadded the text: one character
// and 4095 blanks each.
TEST(FormatTest, HugeWidthsAreClamped) {
  EXPECT_EQ(format("%999999999999d", {1}).size(), 4096u);
  EXPECT_EQ(format("%999999999999@", {"x"}).size(), 4096u);
}

}  // namespace
}  // namespace platform
