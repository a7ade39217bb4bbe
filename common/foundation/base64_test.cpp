/*
 * Checks the two Base64 codecs and the helpers that turn a URL query into a dictionary and read or
 * write dictionary entries. Most tests run a table of inputs through one function and print the
 * failing input, so a new edge case usually means one more row. The standard codec is checked in
 * both directions, while the plain one is checked for its "A" filling and its lenient reading.
 */
#include "common/foundation/base64.h"

#include <gtest/gtest.h>

#include "common/foundation/url_query.h"

namespace {

using platform::Data;
using platform::Value;

// The view is made from a C string in the tables, so a row cannot hold a zero byte.
Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

TEST(Base64Test, StandardCodec) {
  using namespace NSData_Base64Support;
  EXPECT_FALSE(encodeToBase64(Data()).has_value());
  // "A" is 0x41, bits 01000001: the first six give 16 (Q), the last two with four zero bits give
  // 16 again, and "==" fills the group.
  struct Pair {
    const char* plain;
    const char* encoded;
  } pairs[] = {{"A", "QQ=="}, {"AB", "QUI="}, {"ABC", "QUJD"}, {"ABCD", "QUJDRA=="}, {"\xFF\xFE", "//4="}};
  for (const Pair& p : pairs) {
    EXPECT_EQ(encodeToBase64(bytes(p.plain)), p.encoded) << p.plain;
    EXPECT_EQ(decodeFromBase64(p.encoded), bytes(p.plain)) << p.encoded;
  }
}

TEST(Base64Test, StandardDecodingSkipsBlanksAndRejectsStrayCharacters) {
  using NSData_Base64Support::decodeFromBase64;
  // A lone character carries six bits, less than a byte, which is why "Q=" fails while "QQ=="
  // gives one byte.
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  } cases[] = {
      {"QUJD\nRA==", "ABCD"}, {" Q U\tJ\rD ", "ABC"}, {"QU*JD", std::nullopt}, {"Q=", std::nullopt},
      {"QQ==", "A"},          {"QUJDR===", std::nullopt},  // a group of one character before the "=" run
      {"QU=JD", "ABC"},       // "=" between characters is skipped
      {"", ""},               {"中", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Data> decoded = decodeFromBase64(c.text);
    if (!c.expected) {
      EXPECT_FALSE(decoded.has_value()) << c.text;
    } else {
      EXPECT_EQ(decoded, bytes(*c.expected)) << c.text;
    }
  }
}

TEST(Base64Test, PlainCodecNeverPads) {
  EXPECT_EQ(NSData_Base64Support::stringByBase64Encode(Data()), "");
  EXPECT_EQ(NSData_Base64Support::stringByBase64Encode(bytes("A")), "QQAA");
  EXPECT_EQ(NSData_Base64Support::stringByBase64Encode(bytes("AB")), "QUIA");
  EXPECT_EQ(NSString_Base64::stringByBase64Encode("中文"), "5Lit5paH") << "all six UTF-8 bytes";

  using NSString_Base64::stringByBase64Decode;
  // "QUI" reads as 16, 20, 8 and a zero filler, giving 0x41 0x42 0x00; the text stops at that zero
  // byte, leaving "AB".
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  } cases[] = {
      {"QQAA", "A"},           {"QUI=", "AB"},  {"5Lit5paH", "中文"}, {"QUI", "AB"},  // the last group completed
      {"QQ*A", "A"},          // a stray character reads as zero bits, and the text ends at the first zero byte
      {"", ""},                {"/w==", std::nullopt},  // the byte 0xFF is no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(stringByBase64Decode(c.text), c.expected) << c.text;
  // The text decodes to the bytes D6 D0 and a zero byte, and D6 D0 is this character in GB18030.
  EXPECT_EQ(stringByBase64Decode("1tA=", "GB18030"), "中");
}

TEST(UrlQueryTest, QueriesIntoDictionaries) {
  using NSDictionary_MMExtension::dictionaryWithURLQuery;
  // The "%2541" row pins a double decoding of the key: "%25" becomes "%", then the resulting "%41"
  // becomes "A".
  struct Case {
    Value query;
    platform::Dictionary expected;
  } cases[] = {
      {Value("a=1&&b"), {{"a", Value("1")}, {"b", Value("")}}},
      {Value("a=b=c"), {{"a", Value("b")}}},
      {Value("%2541=x"), {{"A", Value("x")}}},
      {Value("a=1&a=2"), {{"a", Value("2")}}},
      {Value("k=%E4%B8%AD+x"), {{"k", Value("中+x")}}},
      {Value("bad=%zz&ok=1"), {{"bad", Value("%zz")}, {"ok", Value("1")}}},
      {Value("=v"), {{"", Value("v")}}},
      {Value(42), {}},
      {Value(""), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(dictionaryWithURLQuery(c.query), c.expected) << c.query.description();
}

TEST(UrlQueryTest, SafeReadsAndWrites) {
  platform::Dictionary d{{"n", Value(3)}, {"o", Value::array({1})}};
  EXPECT_EQ(NSDictionary_MMExtension::safeStringForKey(d, "n"), "3");
  EXPECT_EQ(NSDictionary_MMExtension::safeStringForKey(d, "o"), "");
  EXPECT_EQ(NSDictionary_MMExtension::safeStringForKey(d, "missing"), "");
  // A nil value leaves the entry as it was, while the null object below is a real value and
  // replaces it.
  NSMutableDictionary_MMExtension::setObjectIgnoreNull(d, Value(), "n");
  EXPECT_EQ(d.at("n"), Value(3));
  NSMutableDictionary_MMExtension::setObjectIgnoreNull(d, Value::null(), "n");
  EXPECT_TRUE(d.at("n").isNull());
}

}  // namespace
