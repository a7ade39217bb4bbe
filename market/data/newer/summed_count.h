#pragma once
// The running "count" of a paged list: each later page's count added to the pages' before it.
// Counts come from the market server as texts; one outside 0 to kMostListCount (negative, not a
// number, or one that would overflow a sum, like "9223372036854775807") is logged and counts as
// none, and the sum stops at the limit, so that no page can turn the count negative, which reads
// as more pages to come.

#include <cstdint>

#include "platform/foundation/value.h"

namespace summed_count {

// Far past any list the market pages (a page lists tens, a whole list some hundreds), and within an
// int for the readers that show it.
inline constexpr std::int64_t kMostListCount = 1'000'000'000;

// The sum of the two containers' "count" texts, as a text; a count that is not a text counts as none.
platform::Value summedCount(const platform::Value& stored, const platform::Value& added);

}  // namespace summed_count
