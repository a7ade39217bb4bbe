/*
 * Puts defaults in place of absent values. Only nil counts as absent, so the null placeholder
 * passes through the replacing functions unchanged; IsNilOrEmpty alone treats both as empty.
 */
#include "common/foundation/nil_safety.h"

using platform::Value;

Value ValueOrDefault(const Value& value, const Value& defaultValue) { return value.isNil() ? defaultValue : value; }

std::string StringOrEmpty(const std::optional<std::string>& text) { return text.value_or(std::string()); }

Value ObjectOrNull(const Value& object) { return object.isNil() ? Value::null() : object; }

Value MutableDictionaryOrNew(const Value& dictionary) {
  // Only nil is replaced: a value of another kind comes back as it is.
  return dictionary.isNil() ? Value(platform::Dictionary()) : dictionary;
}

Value DictionaryOrEmpty(const Value& dictionary) { return MutableDictionaryOrNew(dictionary); }

bool IsNilOrEmpty(const Value& object) {
  return object.isNil() || object.isNull() || (object.isText() && object.text().empty());
}
