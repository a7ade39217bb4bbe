/*
 * Checks conversions, saved defaults and writes against the process's standard user defaults. Some
 * entries are set directly in the store to fix their type, others through the accessors, and the
 * results are checked in return values, in the store and in its file. The keys "missing" and
 * "count" must have no entry beforehand.
 */
#include "common/foundation/user_defaults_extensions.h"

#include <gtest/gtest.h>

#include "platform/foundation/property_list.h"
#include "platform/foundation/user_defaults.h"

namespace {

using namespace NSUserDefaults_CvnExtension;
using platform::Date;
using platform::UserDefaults;
using platform::Value;

TEST(UserDefaultsExtensionsTest, ReadsGoThroughTheDescription) {
  UserDefaults::standard().setObject(Value("42"), "text");
  // These seconds are the start of 2014 in UTC, and an integer read stops after the leading year.
  UserDefaults::standard().setObject(Value(Date::fromSince1970(1388534400)), "date");
  UserDefaults::standard().setObject(Value("yes"), "word");
  UserDefaults::standard().setObject(Value(2.75), "real");
  EXPECT_EQ(intVal("text"), 42);
  EXPECT_EQ(intVal("date"), 2014) << "a date reads as its description's year";
  EXPECT_TRUE(boolVal("word"));
  // The fraction is cut off, not rounded to 3.
  EXPECT_EQ(intVal("real"), 2);
  EXPECT_EQ(doubleVal("real"), 2.75);
  EXPECT_EQ(longlongVal("text"), 42);
  EXPECT_EQ(intVal("missing"), 0);
  EXPECT_TRUE(val("missing").isNil());
  EXPECT_FALSE(dateVal("text").has_value());
  EXPECT_EQ(dateVal("date"), Date::fromSince1970(1388534400));
}

TEST(UserDefaultsExtensionsTest, DefaultsAreSavedOnlyWhenAsked) {
  EXPECT_EQ(intVal("count", 5, false), 5);
  EXPECT_TRUE(val("count").isNil());
  EXPECT_EQ(intVal("count", 5, true), 5);
  // A default of 7 that differs from the saved 5 shows which of the two is returned.
  EXPECT_EQ(intVal("count", 7, true), 5) << "the saved default is now the value";
  EXPECT_EQ(val("count"), Value(5));

  Date fallback = Date::fromSince1970(1000);
  // A number is an entry but not a date, so dateVal must fall back although the key is taken.
  UserDefaults::standard().setObject(Value(12), "when");
  EXPECT_EQ(dateVal("when", fallback, false), fallback);
  EXPECT_EQ(val("when"), Value(12));
  EXPECT_EQ(dateVal("when", fallback, true), fallback);
  EXPECT_EQ(val("when"), Value(fallback)) << "the number is overwritten by the saved default";
}

TEST(UserDefaultsExtensionsTest, WritesAreOnDiskAtOnce) {
  intVal("i", 3);
  boolVal("b", true);
  doubleVal("d", 0.5);
  // Needs more than 32 bits, so a narrowing to int on the way would show.
  integerVal("n", 1LL << 40);
  dateVal("t", Date::fromSince1970(2000));
  val("o", Value::array({1, "x"}));
  // Reading the file itself bypasses what the store holds in memory, which shows that each write
  // was synchronized.
  Value onDisk = platform::readPropertyList(UserDefaults::standard().path(), platform::PropertyListRoot::Dictionary);
  EXPECT_EQ(onDisk["i"], Value(3));
  EXPECT_EQ(onDisk["b"], Value(true));
  EXPECT_EQ(onDisk["d"], Value(0.5));
  EXPECT_EQ(onDisk["n"], Value(1LL << 40));
  EXPECT_EQ(onDisk["t"], Value(Date::fromSince1970(2000)));
  EXPECT_EQ(onDisk["o"], Value::array({1, "x"}));
  dateVal("t", std::nullopt);
  EXPECT_TRUE(val("t").isNil());
}

TEST(UserDefaultsExtensionsTest, BoolWithNewValue) {
  struct Case {
    std::optional<bool> stored;
    bool defaultValue, newValue, returned, storedAfter;
  } cases[] = {
      {std::nullopt, false, true, false, true},
      {std::nullopt, true, true, true, true},
      {false, true, false, false, false},
      {true, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Each round leaves "flag" stored; without the removal the second row would start from true
    // instead of from no entry.
    UserDefaults::standard().removeObjectForKey("flag");
    if (c.stored) boolVal("flag", *c.stored);
    EXPECT_EQ(boolValDefaultValueNewValue("flag", c.defaultValue, c.newValue), c.returned);
    EXPECT_EQ(val("flag"), Value(c.storedAfter));
  }
}

}  // namespace
