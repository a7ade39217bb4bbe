/*
 * Tests the conversions that read a value's description as a number, the kind tests, and the
 * dictionary lookups with defaults. The tables pair each value with a default that differs from
 * the expected result where the two could be confused, so a default used by mistake is noticed.
 */
#include "common/foundation/object_extensions.h"

#include <gtest/gtest.h>

#include "common/foundation/safe_call.h"

namespace {

using namespace NSObject_CvnExtension;
using platform::Value;

TEST(ObjectExtensionsTest, NumbersFromDescriptions) {
  // The default of 7 may appear only for the empty text; nil and the null placeholder must both
  // give 0. The text of eleven nines stops at the largest int. The date is the first second of
  // 2014 in UTC, so a description written in a zone behind UTC would start with 2013.
  struct Case {
    Value value;
    int defaultValue;
    int expected;
  } cases[] = {
      {Value(""), 7, 7},                 // an empty description gives the default
      {Value("12abc"), 7, 12},
      {Value::null(), 7, 0},             // "<null>" is not empty, so not the default
      {Value(), 7, 0},                   // no receiver: zero
      {Value(3.9), 0, 3},
      {Value(" -42"), 0, -42},
      {Value("99999999999"), 0, 2147483647},
      {Value(platform::Date::fromSince1970(1388534400)), 0, 2014},  // a date's description starts with its year
      {Value::array({1}), 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(toInt(c.value, c.defaultValue), c.expected) << c.value.description();
  // Nine billion does not fit in an int, so this shows that the 64-bit read is not clamped on the
  // way.
  EXPECT_EQ(toLongLong(Value("9000000000x")), 9000000000LL);
  EXPECT_EQ(toLongLong(Value(""), -1), -1);
}

TEST(ObjectExtensionsTest, BoolsReadTheIntegerNotTheWord) {
  // Where a word has no leading number the default is the opposite of what a default used by
  // mistake would need: "true" with a default of true must still be false.
  struct Case {
    Value value;
    bool defaultValue;
    bool expected;
  } cases[] = {{Value("YES"), false, false}, {Value("true"), true, false}, {Value("2"), false, true},
               {Value(""), true, true},      {Value(true), false, true},   {Value(), true, false}};
  for (const Case& c : cases) EXPECT_EQ(toBoolWithDefault(c.value, c.defaultValue), c.expected) << c.value.description();
  EXPECT_FALSE(toBool(Value("0")));
}

TEST(ObjectExtensionsTest, KindTests) {
  EXPECT_TRUE(is(Value(true), ValueClass::Number));
  EXPECT_TRUE(is(Value(1.5), ValueClass::Number));
  EXPECT_FALSE(is(Value("1"), ValueClass::Number));
  EXPECT_TRUE(is(Value::null(), ValueClass::Any));
  EXPECT_FALSE(is(Value(), ValueClass::Any));
  EXPECT_EQ(as(Value("t"), ValueClass::Text), Value("t"));
  // A value of another kind comes back as nil, not converted.
  EXPECT_TRUE(as(Value("t"), ValueClass::Array).isNil());
}

TEST(SafeCallTest, LookupsWithDefaults) {
  platform::Dictionary d{{"n", Value(5)}, {"t", Value("yes")}, {"z", Value("0")}};
  EXPECT_EQ(SafeCall::StringSafe_ObjectForKey(d, "n"), Value(5)) << "the entry's kind is not tested";
  EXPECT_EQ(SafeCall::StringSafe_ObjectForKey(d, "x"), Value(""));
  // The word "yes" counts as true in this lookup, whereas toBool reads only a leading number and
  // would give false.
  EXPECT_TRUE(SafeCall::BoolSafe_ObjectForKey(d, "t", false));
  // The default is the opposite of the entry's meaning, so the result must come from the entry
  // "0".
  EXPECT_FALSE(SafeCall::BoolSafe_ObjectForKey(d, "z", true));
  EXPECT_TRUE(SafeCall::BoolSafe_ObjectForKey(d, "x", true));
  EXPECT_EQ(SafeCall::IntegerSafe_ObjectForKey(d, "n", 1), 5);
  EXPECT_EQ(SafeCall::IntegerSafe_ObjectForKey(d, "x", 1), 1);
}

}  // namespace
