#pragma once
// Dictionary lookups with defaults, as class operations of `SafeCall`.

#include <cstdint>

#include "platform/foundation/value.h"

class SafeCall {
 public:
  // The entry whatever its kind, or an empty text when there is none.
  static platform::Value StringSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key);
  // The entry's boolean reading (numbers and texts), or the default when there is no entry.
  static bool BoolSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key, bool defaultValue);
  static std::int64_t IntegerSafe_ObjectForKey(const platform::Dictionary& dictionary, std::string_view key,
                                               std::int64_t defaultValue);
};
