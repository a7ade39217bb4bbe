/*
 * Runs caller-supplied blocks over arrays to filter, convert, rank, group and join elements, and
 * builds new collections from the answers. Shorter overloads such as those of joinBy pass defaults
 * to a longer one, so an edge case is settled in one place. The functions returning a dictionary
 * or set start from an empty one and hand it to the matching fill function, which also accepts a
 * collection that already has entries. Blocks are tested for presence before the loops, and the
 * answer for a missing one differs by operation. Elements are visited front to back, which decides
 * ties, first occurrences and overwrites.
 */
#include "common/foundation/array_extensions.h"

#include <algorithm>
#include <vector>

#include "common/foundation/object_extensions.h"

namespace NSArray_CvnExtension {

namespace {

// Applied to values about to be stored and, when counting, to the key itself, so that an absent
// result still leaves a visible entry.
Value insteadNil(Value value) { return value.isNil() ? Value::null() : value; }

// The walk behind max and min: a later element replaces the best when the comparer answers `wanted`.
Value minOrMaxUsingComparer(const Array& array, const CvnComparator& comparer, int wanted) {
  // The empty test has to come before front(), which needs at least one element.
  if (array.empty() || !comparer) return Value();
  const Value* best = &array.front();
  for (std::size_t i = 1; i < array.size(); ++i) {
    // The comparer must answer exactly 1 or -1, since an answer of 2 would not count as greater. A
    // tie answers 0 and leaves the earlier element in place: for 5, 7, 7.0 with wanted 1, the 7
    // replaces the 5 and the 7.0 changes nothing.
    if (comparer(array[i], *best) == wanted) best = &array[i];
  }
  return *best;
}

}  // namespace

Array whereUsingCondition(const Array& array, const CvnCondition& condition) {
  // A missing condition means no filter here. The filtered topUsingComparator relies on this to
  // rank the whole array when it gets no condition.
  if (!condition) return array;
  Array result;
  for (const Value& element : array) {
    if (condition(element)) result.push_back(element);
  }
  return result;
}

Value firstUsingCondition(const Array& array, const CvnCondition& condition) {
  if (!condition) return Value();
  for (const Value& element : array) {
    if (condition(element)) return element;
  }
  return Value();
}

int countUsingCondition(const Array& array, const CvnCondition& condition) {
  if (!condition) return 0;
  int count = 0;
  for (const Value& element : array) {
    if (condition(element)) ++count;
  }
  return count;
}

Value objectAtIndex(const Array& array, unsigned n, const CvnCondition& condition) {
  if (!condition) return Value();
  unsigned seen = 0;
  for (const Value& element : array) {
    if (!condition(element)) continue;
    // The comparison comes before the increment, so n counts from 0. With 1, 2, 3, 4, 6, an
    // even-number condition and n = 1, the 2 raises seen to 1 and the 4 is returned.
    if (seen == n) return element;
    ++seen;
  }
  return Value();
}

int indexOfObject(const Array& array, const Value& object, const CvnCondition& condition) {
  if (!condition) return -1;
  int before = 0;
  for (const Value& element : array) {
    // Equality is tested before the condition, so the object never counts itself. The result is a
    // rank among the matching elements, not a position in the array: "c" in a, b, c with a
    // condition true only for "a" gives 1, not 2.
    if (element == object) return before;
    if (condition(element)) ++before;
  }
  return -1;
}

Array distinctUsingKeySelector(const Array& array, const CvnConverter& keySelector) {
  if (!keySelector) return array;
  ValueSet seen;
  Array result;
  for (const Value& element : array) {
    // add answers true only when the key is new and refuses nil, so this one test drops both
    // repeats and elements without a key.
    if (seen.add(keySelector(element))) result.push_back(element);
  }
  return result;
}

Array distinct(const Array& array) {
  return distinctUsingKeySelector(array, [](const Value& element) { return element; });
}

Array selectUsingConverter(const Array& array, const CvnConverter& converter) {
  // The empty condition is read by the longer overload as no filter.
  return selectUsingConverter(array, converter, CvnCondition());
}

Array selectUsingConverter(const Array& array, const CvnConverter& converter, const CvnCondition& condition) {
  if (!converter) return Array();
  Array result;
  for (const Value& element : array) {
    // The condition sees the original element, before conversion, and may be missing;
    // selectAllUsingConverter instead returns nothing without one.
    if (condition && !condition(element)) continue;
    Value converted = converter(element);
    if (!converted.isNil()) result.push_back(std::move(converted));
  }
  return result;
}

Array selectUsingConverterDistinctKeySelector(const Array& array, const CvnConverter& converter,
                                              const CvnConverter& keySelector) {
  // Conversion runs first, so keySelector receives converted values, not the array's own elements.
  return distinctUsingKeySelector(selectUsingConverter(array, converter), keySelector);
}

Array selectAllUsingConverter(const Array& array, const CvnConverter& converter, const CvnCondition& condition) {
  if (!converter || !condition) return Array();
  Array result;
  for (const Value& element : array) {
    if (!condition(element)) continue;
    Value part = converter(element);
    // Flattens one level only: an array found inside the returned array is appended as a single
    // element.
    if (const Array* items = part.asArray()) result.insert(result.end(), items->begin(), items->end());
  }
  return result;
}

Array selectAllUsingConverter(const Array& array, const CvnConverter& converter) {
  // The condition that accepts everything is needed because the longer overload answers a missing
  // one with an empty array.
  return selectAllUsingConverter(array, converter, [](const Value&) { return true; });
}

Value maxUsingComparer(const Array& array, const CvnComparator& comparer) {
  return minOrMaxUsingComparer(array, comparer, 1);
}

Value minUsingComparer(const Array& array, const CvnComparator& comparer) {
  return minOrMaxUsingComparer(array, comparer, -1);
}

Array topUsingComparator(const Array& array, int n, const CvnComparator& comparator) {
  if (n < 1 || !comparator) return Array();
  // Marks positions rather than values, so equal elements can each be picked in their own round.
  std::vector<bool> picked(array.size(), false);
  // n is at least 1 here, so the cast cannot wrap. The cap makes n = 9 on three elements run three
  // rounds.
  std::size_t rounds = std::min(static_cast<std::size_t>(n), array.size());
  Array result;
  for (std::size_t round = 0; round < rounds; ++round) {
    std::optional<std::size_t> pick;
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (picked[i]) continue;
      // Accepting 0 moves the pick to the later of two equal elements, the opposite of
      // minOrMaxUsingComparer. For 3, 1, 2 in ascending order, round one moves from 3 to 1 and
      // stays there, and round two moves from 3 to 2.
      if (!pick || comparator(array[i], array[*pick]) <= 0) pick = i;
    }
    if (!pick) break;
    picked[*pick] = true;
    result.push_back(array[*pick]);
  }
  return result;
}

