/*
 * Pins down the text operations of several string namespaces, mostly through small tables of
 * inputs and expected results. The cases lean towards the edges: empty and absent input,
 * characters outside ASCII, failed decoding and numbers too large for their type. Most checks are
 * pure calls; the folder test writes below the test environment's home path.
 */
#include "common/foundation/string_extensions.h"

#include <gtest/gtest.h>

#include <set>

#include "common/foundation/string_my_extension.h"
#include "common/foundation/string_number_texts.h"
#include "common/foundation/string_qf_extend.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/regex.h"
#include "platform/testing/test_environment.h"

namespace {

using namespace NSString_CvnExtension;
using platform::Value;

// The expected texts follow from the rule of one unit plus the count of later matches. "100 %" has
// two more digits after the first and keeps three units, while "a1b2c" has one more and keeps
// "1b".
TEST(StringExtensionsTest, PickStringWithCondition) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"85%", "85"}, {"100 %", "100"}, {"no digit", ""}, {"a1b2c", "1b"}, {"", ""},
      {"电量85%", "85"},  // indexes count UTF-16 units, so the Chinese prefix shifts nothing
      // One more digit later keeps two units: the digit and half of the pair that follows it.
      {"x9\xF0\x9F\x98\x80" "7", "9\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(pickNumberString(c.text), c.expected) << c.text;
  // An empty condition must give an empty text instead of throwing.
  EXPECT_EQ(pickStringWithCondition("abc", {}), "");
}

TEST(StringExtensionsTest, CharacterTests) {
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  EXPECT_TRUE(charactersAll("", isDigit));
  EXPECT_TRUE(charactersAll("123", isDigit));
  EXPECT_FALSE(charactersAll("12a", isDigit));
  // With no condition the answer is false even for a text that is not empty, so a missing test
  // does not count as passed.
  EXPECT_FALSE(charactersAll("123", {}));
  EXPECT_TRUE(charactersAny("a1", isDigit));
  EXPECT_FALSE(charactersAny("", isDigit));
  // Each Chinese character is one UTF-16 unit but three UTF-8 bytes: the index is 2, where a byte
  // index would be 6.
  EXPECT_EQ(indexOfCharacter("中文=x", u'='), 2);
  EXPECT_EQ(indexOfCharacter("abc", u'z'), -1);
  EXPECT_TRUE(nilOrEmpty(Value()));
  EXPECT_TRUE(nilOrEmpty(Value("")));
  // A single space is content; nothing is trimmed before the test.
  EXPECT_FALSE(nilOrEmpty(Value(" ")));
}

TEST(StringExtensionsTest, SplitAtACharacter) {
  struct Case {
    const char* text;
    bool trim;
    bool found;
    const char* part1;
    const char* part2;
  } cases[] = {
      {"key = value", false, true, "key ", " value"},
      {"key = value", true, true, "key", "value"},
      {" no sign ", true, false, " no sign ", ""},
      {"a=b=c", false, true, "a", "b=c"},
      {"名=值", false, true, "名", "值"},
  };
  for (const Case& c : cases) {
    // Both parts start with old content, so a branch that leaves one of them unwritten is caught.
    // The row without "=" expects the second to be cleared and the first to keep its spaces
    // despite the trim flag.
    std::string part1 = "old";
    std::string part2 = "old";
    EXPECT_EQ(split(c.text, u'=', part1, part2, c.trim), c.found) << c.text;
    EXPECT_EQ(part1, c.part1) << c.text;
    EXPECT_EQ(part2, c.part2) << c.text;
  }
}

