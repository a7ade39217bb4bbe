/*
 * Looks up a dictionary entry and falls back to a default only when the lookup gives nil. An entry
 * that is present is converted even if it reads as false or 0, so such values are not replaced by
 * the default.
 */
#include "common/foundation/safe_call.h"

using platform::Value;

Value SafeCall::StringSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key) {
  Value entry = platform::valueFor(dictionary, key);
  return entry.isNil() ? Value(std::string()) : entry;
}

bool SafeCall::BoolSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key, bool defaultValue) {
  Value entry = platform::valueFor(dictionary, key);
  return entry.isNil() ? defaultValue : entry.boolValue();
}

std::int64_t SafeCall::IntegerSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key,
                                                std::int64_t defaultValue) {
  Value entry = platform::valueFor(dictionary, key);
  return entry.isNil() ? defaultValue : entry.integerValue();
}
