#pragma once
// For the tests of the feeds that keep a server's version: the versions no feed may take, each as
// an answer writes it in JSON. Read loosely, every number here but -1 and 2.5 would saturate (or
// come close) and, stored, shut every later version out.

#include <string>
#include <vector>

namespace feed_versions_testing {

inline const std::vector<std::string> kVersionsNoFeedTakes = {
    "1e300",
    "9223372036854775808",      // 2^63
    "18446744073709551616",     // 2^64
    "99999999999999999999999",  // 23 nines
    "\"99999999999999999999999\"",
    "\"abc\"",
    "-1",
    "2.5",
};

}  // namespace feed_versions_testing
