#include "common/foundation/version_string.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using NSString_VersionString::compare;

TEST(VersionStringTest, CompareOrdersVersionsByTheirParts) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.10", "1.9", 1},   {"1.9", "1.10", -1},     {"1.2", "1.2.0", 0},  {"1.2", "1.2.0.1", -1},
      {"1.5", "1.25", -1},  {"1.2.", "1.2", 0},      {"1..2", "1.0.2", 0}, {"4.2.1", "4.2.1.0", 0},
      {"0.9", "0.10", -1},  {"99999999.1", "1.1", 1},
      // Pairs that are not both versions compare as ordinary text.
      {"2", "10", 1},       {"123456789.1", "2.0", -1}, {"1.2a", "1.10", 1}, {"v1.2", "v1.10", 1},
      {".5", "0.4", -1},    {"1.2.3.4.5", "1.2.3.10", 1}, {"1.", "1.0", -1},   {"", "1.0", -1},
      {"abc", "abd", -1},   {"b", "B", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(VersionStringTest, OrdinaryComparisonCountsUtf16Units) {
  // U+FF5E sorts after the first unit of a character beyond the basic plane in UTF-16, though
  // before it in UTF-8 bytes.
  EXPECT_EQ(compare("\xEF\xBD\x9E", "\xF0\x9F\x98\x80"), 1);
  EXPECT_EQ(compare("ab", "abc"), -1);
}

TEST(VersionStringTest, NonTextArgumentsCompareAsOrdinaryText) {
  EXPECT_EQ(compare("10", platform::Value(9)), -1) << "the number's description, as text: \"10\" before \"9\"";
  EXPECT_EQ(compare("1.2", platform::Value("1.10")), -1);
  EXPECT_EQ(compare("a", platform::Value()), 1);
}

TEST(VersionStringTest, SortingThroughTheComparator) {
  std::vector<std::string> texts{"1.10", "1.9", "1.2.0", "banana", "1.2"};
  std::stable_sort(texts.begin(), texts.end(), NSString_VersionString::lessThan);
  EXPECT_EQ(texts, (std::vector<std::string>{"1.2.0", "1.2", "1.9", "1.10", "banana"}));
}

TEST(VersionStringTest, StrictAndLenientReaders) {
  struct Case {
    const char* text;
    bool parses;
    VersionParts strict;
    VersionParts lenient;
  } cases[] = {
      {".5", true, {0, 5, 0, 0}, {0, 5, 0, 0}},
      {"1.2.3.4", true, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"1.2.3.4.9", false, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"1", false, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"1.2a", false, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"v2", false, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"1.123456789", false, {1, 0, 0, 0}, {1, 0, 0, 0}},
      {"", false, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    VersionParts strict{};
    VersionParts lenient{};
    EXPECT_EQ(ParseVersionParts(c.text, strict), c.parses) << c.text;
    ReadVersionParts(c.text, lenient);
    EXPECT_EQ(lenient, c.lenient) << c.text;
    if (c.parses) {
      EXPECT_EQ(strict, c.strict) << c.text;
    }
  }
}

TEST(VersionStringTest, CompareVersionStringsReadsLeniently) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {{"1.2", "1.2.0.0", 0}, {"v2", "1", -1}, {"1.2.3.4.9", "1.2.3.4", 0},
               {"4.2.1.0", "4.1.11725.343", 1}, {"2", "10", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersionStrings(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(NSString_CompareVersion4::compareAsVersion(c.a, c.b), c.expected);
  }
}

}  // namespace
