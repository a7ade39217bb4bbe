#pragma once
// Queries over arrays driven by small blocks, conversions of arrays into dictionaries, sets and
// texts, and the in-place removal of elements.
//
// Naming: the category `NSArray(CvnExtension)` is the namespace `NSArray_CvnExtension`; each
// operation is a free function named after its first keyword, with the receiver first and the
// later keywords as parameters (`joinBy:ignoreNull:maxCount:postfix:` is
// `joinBy(array, separator, ignoreNull, maxCount, postfix)`). Where two operations share their
// first keyword and argument types, the later keyword is joined to the name
// (`selectUsingConverter:distinctKeySelector:` is `selectUsingConverterDistinctKeySelector`).
//
// Results are new collections; the receiver is never changed. A mutable collection argument that
// may be missing is a pointer. Dictionaries are keyed by text: a selected key is kept under
// dictionaryKeyText(key), so an absent key counted as the null placeholder appears as "<null>".
// Where a block's result is absent and the operation stores it, the null placeholder is stored.

#include <cstdint>
#include <optional>
#include <string>

#include "common/foundation/blocks.h"
#include "common/foundation/value_set.h"
#include "platform/foundation/value.h"

namespace NSArray_CvnExtension {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// The elements meeting the condition; with no block the receiver itself.
Array whereUsingCondition(const Array& array, const CvnCondition& condition);
// The first element meeting the condition; nil when none or with no block.
Value firstUsingCondition(const Array& array, const CvnCondition& condition);
int countUsingCondition(const Array& array, const CvnCondition& condition);
// The n-th (from 0) of the elements meeting the condition; nil when there are fewer or no block.
Value objectAtIndex(const Array& array, unsigned n, const CvnCondition& condition);
// At the first element equal to the object: how many elements before it meet the condition.
// -1 when none is equal or with no block.
int indexOfObject(const Array& array, const Value& object, const CvnCondition& condition);

// Keeps the first element of each key; elements whose key is nil are left out. With no block the
// receiver itself.
Array distinctUsingKeySelector(const Array& array, const CvnConverter& keySelector);
Array distinct(const Array& array);

// The converter's results with the absent ones left out; with no converter an empty array.
Array selectUsingConverter(const Array& array, const CvnConverter& converter);
// The same over the elements meeting the condition (no condition: all).
Array selectUsingConverter(const Array& array, const CvnConverter& converter, const CvnCondition& condition);
Array selectUsingConverterDistinctKeySelector(const Array& array, const CvnConverter& converter,
                                              const CvnConverter& keySelector);
// The arrays the converter returns for the elements meeting the condition, joined in order; other
// results are skipped. With either block missing an empty array.
Array selectAllUsingConverter(const Array& array, const CvnConverter& converter, const CvnCondition& condition);
Array selectAllUsingConverter(const Array& array, const CvnConverter& converter);

// The best element by the comparer, the earlier one on ties; nil for an empty array or no block.
Value maxUsingComparer(const Array& array, const CvnComparator& comparer);
Value minUsingComparer(const Array& array, const CvnComparator& comparer);
// The first n elements in comparator order; among equal elements the later one is picked first.
// Empty when n < 1. Quadratic in the array's length.
Array topUsingComparator(const Array& array, int n, const CvnComparator& comparator);
Array topUsingComparator(const Array& array, int n, const CvnComparator& comparator, const CvnCondition& condition);

// The element, or nil when the index is past the end.
Value objectAtIndexWithCheck(const Array& array, std::uint64_t index);
// The elements of the range that lie within the array; a negative location shortens the range.
Array objectsForRange(const Array& array, std::int64_t location, std::int64_t length);

// Stores value selector(e) (absent: the null placeholder) under key selector(e) for each element
// with a key, later elements replacing earlier ones. Nothing when a block or the dictionary is missing.
void fillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector,
                    const CvnConverter& valueSelector);
void fillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector);
Dictionary toDictionaryUsingKeySelector(const Array& array, const CvnConverter& keySelector,
                                        const CvnConverter& valueSelector);
Dictionary toDictionaryUsingKeySelector(const Array& array, const CvnConverter& keySelector);

// Appends each element's value to the array under its key; an entry that is not an array is
// replaced by a new one first.
void groupFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector,
                         const CvnConverter& valueSelector);
void groupFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector);
Dictionary groupUsingKeySelector(const Array& array, const CvnConverter& keySelector, const CvnConverter& valueSelector);
Dictionary groupUsingKeySelector(const Array& array, const CvnConverter& keySelector);
// Counts the elements by key (an absent key counts under the null placeholder); each entry becomes
// one more than its present value read as an int.
void groupCountFillDictionary(const Array& array, Dictionary* dictionary, const CvnConverter& keySelector);
Dictionary groupCountUsingKeySelector(const Array& array, const CvnConverter& keySelector);

void fillSet(const Array& array, ValueSet* set);
ValueSet toSet(const Array& array);
// Adds each converter result that is not nil.
void fillSet(const Array& array, ValueSet* set, const CvnConverter& selector);
ValueSet toSetUsingSelector(const Array& array, const CvnConverter& selector);

// The descriptions of the first maxCount elements (compared as unsigned with the count, so a
// negative maxCount joins all), with the separator between them and the postfix when some were
// left out. An empty array gives an empty text. ignoreNull changes nothing: elements are never absent.
std::string joinBy(const Array& array, const std::optional<std::string>& separator, bool ignoreNull, int maxCount,
                   const std::optional<std::string>& postfix);
std::string joinBy(const Array& array, const std::optional<std::string>& separator, bool ignoreNull);
std::string joinBy(const Array& array, const std::optional<std::string>& separator);

}  // namespace NSArray_CvnExtension

namespace NSMutableArray_CvnExtension {

// Decides for every element first, then removes those meeting the condition; answers how many.
int removeWhere(platform::Array& array, const CvnCondition& condition);

}  // namespace NSMutableArray_CvnExtension