TEST(StringExtensionsTest, LinesTrimmingAndUrlParts) {
  // "\r\n\n" is a single run of breaks and so leaves no empty line between "a" and "b"; a lone
  // "\r" separates as well.
  EXPECT_EQ(readLines("a\r\n\nb\rc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(trimWhiteSpace(" \t a b \n"), "a b");
  // U+3000 is the ideographic space, which this trim must remove along with the ASCII ones.
  EXPECT_EQ(NSString_QFExtend::trim("\u3000 a \n"), "a");
  EXPECT_EQ(urlWithoutParams("a/b?x=1"), "a/b");
  // A text that begins with "?" has nothing before it, so the result is empty and not the whole
  // text.
  EXPECT_EQ(urlWithoutParams("?x"), "");
  EXPECT_EQ(urlWithoutParams("a/b"), "a/b");
}

TEST(StringExtensionsTest, DigestsAndIdentifiers) {
  EXPECT_EQ(md5(""), "D41D8CD98F00B204E9800998ECF8427E");
  // Same digest as above: the flag changes only the case of the digits.
  EXPECT_EQ(md5("", true), "d41d8cd98f00b204e9800998ecf8427e");
  std::string guid = getGuid();
  // Checks the grouping 8-4-4-4-12 and the upper case only, not the version digit inside the UUID.
  EXPECT_TRUE(platform::Regex("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").firstMatch(guid));
  EXPECT_NE(getGuid(), guid);
}

TEST(StringExtensionsTest, UrlEscaping) {
  // The input holds every character that is escaped beyond the platform's own set, except U+FFFC,
  // and ends with the unescaped "-._~" and a bare "%", which must become %25.
  EXPECT_EQ(urlEncode("a b&c=d/e?f:g+h,i!j$k'l(m)n*o;p@q#r\"s<t>u\tv\nw-x.y_z~0%"),
            "a%20b%26c%3Dd%2Fe%3Ff%3Ag%2Bh%2Ci%21j%24k%27l%28m%29n%2Ao%3Bp%40q%23r%22s%3Ct%3Eu%09v%0Aw-x.y_z~0%25");
  EXPECT_EQ(urlEncode("中"), "%E4%B8%AD");
  // The bytes come from the named encoding: two here, against three for the same character in
  // UTF-8.
  EXPECT_EQ(urlEncodeWithCFEncoding("中", "GB18030"), "%D6%D0");
  // ISO-8859-1 has no such character, so the whole call gives nothing rather than a text with a
  // gap.
  EXPECT_FALSE(urlEncodeWithCFEncoding("中", "ISO-8859-1").has_value());

  using NSString_MyExtension::urlDecode;
  // "+" stays a plus sign; only %20 stands for a space.
  EXPECT_EQ(urlDecode("a%20b+c%E4%B8%AD"), "a b+c中");
  EXPECT_FALSE(urlDecode("100%").has_value());
  EXPECT_FALSE(urlDecode("%zz").has_value());
  // The escape itself is well formed, but the byte FF occurs nowhere in UTF-8, so it is the
  // decoding that fails.
  EXPECT_FALSE(urlDecode("%FF").has_value()) << "not UTF-8";

  // Existing escapes are decoded before the text is escaped again; otherwise the "%" would turn
  // into %25.
  EXPECT_EQ(NSString_QFExtend::encodeUnicode("a%20b"), "a%20b");
  EXPECT_EQ(NSString_QFExtend::encodeUnicode("DIE1$'x"), "%44%49%45%31$'x") << "the listed letters are escaped too";
  EXPECT_EQ(NSString_QFExtend::encodeUnicode("50%"), "50%25") << "escapes that do not decode are escaped as they are";
  EXPECT_EQ(NSString_QFExtend::decodeUnicode("\\u5b89\\u5353 \"ok\""), "安卓 \"ok\"");
  EXPECT_FALSE(NSString_QFExtend::decodeUnicode("broken\\").has_value());
}

TEST(StringExtensionsTest, RegularExpressions) {
  EXPECT_EQ(match("id=42;", "id=(\\d+)"), "42");
  EXPECT_EQ(match("id=42;", "\\d+"), "42");
  EXPECT_EQ(match("ID=42", "id=(\\d+)", platform::Regex::CaseInsensitive), "42");
  EXPECT_FALSE(match("none", "(\\d+)").has_value());
  // The pattern matches "b" without its optional group, which must not be reported as an empty
  // text.
  EXPECT_FALSE(match("b", "(a)?b").has_value()) << "a first group that took no part";
  // Only the first match is read, so "k2" and "v2" do not appear.
  EXPECT_EQ(matches("k1=v1 k2=v2", "(\\w+)=(\\w+)"), (std::vector<std::string>{"k1", "v1"}));
  EXPECT_EQ(matches("k1=v1", "\\w+"), (std::vector<std::string>{"k1"}));
  EXPECT_TRUE(matches("x", "\\d").empty());
  EXPECT_TRUE(isMatch("abc123", "\\d{3}"));
  // The pattern has an unclosed group; an invalid pattern counts as no match.
  EXPECT_FALSE(isMatch("abc", "("));
}

TEST(StringExtensionsTest, AppStoreLinks) {
  struct Case {
    const char* url;
    std::uint32_t appId;
  } cases[] = {
      {"itms-apps://store.example/cn/app/id123456789?mt=8", 123456789},
      {"ITMS-APPS://host/app/ID42", 42},
      {"https://store.example/app/id42", 0},
      {"itms-apps://host/app/name", 0},
      {"itms-apps://h/id99999999999", 99999999999ULL & 0xFFFFFFFFu},
  };
  for (const Case& c : cases) EXPECT_EQ(pickAppId(c.url), c.appId) << c.url;
  EXPECT_TRUE(isAppStoreUrl("itms-apps://x"));
  EXPECT_FALSE(isAppStoreUrl("ITMS-APPS://x"));

  using NSString_FilePathEx::getAppIdByUrlString;
  // The number is set to the right in a field of nine characters, so 123 has six spaces before it
  // and 0 has eight.
  EXPECT_EQ(getAppIdByUrlString(std::string("http://x/id123?y")), "      123");
  EXPECT_EQ(getAppIdByUrlString(std::string("http://x/idabc")), "        0");
  EXPECT_EQ(getAppIdByUrlString(std::string("http://x/1234567890123")), std::nullopt);
  EXPECT_EQ(getAppIdByUrlString(std::nullopt), "        0");
}

TEST(StringExtensionsTest, NumberTexts) {
  using NSString_FilePathEx::hexValue;
  struct HexCase {
    const char* text;
    // Reading skips a leading space, accepts "0x" and stops at the first character that is no
    // hexadecimal digit: "12g4" gives 0x12, which is 18.
    int expected;
  } hexCases[] = {{"FF8800", 0xFF8800}, {"0x1a", 26}, {" 7f", 127}, {"zz", 0}, {"", 0}, {"12g4", 0x12}};
  for (const HexCase& c : hexCases) EXPECT_EQ(hexValue(c.text), c.expected) << c.text;

  struct SizeCase {
    std::int64_t size;
    // Sizes are cut down, not rounded: 1048575 is one byte short of 1 MB and still reads 1023KB.
    // Megabytes are the largest unit seen here, so 5 GB reads 5120MB.
    const char* expected;
  } sizeCases[] = {{1023, "1023B"}, {1024, "1KB"}, {1048575, "1023KB"}, {1048576, "1MB"}, {-5, "1KB"}, {0, "0B"},
                   {5LL << 30, "5120MB"}};
  for (const SizeCase& c : sizeCases) {
    EXPECT_EQ(NSString_Bytes::stringRepsentationWithBytesSize(c.size), c.expected) << c.size;
  }

  using namespace NSString_MyExtension;
  EXPECT_EQ(safeString(Value("t")), "t");
  EXPECT_EQ(safeString(Value(2.5)), "2.5");
  // Null and an absent value both turn into an empty text, while the number above is written out.
  EXPECT_EQ(safeString(Value::null()), "");
  EXPECT_EQ(safeString(Value()), "");
  EXPECT_EQ(valueOfInt(-3), "-3");
  EXPECT_EQ(valueOfBool(true), "1");
}

TEST(StringExtensionsTest, CreateDirectoryIfNotExists) {
  std::string nested = platform::testing::homePath() + "/a/b/c";
  // None of the three levels is made beforehand, so the missing parents have to be created too.
  EXPECT_TRUE(createDirectoryIfNotExists(nested));
  bool isDirectory = false;
  // The flag starts as false, so it must be set by the call for the check to pass.
  EXPECT_TRUE(platform::files::exists(nested, &isDirectory) && isDirectory);
  std::string file = platform::testing::homePath() + "/file";
  ASSERT_TRUE(platform::files::writeFile(file, "x"));
  EXPECT_TRUE(createDirectoryIfNotExists(file)) << "something exists there";
  // "/file" was written as a plain file above, so no folder can be made beneath it.
  EXPECT_FALSE(createDirectoryIfNotExists(file + "/below")) << "a file stands in the way";
}

}  // namespace
