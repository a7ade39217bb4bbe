/*
 * Runs tables of patterns and texts through Regex and compares matches, pieces and replaced texts
 * with the expected ones. The texts mix ASCII with characters of three and four UTF-8 bytes, so an
 * offset counted in characters instead of bytes fails. In the table tests each row compiles its
 * own Regex, and SCOPED_TRACE names the row in a failure. The last test turns to patterns that do
 * not compile and expects every operation to leave its text alone.
 */
#include "platform/foundation/regex.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A group as expected: its byte offset and text, or nothing for a group that did not take part.
struct Group {
  // Counted in bytes: in "当前电池87%剩余" two characters of three bytes each come before the match, so
  // it starts at 6, and two more put the digits at 12.
  std::size_t location;
  std::string text;
};
using Groups = std::vector<std::optional<Group>>;

struct FirstMatchCase {
  const char* pattern;
  unsigned options;
  std::string text;
  // Nothing here means that the pattern does not match at all. Nothing inside the Groups means
  // that the match succeeded without that group, as (x)? does for "a(x)?b" in "zab".
  std::optional<Groups> expected;
};

TEST(Regex, FirstMatchWithGroupsAtByteOffsets) {
  const FirstMatchCase cases[] = {
      {"(\\d+)-(\\d+)", 0, "tel 010-1234", Groups{Group{4, "010-1234"}, Group{4, "010"}, Group{8, "1234"}}},
      {"a(x)?b", 0, "zab", Groups{Group{1, "ab"}, std::nullopt}},
      {"(电池)(\\d+)%", 0, "当前电池87%剩余", Groups{Group{6, "电池87%"}, Group{6, "电池"}, Group{12, "87"}}},
      {"(😀+)x", 0, "a😀😀x😀", Groups{Group{1, "😀😀x"}, Group{1, "😀😀"}}},
      {"itms-apps\\://.*?/id(\\d+)", 0, "itms-apps://example.com/app/id12345?mt=8",
       Groups{Group{0, "itms-apps://example.com/app/id12345"}, Group{30, "12345"}}},
      {"battery", 0, "My BATTERY", std::nullopt},
      {"battery", Regex::CaseInsensitive, "My BATTERY", Groups{Group{3, "BATTERY"}}},
      {"^b$", 0, "a\nb", std::nullopt},
      {"^b$", Regex::Multiline, "a\nb", Groups{Group{2, "b"}}},
      {"a.b", 0, "a\nb", std::nullopt},
      {"a.b", Regex::DotAll, "a\nb", Groups{Group{0, "a\nb"}}},
      {"^$", 0, "", Groups{Group{0, ""}}},
      // Ill-formed bytes count as one character each but keep their byte positions.
      {"a", 0, "\xff" "a", Groups{Group{1, "a"}}},
      {".(a)", 0, "\xe7\x94" "a", Groups{Group{0, "\xe7\x94" "a"}, Group{2, "a"}}},
  };
  for (const FirstMatchCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    const Regex regex(c.pattern, c.options);
    // Stops the test, because an invalid Regex finds nothing and would pass the rows that expect
    // no match.
    ASSERT_TRUE(regex.isValid()) << regex.error();
    const std::optional<RegexMatch> match = regex.firstMatch(c.text);
    ASSERT_EQ(match.has_value(), c.expected.has_value());
    if (!match) continue;
    ASSERT_EQ(match->groups.size(), c.expected->size());
    // groupCount leaves out the whole match: "(\\d+)-(\\d+)" counts 2 groups, while its row lists
    // 3.
    EXPECT_EQ(regex.groupCount() + 1, c.expected->size());
    for (std::size_t i = 0; i < match->groups.size(); ++i) {
      SCOPED_TRACE(i);
      const RegexGroup& got = match->groups[i];
      const std::optional<Group>& want = (*c.expected)[i];
      // Must be fatal: past the next line want is read, and it holds a value only when the group
      // took part.
      ASSERT_EQ(got.matched, want.has_value());
      if (!want) continue;
      EXPECT_EQ(got.location, want->location);
      EXPECT_EQ(got.text, want->text);
      EXPECT_EQ(got.length, want->text.size());
      // Cuts the original text, which proves the offsets usable on it even when it is ill-formed:
      // in "\xe7\x94" "a" the two broken bytes read as one character for the dot, yet the group
      // still starts at byte 2.
      EXPECT_EQ(c.text.substr(got.location, got.length), want->text);
    }
  }
}