Array topUsingComparator(const Array& array, int n, const CvnComparator& comparator, const CvnCondition& condition) {
  // Filtering first makes n count matching elements only: the top 2 even numbers of 5, 2, 4, 3 are
  // 2 and 4.
  return topUsingComparator(whereUsingCondition(array, condition), n, comparator);
}

Value objectAtIndexWithCheck(const Array& array, std::uint64_t index) {
  // The index is compared at its full 64 bits before it is narrowed, so a huge one cannot wrap
  // into the array where size_t is smaller.
  return index < array.size() ? array[static_cast<std::size_t>(index)] : Value();
}

Array objectsForRange(const Array& array, std::int64_t location, std::int64_t length) {
  // Ranges come from callers' arithmetic and servers' numbers, so no sum here may overflow: a
  // negative location is added only to a positive length, and the end is never computed.
  if (location < 0) {
    // Drops the part of the range before the array: location -2 with length 5 leaves 3 elements
    // from 0, while -5 with length 3 sums to -2 and is raised to 0.
    length = length > 0 ? std::max<std::int64_t>(location + length, 0) : 0;
    location = 0;
  }
  auto count = static_cast<std::int64_t>(array.size());
  if (location >= count || length <= 0) return Array();
  // location is below count here, so the difference is at least 1. In an array of ten, location 8
  // with length 5 is cut to 2.
  length = std::min(length, count - location);
  return Array(array.begin() + location, array.begin() + location + length);
}

void fillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector,
                    const CvnConverter& valueSelector) {
  if (!dictionary || !keySelector || !valueSelector) return;
  for (const Value& element : array) {
    Value key = keySelector(element);
    if (key.isNil()) continue;
    (*dictionary)[dictionaryKeyText(key)] = insteadNil(valueSelector(element));
  }
}

void fillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector) {
  fillDictionary(array, dictionary, keySelector, [](const Value& element) { return element; });
}

