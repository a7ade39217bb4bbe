/*
 * Checks the array operations together with the dictionary and set helpers that work on the same
 * values. The small helpers at the top build integer arrays and serve as conditions, comparers and
 * converters, so each test can state its input and result on one line. The cases concentrate on
 * the edges: missing blocks, nil keys and results, ties, limits of ranges and counts, and entries
 * of the wrong type.
 */
#include "common/foundation/array_extensions.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/foundation/dictionary_extensions.h"
#include "common/foundation/object_extensions.h"
#include "common/foundation/set_extensions.h"

namespace {

using namespace NSArray_CvnExtension;
using platform::Array;
using platform::Dictionary;
using platform::Value;

Array numbers(std::initializer_list<int> values) {
  Array array;
  for (int v : values) array.emplace_back(v);
  return array;
}

bool isEven(const Value& v) { return v.intValue() % 2 == 0; }
// Answers exactly -1, 0 or 1, as maxUsingComparer and minUsingComparer require. It compares
// intValue, so 7 and 7.0 tie.
int ascending(const Value& a, const Value& b) { return a.intValue() < b.intValue() ? -1 : a.intValue() > b.intValue() ? 1 : 0; }
Value identity(const Value& v) { return v; }
// Plays a selector that finds no key or value for any element.
Value nothing(const Value&) { return Value(); }

// Without a block, filtering and distinct hand back the input, while conversions, lookups and
// counts give empty, nil, 0 or -1. Each default is pinned separately because callers see different
// results.
TEST(ArrayExtensionsTest, MissingBlocksGiveEachOperationsOwnDefault) {
  Array array = numbers({1, 2, 3});
  EXPECT_EQ(whereUsingCondition(array, {}), array);
  EXPECT_TRUE(selectUsingConverter(array, {}).empty());
  EXPECT_TRUE(firstUsingCondition(array, {}).isNil());
  EXPECT_EQ(countUsingCondition(array, {}), 0);
  EXPECT_TRUE(objectAtIndex(array, 0, {}).isNil());
  EXPECT_EQ(indexOfObject(array, Value(1), {}), -1);
  EXPECT_EQ(distinctUsingKeySelector(array, {}), array);
  EXPECT_TRUE(selectAllUsingConverter(array, identity, {}).empty());
  EXPECT_TRUE(maxUsingComparer(array, {}).isNil());
  EXPECT_TRUE(toDictionaryUsingKeySelector(array, {}).empty());
  EXPECT_TRUE(groupCountUsingKeySelector(array, {}).empty());
  EXPECT_EQ(NSMutableArray_CvnExtension::removeWhere(array, {}), 0);
  // removeWhere works in place, so the size shows that a missing condition removed nothing.
  EXPECT_EQ(array.size(), 3u);
}

TEST(ArrayExtensionsTest, QueriesByCondition) {
  Array array = numbers({1, 2, 3, 4, 6});
  EXPECT_EQ(whereUsingCondition(array, isEven), numbers({2, 4, 6}));
  EXPECT_EQ(firstUsingCondition(array, isEven), Value(2));
  EXPECT_EQ(countUsingCondition(array, isEven), 3);
  EXPECT_EQ(objectAtIndex(array, 1, isEven), Value(4));
  // Only 2, 4 and 6 match, so their last index is 2 and asking for 3 gives nil.
  EXPECT_TRUE(objectAtIndex(array, 3, isEven).isNil());

  Array letters{Value("a"), Value("b"), Value("c")};
  auto isA = [](const Value& v) { return v == Value("a"); };
  // Only "a" stands before "c" and meets the condition, so the rank is 1 although "c" is at
  // position 2.
  EXPECT_EQ(indexOfObject(letters, Value("c"), isA), 1);
  EXPECT_EQ(indexOfObject(letters, Value("z"), isA), -1);
}

TEST(ArrayExtensionsTest, DistinctKeepsFirstAndDropsNilKeys) {
  Array letters{Value("a"), Value("b"), Value("a")};
  EXPECT_EQ(distinct(letters), (Array{Value("a"), Value("b")}));
  // Gives "b" a nil key; the second "a" then goes as a repeat and "b" for lack of a key, leaving
  // one element.
  auto keyUnlessB = [](const Value& v) { return v == Value("b") ? Value() : v; };
  EXPECT_EQ(distinctUsingKeySelector(letters, keyUnlessB), (Array{Value("a")}));
  // Numbers equal by value share a key whatever their kind.
  EXPECT_EQ(distinct(Array{Value(1), Value(1.0), Value(true)}).size(), 1u);
}

TEST(ArrayExtensionsTest, ConvertersLeaveAbsentResultsOut) {
  Array array = numbers({1, 2, 3, 4});
  // Yields nil for 1 and 3, so the result is shorter than the input: 2 and 4 become 1 and 2.
  auto halfOfEven = [](const Value& v) { return isEven(v) ? Value(v.intValue() / 2) : Value(); };
  EXPECT_EQ(selectUsingConverter(array, halfOfEven), numbers({1, 2}));
  EXPECT_EQ(selectUsingConverter(array, identity, [](const Value& v) { return v.intValue() > 2; }), numbers({3, 4}));
  EXPECT_EQ(selectUsingConverterDistinctKeySelector(numbers({1, 2, 2}), identity, identity), numbers({1, 2}));

  // The text in the middle is not an array and has to be passed over without ending the walk.
  Array nested{Value(numbers({1, 2})), Value("not an array"), Value(numbers({3}))};
  EXPECT_EQ(selectAllUsingConverter(nested, identity), numbers({1, 2, 3}));
}

TEST(ArrayExtensionsTest, MinimumMaximumAndTop) {
  // The two sevens tie under ascending but differ in kind, so isInteger below tells which of them
  // was kept.
  Array sevens{Value(5), Value(7), Value(7.0)};
  Value best = maxUsingComparer(sevens, ascending);
  EXPECT_TRUE(best.isInteger()) << "ties keep the earlier element";
  EXPECT_EQ(minUsingComparer(numbers({4, 1, 1}), ascending), Value(1));
  EXPECT_TRUE(maxUsingComparer(Array(), ascending).isNil());

  EXPECT_EQ(topUsingComparator(numbers({3, 1, 2}), 2, ascending), numbers({1, 2}));
  EXPECT_EQ(topUsingComparator(numbers({3, 1, 2}), 9, ascending), numbers({1, 2, 3}));
  EXPECT_TRUE(topUsingComparator(numbers({3, 1, 2}), 0, ascending).empty());
  // Both entries have the same k and differ only in id, which makes the choice between equal
  // elements visible.
  Array equalKeys{Value::dictionary({{"k", 1}, {"id", "x1"}}), Value::dictionary({{"k", 1}, {"id", "x2"}})};
  auto byKey = [](const Value& a, const Value& b) { return ascending(a["k"], b["k"]); };
  EXPECT_EQ(topUsingComparator(equalKeys, 1, byKey), (Array{equalKeys[1]})) << "the later of equal elements wins";
  // The condition applies before the limit: 5 and 3 are gone before two elements are taken.
  EXPECT_EQ(topUsingComparator(numbers({5, 2, 4, 3}), 2, ascending, isEven), numbers({2, 4}));
}

TEST(ArrayExtensionsTest, RangesAndCheckedIndexes) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  Array ten = numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The first row covers ordinary overlaps and misses. In the rows at the limits, kMin with kMax
  // sums to -1 and is raised to 0, -1 with kMax still covers all ten elements, and kMin with a
  // negative length must never be added at all.
  struct Case {
    std::int64_t location, length;
    Array expected;
  } cases[] = {
      {-2, 5, numbers({0, 1, 2})}, {8, 5, numbers({8, 9})}, {15, 2, {}}, {-5, 3, {}}, {3, 0, {}}, {2, 2, numbers({2, 3})},
      // At and beyond the 64-bit limits: nothing overflows, nothing outside the array is read.
      {5, kMax, numbers({5, 6, 7, 8, 9})}, {9, kMax, numbers({9})}, {10, 1, {}}, {kMax, 1, {}}, {kMax, kMax, {}},
      {-1, kMax, ten}, {kMin, kMax, {}}, {kMin, -1, {}}, {kMin, kMin, {}}, {3, kMin, {}}, {kMax, kMin, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(objectsForRange(ten, c.location, c.length), c.expected) << c.location << "," << c.length;
  }
  EXPECT_EQ(objectAtIndexWithCheck(ten, 9), Value(9));
  EXPECT_TRUE(objectAtIndexWithCheck(ten, 10).isNil());
}

TEST(ArrayExtensionsTest, DictionariesFromArrays) {
  // "ann" appears twice with different cities and "bob" has no city, which gives one overwritten
  // key and one absent value.
  Array people{Value::dictionary({{"name", "ann"}, {"city", "x"}}), Value::dictionary({{"name", "bob"}}),
               Value::dictionary({{"name", "ann"}, {"city", "y"}})};
  auto name = [](const Value& v) { return v["name"]; };
  auto city = [](const Value& v) { return v["city"]; };

  Dictionary byName = toDictionaryUsingKeySelector(people, name, city);
  EXPECT_EQ(byName.at("ann"), Value("y")) << "a later element replaces an earlier one";
  EXPECT_TRUE(byName.at("bob").isNull()) << "an absent value is stored as the placeholder";

  Dictionary groups = groupUsingKeySelector(people, name, city);
  // Values keep the order of the elements within a group, x before y.
  EXPECT_EQ(groups.at("ann"), Value(Array{Value("x"), Value("y")}));
  EXPECT_EQ(groups.at("bob"), Value(Array{Value::null()}));

  Dictionary existing{{"ann", Value("not an array")}};
  groupFillDictionary(people, &existing, name);
  EXPECT_EQ(existing.at("ann").count(), 2u) << "an entry that is no array is replaced";
  groupFillDictionary(people, nullptr, name);  // no dictionary: nothing

  // 1 and 3 get a nil key and are counted together under the placeholder's text, where grouping
  // would skip them.
  Dictionary counts = groupCountUsingKeySelector(numbers({1, 2, 3}), [](const Value& v) {
    return v.intValue() == 2 ? Value("two") : Value();
  });
  EXPECT_EQ(counts, (Dictionary{{"<null>", Value(2)}, {"two", Value(1)}}));
  // The count starts from text, so reaching 41 shows both the conversion to a number and that the
  // existing entry is continued, not reset.
  Dictionary running{{"<null>", Value("40")}};
  groupCountFillDictionary(numbers({1}), &running, nothing);
  EXPECT_EQ(running.at("<null>"), Value(41)) << "the present entry is read as an int";
}

TEST(ArrayExtensionsTest, SetsFromArrays) {
  ValueSet set = toSet(Array{Value("a"), Value("b"), Value("a")});
  EXPECT_EQ(NSSet_CvnExtension::toArray(set), (Array{Value("a"), Value("b")}));
  // nil results are refused by the set, so two elements yield an empty one.
  EXPECT_EQ(toSetUsingSelector(numbers({1, 2}), nothing).count(), 0u);
  // The answer tells whether the set changed: true for a new element, false for a repeat and for
  // nil.
  EXPECT_TRUE(NSMutableSet_CvnExtension::tryAddObject(set, Value("c")));
  EXPECT_FALSE(NSMutableSet_CvnExtension::tryAddObject(set, Value("c")));
  EXPECT_FALSE(NSMutableSet_CvnExtension::tryAddObject(set, Value()));
}

TEST(ArrayExtensionsTest, Join) {
  Array array = numbers({1, 2, 3});
  struct Case {
    int maxCount;
    // With three elements, 3 leaves nothing out and gets no postfix, -1 joins all, and 0 gives the
    // postfix alone.
    std::string expected;
  } cases[] = {{2, "1,2..."}, {3, "1,2,3"}, {-1, "1,2,3"}, {0, "..."}, {1, "1..."}};
  for (const Case& c : cases) EXPECT_EQ(joinBy(array, ",", false, c.maxCount, "..."), c.expected) << c.maxCount;
  EXPECT_EQ(joinBy(Array(), ","), "");
  // A missing separator puts the elements directly next to each other.
  EXPECT_EQ(joinBy(array, std::nullopt), "123");
  EXPECT_EQ(joinBy(Array{Value("a"), Value::null(), Value(2.5)}, "|"), "a|<null>|2.5");
}

TEST(ArrayExtensionsTest, RemoveWhereDecidesFirstThenRemoves) {
  Array array = numbers({1, 2, 3, 4});
  EXPECT_EQ(NSMutableArray_CvnExtension::removeWhere(array, isEven), 2);
  // The remaining elements keep their order.
  EXPECT_EQ(array, numbers({1, 3}));
}

TEST(DictionaryExtensionsTest, LookupsCopiesAndJoins) {
  using namespace NSDictionary_CvnExtension;
  Dictionary d{{"a", Value(1)}, {"b", Value("")}, {"c", Value("x")}};
  EXPECT_EQ(objectForKey(d, Value("a"), Value(9)), Value(1));
  EXPECT_EQ(objectForKey(d, Value("z"), Value(9)), Value(9));
  // A nil key finds nothing, so the default comes back just as for an unknown key.
  EXPECT_EQ(objectForKey(d, Value(), Value(9)), Value(9));
  EXPECT_TRUE(containsKey(d, Value("a")));
  EXPECT_FALSE(containsKey(d, Value()));

  Dictionary target{{"a", Value(0)}, {"keep", Value(1)}};
  copyToDictionary(d, &target);
  // Four keys: "a" is overwritten, "keep" stays, and "b" and "c" are added.
  EXPECT_EQ(target.size(), 4u);
  EXPECT_EQ(target.at("a"), Value(1));
  copyToDictionary(d, &d);  // onto itself: nothing

  auto valueText = [](const std::string&, const Value& v) { return v; };
  EXPECT_EQ(joinBy(Dictionary{{"1", Value("")}, {"2", Value("x")}}, ",", valueText), "x")
      << "no separator after an empty part";
  // After "1" comes a separator and the empty part of "b"; the text is then "1,", so a second
  // separator goes in before "x".
  EXPECT_EQ(joinBy(d, ",", valueText), "1,,x") << "a separator goes in whenever the text so far is not empty";
  // The converter returns nil for "b", and with this last argument that part is left out together
  // with its separator.
  EXPECT_EQ(joinBy(d, ",", [](const std::string& k, const Value&) { return k == "b" ? Value() : Value(k); }, false),
            "a,c");
  // A missing converter gives no text at all, which differs from an empty text.
  EXPECT_FALSE(joinBy(d, ",", CvnDictionaryConverter()).has_value());
}

TEST(DictionaryExtensionsTest, TypedEntriesOfMutableDictionaries) {
  using namespace NSMutableDictionary_CvnExtension;
  Dictionary d{{"list", Value("text")}, {"map", Value::dictionary({{"k", 1}})}};
  // Asking for an array where a text is stored returns a new empty array and also writes it into
  // the dictionary, as the next check shows.
  EXPECT_EQ(objectForKey(d, Value("list"), ValueClass::Array), Value(Array()));
  EXPECT_TRUE(d.at("list").isArray()) << "the text is replaced by a new empty array";
  // An entry that already has the requested type is returned with its contents.
  EXPECT_EQ(objectForKey(d, Value("map"), ValueClass::Dictionary), Value::dictionary({{"k", 1}}));
  EXPECT_TRUE(objectForKey(d, Value(), ValueClass::Array).isNil());
  // For this class no value is created, so the answer is nil and the key must stay out of the
  // dictionary.
  EXPECT_TRUE(setObjectWithType(d, ValueClass::Object, Value("obj")).isNil());
  EXPECT_FALSE(d.contains("obj"));
  EXPECT_EQ(setObjectWithType(d, ValueClass::Text, Value("t")), Value(""));
}

}  // namespace
