/*
 * Checks that whole-text number parsing accepts complete, fitting numbers and answers nothing for
 * the rest, first for integers and then for reals.
 */
#include "platform/foundation/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace platform {
namespace {

TEST(NumberText, TakesOnlyTheWholeTextAsANumber) {
  EXPECT_EQ(parseWholeNumber<int>("42"), 42);
  EXPECT_EQ(parseWholeNumber<int>("-7"), -7);
  EXPECT_EQ(parseWholeNumber<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  // "0x10" and "1.5" begin with a valid integer but leave characters over; "2147483648" is one
  // more than a 32-bit int holds.
  for (std::string_view text : {"", " 1", "1 ", "+1", "0x10", "1.5", "12abc", "2147483648"}) {
    EXPECT_EQ(parseWholeNumber<int>(text), std::nullopt) << text;
  }
  EXPECT_EQ(parseWholeNumber<std::uint32_t>("-1"), std::nullopt);
}

TEST(NumberText, RealsMayHaveAPointAndAnExponentButMustBeFinite) {
  EXPECT_EQ(parseWholeNumber<double>("0.25"), 0.25);
  EXPECT_EQ(parseWholeNumber<double>("-1e3"), -1000.0);
  EXPECT_EQ(parseWholeNumber<double>("7"), 7.0);
  // std::from_chars itself accepts "inf" and "nan", so the finiteness check rejects those, while
  // "1e400" fails as out of range.
  for (std::string_view text : {"inf", "-infinity", "nan", "1e400", "1.5.", ".", "1,5"}) {
    EXPECT_EQ(parseWholeNumber<double>(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace platform
