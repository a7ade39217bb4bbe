#pragma once
// Kind checks that callers apply to decoded JSON values before they use them. Nil and the null
// placeholder fail every check.

#include "platform/foundation/value.h"

class ValideObject {
 public:
  // An array with at least one element.
  static bool isArrayClassOfObject(const platform::Value& object);
  // A text with at least one character.
  static bool isStringClassOfObject(const platform::Value& object);
  // Any text, the empty one included.
  static bool isStringClassOfObjectCanEmpty(const platform::Value& object);
  // A dictionary with at least one key.
  static bool isDictionaryClassOfObject(const platform::Value& object);
};
