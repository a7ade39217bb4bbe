/*
 * Checks reading and writing of JSON separately and then as a round trip. The reading tests cover
 * the kind each value gets, the limits of numbers and nesting, refused input and a parse that is
 * abandoned midway. The writing tests compare exact text and try values JSON cannot hold.
 */
#include "platform/foundation/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace platform {
namespace {

// Builds depth arrays, each inside the one before: nested(2) is "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A fraction or an exponent makes a number real, so 1e2 is Real although it equals 100. A null
// that is present differs from a key that is absent.
TEST(JSONTest, ParsesEachKindApart) {
  Value v = parseJSON(R"({"text":"0","int":0,"neg":-12,"real":1.5,"exp":1e2,"yes":true,"no":false,
                          "null":null,"list":[1,"1"],"empty":{}})");
  ASSERT_TRUE(v.isDictionary());
  EXPECT_TRUE(v["text"].isText());
  EXPECT_EQ(v["text"].text(), "0");
  EXPECT_TRUE(v["int"].isInteger());
  EXPECT_FALSE(v["text"] == v["int"]);
  EXPECT_EQ(v["neg"].integerValue(), -12);
  EXPECT_TRUE(v["real"].isReal());
  EXPECT_TRUE(v["exp"].isReal());
  EXPECT_DOUBLE_EQ(v["exp"].doubleValue(), 100);
  EXPECT_TRUE(v["yes"].isBool());
  EXPECT_TRUE(v["yes"].boolValue());
  EXPECT_FALSE(v["no"].boolValue());
  EXPECT_TRUE(v["null"].isNull());
  EXPECT_TRUE(v["missing"].isNil());
  EXPECT_EQ(v["list"], Value::array({1, "1"}));
  EXPECT_TRUE(v["empty"].isDictionary());
  EXPECT_EQ(v["empty"].count(), 0u);
}

// The third number is one above INT64_MAX and so turns Real, while INT64_MIN still fits an
// integer.
TEST(JSONTest, NumbersAtTheEdgesOfTheIntegerRange) {
  Value v = parseJSON("[9223372036854775807,-9223372036854775808,9223372036854775808,-0,0.0]");
  ASSERT_EQ(v.count(), 5u);
  EXPECT_TRUE(v[0].isInteger());
  EXPECT_EQ(v[0].integerValue(), INT64_MAX);
  EXPECT_EQ(v[1].integerValue(), INT64_MIN);
  EXPECT_TRUE(v[2].isReal());
  EXPECT_DOUBLE_EQ(v[2].doubleValue(), 9223372036854775808.0);
  EXPECT_TRUE(v[3].isInteger());
  EXPECT_TRUE(v[4].isReal());
}