TEST(Regex, AllMatchesInOrder) {
  const Regex digits("\\d+");
  const std::string text = "1 22 电 333";
  const std::vector<RegexMatch> matches = digits.allMatches(text);
  ASSERT_EQ(matches.size(), 3u);
  EXPECT_EQ(matches[0].text(), "1");
  EXPECT_EQ(matches[1].location(), 2u);
  // "1 22 " takes 5 bytes, the character after it 3 and the next space 1, so "333" starts at 9.
  EXPECT_EQ(matches[2].location(), 9u);
  EXPECT_EQ(matches[2].text(), "333");
  EXPECT_EQ(digits.numberOfMatches(text), 3u);
  EXPECT_EQ(digits.numberOfMatches("none"), 0u);
  EXPECT_EQ(Regex("x*").numberOfMatches("ab"), 3u);  // empty matches advance rather than repeat
}

TEST(Regex, SplitKeepsEmptyPieces) {
  const struct {
    const char* pattern;
    std::string text;
    // One more than the matches: "[\\r\\n]+" takes "\r\n" as a single match, so "l1\r\nl2\n" has
    // two matches and three pieces, the last one empty.
    std::vector<std::string> pieces;
  } cases[] = {
      {",", "a,b,,c", {"a", "b", "", "c"}},
      {",", ",a,", {"", "a", ""}},
      {",", "abc", {"abc"}},
      {",", "", {""}},
      {"[\\r\\n]+", "l1\r\nl2\n", {"l1", "l2", ""}},
      {"\\s*，\\s*", "电池 ， 充电，温度", {"电池", "充电", "温度"}},
      {"(,)", "a,b", {"a", "b"}},
      {"x*", "ab", {"", "a", "b", ""}},  // empty matches at 0, 1 and 2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    EXPECT_EQ(Regex(c.pattern).split(c.text), c.pieces);
  }
}

TEST(Regex, ReplaceFirstAndAllWithTemplates) {
  const struct {
    const char* pattern;
    std::string text;
    const char* replacement;
    // The trimming row shows the difference between the two results: replacing the first match
    // removes only the leading spaces, replacing all removes those at both ends.
    std::string first;
    std::string all;
  } cases[] = {
      {"(\\w+)@(\\w+)", "a@b c@d", "$2@$1", "b@a c@d", "b@a d@c"},
      {"^\\s+|\\s+$", "  电池 充电  ", "", "电池 充电  ", "电池 充电"},
      {"(\\d)", "a1b2", "<$1>", "a<1>b2", "a<1>b<2>"},
      {"\\d", "a1", "\\$1", "a$1", "a$1"},
      {"(电)", "充电电", "[$1]", "充[电]电", "充[电][电]"},
      {"z", "abc", "y", "abc", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " in " + c.text);
    const Regex regex(c.pattern);
    std::string error;
    EXPECT_EQ(regex.replaceFirst(c.text, c.replacement, &error), c.first);
    EXPECT_EQ(regex.replaceAll(c.text, c.replacement, &error), c.all);
    // One string serves both calls, so neither may have written a reason. The row without a match
    // ("z" in "abc") is no error either.
    EXPECT_EQ(error, "");
  }
  // The pattern below has one group, so "$5" names a missing one; in the other two no number
  // follows the "$".
  for (const char* unusable : {"$5", "$x", "cost $"}) {
    SCOPED_TRACE(unusable);
    std::string error;
    // The text holds two matches, so getting "aa" back shows that nothing is replaced in part.
    EXPECT_EQ(Regex("(a)").replaceAll("aa", unusable, &error), "aa");
    EXPECT_FALSE(error.empty());
  }
}

TEST(Regex, InvalidPatternCarriesTheReasonAndMatchesNothing) {
  // In turn: an unclosed group, an unclosed set, a repeat with nothing before it, a range whose
  // minimum exceeds its maximum, and a lone backslash.
  for (const char* pattern : {"(abc", "[a-", "*a", "a{2,1}", "\\"}) {
    SCOPED_TRACE(pattern);
    const Regex regex(pattern);
    EXPECT_FALSE(regex.isValid());
    EXPECT_NE(regex.error().find("does not compile"), std::string::npos) << regex.error();
    EXPECT_FALSE(regex.firstMatch("abc((*"));
    EXPECT_EQ(regex.numberOfMatches("abc"), 0u);
    EXPECT_EQ(regex.split("a,b"), std::vector<std::string>{"a,b"});
    EXPECT_EQ(regex.replaceAll("abc", "x"), "abc");
    EXPECT_EQ(regex.groupCount(), 0u);
  }
  EXPECT_EQ(Regex("a").error(), "");
}

}  // namespace
}  // namespace platform
