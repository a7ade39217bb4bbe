#pragma once
// JSON text to values and back, as the phone's JSON reader and writer see it: server answers are
// objects or arrays, numbers and texts stay apart ("0" is a text, 0 an integer) and null is the
// null placeholder, not absence.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {

// Nesting deeper than this is refused by both directions: a hostile answer must not exhaust the
// stack, and no answer the application reads comes close.
inline constexpr int kJSONMaximumDepth = 512;

// Parses UTF-8 JSON whose top level is an object or an array. Integers become Integer (integers
// beyond the 64-bit range become Real), fractions and exponents Real, true/false Bool, null the null
// placeholder. Anything else gives nil: syntax errors, invalid UTF-8, a bare scalar at the top,
// numbers too large for a double, nesting beyond kJSONMaximumDepth. Never throws.
Value parseJSON(std::string_view utf8);
// The same, asking goOn at the first value and every few thousand after: false abandons the parse,
// which then gives nil. A worker parsing megabytes can so end with the program rather than hold it.
Value parseJSON(std::string_view utf8, const std::function<bool()>& goOn);

// Compact UTF-8 JSON (no blanks, keys sorted). Nothing for values JSON cannot hold: nil, dates,
// data, objects, non-finite reals, text that is not UTF-8, nesting beyond kJSONMaximumDepth.
// Integral reals keep their fraction ("2.0"); integers are written as integers.
std::optional<std::string> writeJSON(const Value& value);

}  // namespace platform
