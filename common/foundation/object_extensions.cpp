/*
 * Converts values of any kind to integers and bools, tests their kind, and makes new instances of
 * a kind. The conversions form a chain: toBool calls toBoolWithDefault, which calls toInt, which
 * calls toLongLong, where the value's description is read as a number. A change in that last step
 * therefore reaches them all.
 */
#include "common/foundation/object_extensions.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/clock.h"

using platform::Value;

namespace NSObject_CvnExtension {

std::int64_t toLongLong(const Value& value, std::int64_t defaultValue) {
  // Nil gives zero and not the default, which is used only for a value whose description is empty.
  if (value.isNil()) return 0;
  std::string description = value.description();
  if (description.empty()) return defaultValue;
  return platform::textIntegerValue(description);
}

int toInt(const Value& value, int defaultValue) {
  if (value.isNil()) return 0;
  std::int64_t wide = toLongLong(value, defaultValue);
  // Clamped before the cast, because the cast alone would keep the low 32 bits: 99999999999 would
  // become 1215752191 instead of 2147483647.
  return static_cast<int>(std::clamp<std::int64_t>(wide, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// The default is used only for an empty description. The text "true" has no leading number, so it
// reads as 0 and gives false even when the default is true.
bool toBoolWithDefault(const Value& value, bool defaultValue) { return toInt(value, defaultValue ? 1 : 0) != 0; }

bool toBool(const Value& value) { return toBoolWithDefault(value, false); }

bool is(const Value& value, ValueClass valueClass) {
  switch (valueClass) {
    case ValueClass::Any:
      // The null placeholder belongs to this class too; only nil does not.
      return !value.isNil();
    case ValueClass::Null:
      return value.isNull();
    case ValueClass::Number:
      return value.isNumber();
    case ValueClass::Text:
      return value.isText();
    case ValueClass::Date:
      return value.isDate();
    case ValueClass::Data:
      return value.isData();
    case ValueClass::Array:
      return value.isArray();
    case ValueClass::Dictionary:
      return value.isDictionary();
    case ValueClass::Object:
      return value.isObject();
  }
  // Each enumerator returns above, so only a number cast to ValueClass from outside the enum gets
  // here.
  return false;
}

Value as(const Value& value, ValueClass valueClass) { return is(value, valueClass) ? value : Value(); }

}  // namespace NSObject_CvnExtension

Value newInstanceOfClass(ValueClass valueClass) {
  switch (valueClass) {
    case ValueClass::Null:
      return Value::null();
    case ValueClass::Number:
      return Value(0);
    case ValueClass::Text:
      return Value(std::string());
    case ValueClass::Date:
      // A new date is the current time, so unlike the other kinds two instances can differ.
      return Value(platform::Date::fromSince1970(platform::nowSince1970()));
    case ValueClass::Data:
      return Value(platform::Data());
    case ValueClass::Array:
      return Value(platform::Array());
    case ValueClass::Dictionary:
      return Value(platform::Dictionary());
    case ValueClass::Any:
    case ValueClass::Object:
      return Value();
  }
  return Value();
}

// A text and another value whose description is that same text end up under one key.
std::string dictionaryKeyText(const Value& key) { return key.isText() ? key.text() : key.description(); }
