#pragma once
// Numbers written in protocol headers, command-line options, scripts, system files and servers'
// answers (store ids, album ids, sizes). The number must be the whole text: no blanks, no "+", no
// "0x"; reals may have a point and an exponent. It never throws: an id of 23 digits is no number.

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

namespace platform {

// The whole text as a number of that type; nothing when anything else is there, when it does not
// fit, or when a real is infinite or not a number.
template <class Number>
std::optional<Number> parseWholeNumber(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<Number>) {
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

}  // namespace platform
