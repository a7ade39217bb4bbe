/*
 * Pins down the rules Value keeps when it converts, compares, describes, shares and looks up data.
 * Each test builds its own values and shares no state with the others, so they can run in any
 * order. The two table-driven tests stream the input text into the failure message, which tells
 * the failing row apart. Exact description strings are compared, so a change in spacing or quoting
 * fails here.
 */
#include "platform/foundation/value.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ValueTest, NilAndNullAreDifferentKinds) {
  Value nil;
  Value null = Value::null();
  EXPECT_TRUE(nil.isNil());
  EXPECT_TRUE(null.isNull());
  EXPECT_FALSE(nil == null);
  // Conversion to bool asks only whether the value is nil, so the null placeholder counts as
  // present.
  EXPECT_TRUE(static_cast<bool>(null));
  EXPECT_FALSE(static_cast<bool>(nil));
  EXPECT_EQ(nil.description(), "(null)");
  EXPECT_EQ(null.description(), "<null>");
}

// The row of twenty nines does not fit in 64 bits and must clamp to INT64_MAX, not wrap; a lone
// sign has no digits and reads as 0.
TEST(ValueTest, TextIntegerValueReadsSignAndLeadingDigits) {
  struct Case {
    const char* text;
    std::int64_t expected;
  } cases[] = {{"20x", 20}, {"3.7", 3}, {"  -12abc", -12}, {"+7", 7}, {"abc", 0}, {"", 0},
               {"99999999999999999999", INT64_MAX}, {"-", 0}, {"\t42", 42}};
  for (const Case& c : cases) {
    EXPECT_EQ(Value(c.text).integerValue(), c.expected) << c.text;
  }
}

// "-0009" is true because the sign and zeros are skipped and the 9 decides; "000" runs out before
// such a digit, and "x1" stops at its first character.
TEST(ValueTest, TextBoolValueFollowsThePhonesRule) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {{"YES", true}, {"yes", true}, {"true", true}, {"T", true}, {"1", true}, {"  007", true},
               {"-0009", true}, {"0", false}, {"NO", false}, {"false", false}, {"", false}, {"  ", false},
               {"000", false}, {"x1", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Value(c.text).boolValue(), c.expected) << c.text;
  }
}

TEST(ValueTest, TextDoubleValueReadsLeadingNumber) {
  EXPECT_DOUBLE_EQ(Value("3.75kg").doubleValue(), 3.75);
  EXPECT_DOUBLE_EQ(Value(" -1e3").doubleValue(), -1000);
  // Reading ends at the x, giving 0 and not 16; a plain strtod would accept both this hexadecimal
  // form and "nan".
  EXPECT_DOUBLE_EQ(Value("0x10").doubleValue(), 0);
  EXPECT_DOUBLE_EQ(Value("nan").doubleValue(), 0);
  EXPECT_DOUBLE_EQ(Value("abc").doubleValue(), 0);
}

TEST(ValueTest, NumbersAndTextsNeverCompareEqual) {
  EXPECT_FALSE(Value("0") == Value(0));
  EXPECT_FALSE(Value(1) == Value("1"));
  EXPECT_TRUE(Value(1) == Value(1.0));
  EXPECT_TRUE(Value(true) == Value(1));
  EXPECT_FALSE(Value(1) == Value(1.5));
}

TEST(ValueTest, DescriptionPrintsIntegralNumbersWithoutFraction) {
  EXPECT_EQ(Value(3).description(), "3");
  EXPECT_EQ(Value(3.0).description(), "3");
  EXPECT_EQ(Value(0.5).description(), "0.5");
  // The sum is 0.30000000000000004 at 17 significant digits; rounding to 16 leaves 0.3.
  EXPECT_EQ(Value(0.1 + 0.2).description(), "0.3");
  EXPECT_EQ(Value(-2.25).description(), "-2.25");
  EXPECT_EQ(Value(true).description(), "1");
  EXPECT_EQ(Value(Data{0xde, 0xad, 0xbe, 0xef, 0x01}).description(), "<deadbeef 01>");
}

TEST(ValueTest, CollectionsDescribeInTheOldTextForm) {
  Value v = Value::dictionary({{"a", 1}, {"b c", Value::array({"x", "y z"})}});
  // Only texts with a blank are quoted here, and each level indents by four spaces. Dictionary is
  // an ordered map, so "a" comes before "b c" on every run.
  EXPECT_EQ(v.description(), "{\n    a = 1;\n    \"b c\" = (\n        x,\n        \"y z\"\n    );\n}");
}

TEST(ValueTest, CopiesAreIndependentAfterAWrite) {
  Value a = Value::dictionary({{"k", 1}});
  Value b = a;
  b.set("k", 2);
  b.set("n", "new");
  EXPECT_EQ(a["k"], Value(1));
  EXPECT_TRUE(a["n"].isNil());
  EXPECT_EQ(b["k"], Value(2));
  // Setting nil removes "k", so only "n" remains and the count is 1.
  b.set("k", Value());
  EXPECT_EQ(b.count(), 1u);

  Value list = Value::array({1, 2});
  Value copy = list;
  copy.append(3);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(copy.count(), 3u);
}

TEST(ValueTest, WrongKindAccessGivesEmptyResults) {
  Value number(5);
  EXPECT_TRUE(number["key"].isNil());
  EXPECT_TRUE(number[0].isNil());
  EXPECT_EQ(number.count(), 0u);
  EXPECT_EQ(number.text(), "");
  EXPECT_EQ(Value::array({1})[5], Value());
  // The int overload answers nil for a negative index before it could be cast to a huge size_t.
  EXPECT_EQ(Value::array({1})[-1], Value());
}

class Readable : public ValueObject {
 public:
  Value valueForKey(std::string_view key) const override { return key == "name" ? Value("r") : Value(); }
};

TEST(ValueTest, KeyPathsReadDictionariesAndReadableObjectKeys) {
  Value root = Value::dictionary(
      {{"info", Value::dictionary({{"version", "4.2"}})}, {"obj", Value(std::make_shared<Readable>())}});
  EXPECT_EQ(root.valueForKeyPath("info.version"), Value("4.2"));
  EXPECT_EQ(root.valueForKeyPath("obj.name"), Value("r"));
  EXPECT_TRUE(root.valueForKeyPath("obj.secret").isNil());
  // "4.2" is a text, not a dictionary, so a further step into it ends in nil.
  EXPECT_TRUE(root.valueForKeyPath("info.version.more").isNil());
  EXPECT_TRUE(root.valueForKeyPath("missing.x").isNil());
}

TEST(ValueTest, DatesKeepBothEpochs) {
  // The constant is the distance between the two epochs, so this is ten seconds into 2001.
  Date d = Date::fromSince1970(978307200.0 + 10);
  EXPECT_DOUBLE_EQ(d.sinceReferenceDate, 10);
  EXPECT_DOUBLE_EQ(Value(d).date().since1970(), 978307210.0);
  EXPECT_EQ(Value(Date::fromSince1970(0)).description(), "1970-01-01 00:00:00 +0000");
}

}  // namespace
}  // namespace platform
