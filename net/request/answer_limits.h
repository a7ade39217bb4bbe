#pragma once
// How large an answer of the maker's servers held in memory may be; docs/net.md tells why.

#include <cstdint>

namespace answer_limits {

// The JSON, property lists and short texts of the configuration, market, push and statistics
// hosts. The largest of the fixtures is 21 KB (the market's index page) and a real one a few hundred
// KB at most; past this the request fails, so that an endless answer costs no more than this.
inline constexpr std::int64_t kServerAnswerBytes = std::int64_t{1} << 20;

// The configuration host's push-message list: up to 1,000 items (the list's own bound), each with
// its titles and texts in every language the server writes, so a full list is a few MB (1,000
// items of 300 languages make 2.4 to 4 MB). Twice the largest such list.
inline constexpr std::int64_t kPushMessageListBytes = std::int64_t{8} << 20;

}  // namespace answer_limits