Dictionary toDictionaryUsingKeySelector(const Array& array, const CvnConverter& keySelector,
                                        const CvnConverter& valueSelector) {
  Dictionary result;
  fillDictionary(array, &result, keySelector, valueSelector);
  return result;
}

Dictionary toDictionaryUsingKeySelector(const Array& array, const CvnConverter& keySelector) {
  Dictionary result;
  fillDictionary(array, &result, keySelector);
  return result;
}

void groupFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector,
                         const CvnConverter& valueSelector) {
  if (!dictionary || !keySelector || !valueSelector) return;
  for (const Value& element : array) {
    Value key = keySelector(element);
    if (key.isNil()) continue;
    Value& entry = (*dictionary)[dictionaryKeyText(key)];
    // operator[] has just created the entry if the key was new, so a first element and an entry of
    // another type both start from an empty array here.
    if (!entry.isArray()) entry = Value(Array());
    entry.append(insteadNil(valueSelector(element)));
  }
}

void groupFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector) {
  groupFillDictionary(array, dictionary, keySelector, [](const Value& element) { return element; });
}

Dictionary groupUsingKeySelector(const Array& array, const CvnConverter& keySelector,
                                 const CvnConverter& valueSelector) {
  Dictionary result;
  groupFillDictionary(array, &result, keySelector, valueSelector);
  return result;
}

Dictionary groupUsingKeySelector(const Array& array, const CvnConverter& keySelector) {
  Dictionary result;
  groupFillDictionary(array, &result, keySelector);
  return result;
}

void groupCountFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector) {
  if (!dictionary || !keySelector) return;
  for (const Value& element : array) {
    Value& entry = (*dictionary)[dictionaryKeyText(insteadNil(keySelector(element)))];
    // A new entry reads as 0 and becomes 1; an entry already holding the text "40" becomes 41.
    entry = Value(NSObject_CvnExtension::toInt(entry) + 1);
  }
}

Dictionary groupCountUsingKeySelector(const Array& array, const CvnConverter& keySelector) {
  Dictionary result;
  groupCountFillDictionary(array, &result, keySelector);
  return result;
}

void fillSet(const Array& array, ValueSet* set) {
  if (!set) return;
  for (const Value& element : array) set->add(element);
}

ValueSet toSet(const Array& array) {
  ValueSet result;
  fillSet(array, &result);
  return result;
}

void fillSet(const Array& array, ValueSet* set, const CvnConverter& selector) {
  if (!set || !selector) return;
  for (const Value& element : array) set->add(selector(element));
}

ValueSet toSetUsingSelector(const Array& array, const CvnConverter& selector) {
  ValueSet result;
  fillSet(array, &result, selector);
  return result;
}

std::string joinBy(const Array& array, const std::optional<std::string>& separator, bool /*ignoreNull*/,
                   int maxCount, const std::optional<std::string>& postfix) {
  if (array.empty()) return std::string();
  // As unsigned, -1 becomes a number far above usual lengths, so the minimum is the array's size.
  // A maxCount of 0 joins nothing, yet the postfix is still added because elements were left out.
  std::size_t joined = std::min<std::size_t>(static_cast<unsigned>(maxCount), array.size());
  std::string text;
  for (std::size_t i = 0; i < joined; ++i) {
    // Decided by position, not by the text so far, so an element with an empty description still
    // gets its separators.
    if (i > 0 && separator) text += *separator;
    text += array[i].description();
  }
  if (joined < array.size() && postfix) text += *postfix;
  return text;
}

std::string joinBy(const Array& array, const std::optional<std::string>& separator, bool ignoreNull) {
  return joinBy(array, separator, ignoreNull, 2147483647, std::nullopt);
}

std::string joinBy(const Array& array, const std::optional<std::string>& separator) {
  return joinBy(array, separator, false);
}

}  // namespace NSArray_CvnExtension

namespace NSMutableArray_CvnExtension {

int removeWhere(platform::Array& array, const CvnCondition& condition) {
  if (!condition) return 0;
  std::vector<bool> doomed;
  doomed.reserve(array.size());
  // The condition runs over the whole array before the second loop moves elements out, so a
  // condition that itself looks at the array sees it unchanged.
  for (const platform::Value& element : array) doomed.push_back(condition(element));
  platform::Array kept;
  int removed = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (doomed[i]) {
      ++removed;
    } else {
      kept.push_back(std::move(array[i]));
    }
  }
  array = std::move(kept);
  return removed;
}

}  // namespace NSMutableArray_CvnExtension
