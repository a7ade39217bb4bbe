#include "market/data/newer/summed_count.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"

namespace {

using platform::Dictionary;
using platform::Value;

// A page's count past the limit (the largest 64-bit text, whose sum with any page overflowed into a
// negative count), negative or of no number counts as none, a fraction is dropped, and the sum
// stops at the limit.
TEST(SummedCountTest, CountsOutsideTheLimitCountAsNoneAndTheSumStopsThere) {
  struct Case {
    const char* stored;
    Value added;
    const char* sum;
    bool logged;
  };
  const Case cases[] = {
      {"9223372036854775807", Value("5"), "5", true},
      {"20", Value("9223372036854775807"), "20", true},
      {"-1", Value("5"), "5", true},
      {"abc", Value("5"), "5", false},
      {"2.5", Value("5"), "7", false},
      {"20", Value(2.5), "20", false},  // not a text: no count
      {"20", Value("40"), "60", false},
      {"999999999", Value("999999999"), "1000000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " + " + c.added.stringValue());
    platform::LogCapture log;
    const Value sum = summed_count::summedCount(Value(Dictionary{{"count", c.stored}}),
                                                Value(Dictionary{{"count", c.added}}));
    EXPECT_EQ(sum, Value(c.sum));
    EXPECT_EQ(log.contains("a list's count that is no whole number from 0 to 1000000000 counts as 0"), c.logged);
  }
}

}  // namespace
