#pragma once
// The functions that every subsystem calls to put a default in place of an absent value, to test
// for an absent or empty value, and to let go of an object held in a variable. A nil Value is the
// absent object; the null placeholder stands for it inside collections.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

// The value unless it is absent, else the default.
platform::Value ValueOrDefault(const platform::Value& value, const platform::Value& defaultValue);
// The text, or "" for an absent text.
std::string StringOrEmpty(const std::optional<std::string>& text);
// The object, or the null placeholder for an absent object.
platform::Value ObjectOrNull(const platform::Value& object);
// The dictionary, or a new empty one for an absent value.
platform::Value MutableDictionaryOrNew(const platform::Value& dictionary);
platform::Value DictionaryOrEmpty(const platform::Value& dictionary);
// YES for an absent value, the null placeholder and an empty text; NO for everything else
// (numbers, collections of any size, texts that are not empty).
bool IsNilOrEmpty(const platform::Value& object);

// Empties the variable first, then gives up its hold on the object, so that code run by the
// object's end never sees the variable still pointing at it. Nothing for an empty variable.
template <class T>
void ReleaseAndNil(std::shared_ptr<T>& variable) {
  std::shared_ptr<T> held = std::move(variable);
  variable.reset();
  held.reset();
}