TEST(JSONTest, DecodesEscapesToUTF8) {
  Value v = parseJSON(R"(["\u5b89\u5353","\ud83d\ude00","a\"b\\c\/d\n","安卓"])");
  ASSERT_EQ(v.count(), 4u);
  EXPECT_EQ(v[0].text(), "安卓");
  EXPECT_EQ(v[1].text(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(v[2].text(), "a\"b\\c/d\n");
  EXPECT_EQ(v[3].text(), "安卓");
}

TEST(JSONTest, ByteOrderMarkAndSurroundingBlanksAreAccepted) {
  EXPECT_EQ(parseJSON("\xEF\xBB\xBF{\"a\":1}")["a"], Value(1));
  EXPECT_EQ(parseJSON(" \r\n\t[1] \n"), Value::array({1}));
}

TEST(JSONTest, RepeatedKeyKeepsTheLastValue) {
  EXPECT_EQ(parseJSON(R"({"k":1,"k":2})")["k"], Value(2));
}

TEST(JSONTest, BadInputGivesNil) {
  const std::string cases[] = {
      "",
      "   ",
      "{",
      "[1,]",
      "{\"a\":1}x",
      "{'a':1}",
      "[1 /* note */]",
      "[NaN]",
      "[1e400]",
      "\"bare text\"",
      "5",
      "null",
      "[\"\xff\"]",
      "[\"\xc0\xaf\"]",
      "[\"\xe5\xae\"]",
      R"(["\ud800"])",
      R"(["\x41"])",
      std::string("[\"a\0b\"]", 7),
      std::string(100000, '['),
      nested(100000),
      nested(kJSONMaximumDepth + 1),
  };
  for (const std::string& text : cases) {
    EXPECT_TRUE(parseJSON(text).isNil()) << text.substr(0, 40);
  }
}

TEST(JSONTest, NestingUpToTheLimitIsRead) {
  Value v = parseJSON(nested(kJSONMaximumDepth));
  int depth = 0;
  // Goes down through the first items. The innermost array is empty, so its first item is no array
  // and the loop ends.
  for (Value level = v; level.isArray(); level = level[0]) ++depth;
  EXPECT_EQ(depth, kJSONMaximumDepth);
}


// A parse asked whether to go on stops at the first "no" (a worker's parse at the program's end)
// and, let go on, gives what the plain parse gives.
TEST(JSONTest, AParseAskedToGoOnStopsAtTheFirstNo) {
  // Each entry adds two values, the number and its object. With the list itself that makes 200001,
  // so one ask per 4096 values comes to 49 asks.
  std::string list = "[";
  for (int i = 0; i < 100000; ++i) list += std::string(i ? "," : "") + R"({"t.s":)" + std::to_string(i) + "}";
  list += "]";
  int asked = 0;
  // The count is above zero at each ask, so this function always answers yes and the parse runs to
  // its end.
  EXPECT_EQ(parseJSON(list, [&asked] { return ++asked > 0; }), parseJSON(list));
  EXPECT_GT(asked, 10) << "asked along the way, not only at the start";
  struct Case {
    int answeredYes;  // asks answered yes before the first no
    std::string text;
  };
  // The cases stop at the first value of a tiny text, at the first value of the long list, and at
  // the fourth ask, when 12288 values have been added.
  for (const Case& c : {Case{0, "[1]"}, Case{0, list}, Case{3, list}}) {
    asked = 0;
    EXPECT_TRUE(parseJSON(c.text, [&] { return ++asked <= c.answeredYes; }).isNil()) << c.answeredYes;
    EXPECT_EQ(asked, c.answeredYes + 1) << "nothing asked after the no";
  }
}
TEST(JSONTest, WritesCompactTextWithEscapes) {
  Value v = Value::dictionary({{"b", Value::array({1, 2.5, true, Value::null(), 3.0})},
                               {"a", "q\"\\\n\x01/安"},
                               {"n", -7}});
  EXPECT_EQ(writeJSON(v), R"({"a":"q\"\\\n\u0001/安","b":[1,2.5,true,null,3.0],"n":-7})");
  EXPECT_EQ(writeJSON(Value::array({})), "[]");
  EXPECT_EQ(writeJSON(Value(Dictionary{})), "{}");
}

TEST(JSONTest, WriteRefusesWhatJSONCannotHold) {
  Value deep = Value::array({});
  // Starts from one empty array and wraps it 512 times, giving 513 levels, one more than the
  // limit.
  for (int i = 0; i < kJSONMaximumDepth; ++i) deep = Value(Array{deep});
  // Nil and the date are also tried inside a container, where a single bad item must refuse the
  // whole. The text "\xff" gets through toJSON and fails only when the strict writer throws.
  const Value cases[] = {
      Value(),
      Value(Date{0}),
      Value(Data{1, 2}),
      Value(std::make_shared<ValueObject>()),
      Value(std::nan("")),
      Value(1.0 / 0.0),
      Value("\xff"),
      Value(Array{1, Value()}),
      Value::dictionary({{"when", Value(Date{5})}}),
      deep,
  };
  for (const Value& v : cases) {
    EXPECT_FALSE(writeJSON(v).has_value()) << v.description().substr(0, 40);
  }
}

TEST(JSONTest, WrittenTextParsesBackToTheSameValue) {
  Value original = Value::dictionary({{"apps", Value::array({Value::dictionary({{"id", 42}, {"name", "电池"}}),
                                                            Value::dictionary({{"price", 0.99}})})},
                                      {"flag", false},
                                      {"nothing", Value::null()},
                                      {"big", INT64_MIN}});
  std::optional<std::string> text = writeJSON(original);
  ASSERT_TRUE(text.has_value());
  Value back = parseJSON(*text);
  EXPECT_EQ(back, original);
  // The kinds are checked on their own, so the test does not depend on whether == would treat
  // false and 0 as equal.
  EXPECT_TRUE(back["apps"][0]["id"].isInteger());
  EXPECT_TRUE(back["flag"].isBool());
}

}  // namespace
}  // namespace platform
