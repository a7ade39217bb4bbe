#pragma once
// The size check a property list passes before the library underneath builds it. The library
// expands a binary list's shared references into separate copies and recurses once per level of
// nesting, so a few hundred bytes can ask for billions of values and a deep enough list overflows
// the stack. This check walks the bytes without building anything: for a binary list the object
// table (trailer, offset table, object markers), counting what a full expansion would make with
// each object visited once; for an XML list the nesting of its elements. Stateless; any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Nothing, when a full reading of the list stays within maxValues values and maxDepth levels of
// nesting (the root being level 0); otherwise why not. A binary list whose table is damaged (a
// reference or offset out of range, an object holding itself) is refused here too.
std::string propertyListBoundsProblem(std::string_view bytes, std::uint64_t maxValues, int maxDepth);

}  // namespace platform
