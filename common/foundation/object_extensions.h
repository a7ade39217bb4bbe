#pragma once
// Conversions and kind tests that every subsystem applies to any value.
//
// Naming: a category of the phone's classes becomes a namespace named `<Class>_<Category>`
// (`NSObject(CvnExtension)` is `NSObject_CvnExtension`). Each operation is a free function named
// after its first keyword; the receiver comes first and the later keywords follow as parameters
// (`toBoolWithDefault:` is `toBoolWithDefault(value, default)`). A nil Value is the absent
// receiver: an operation applied to it yields zero, as a message to nil does.

#include <cstdint>

#include "platform/foundation/value.h"

// The phone's classes as kinds of values, for `is:` and `as:` and for making new empty instances.
// Number covers bools, integers and reals; Any is the root class that every value belongs to.
enum class ValueClass { Any, Null, Number, Text, Date, Data, Array, Dictionary, Object };

namespace NSObject_CvnExtension {

// The value's description read as a 64-bit integer (its leading number, 0 when none); the default
// when the description is empty.
std::int64_t toLongLong(const platform::Value& value, std::int64_t defaultValue = 0);
// The same read as an int, saturating at the int range as the phone's reading does.
int toInt(const platform::Value& value, int defaultValue = 0);
// YES when toInt with the default (as 0 or 1) is not zero: the text "YES" reads as 0, "2" as YES.
bool toBoolWithDefault(const platform::Value& value, bool defaultValue);
bool toBool(const platform::Value& value);

bool is(const platform::Value& value, ValueClass valueClass);
// The value when it is of the class, else nil.
platform::Value as(const platform::Value& value, ValueClass valueClass);

}  // namespace NSObject_CvnExtension

// A new empty instance of the class, as plain creation makes it; nil for the classes that cannot be
// made without arguments (Any, Object).
platform::Value newInstanceOfClass(ValueClass valueClass);

// The text under which a value is kept as a dictionary key: a text as it is, anything else by its
// description (so the null placeholder keys as "<null>").
std::string dictionaryKeyText(const platform::Value& key);
