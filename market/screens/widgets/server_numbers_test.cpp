// Numbers the market's servers send become whole numbers (stars, seconds, a jump type) only once
// they are known to fit: 1e300, or a text that reads as "nan", gives a sane answer, not an overflow.

#include <gtest/gtest.h>

#include "market/data/newer/function_state_market_data.h"
#include "market/screens/detail/new_application_detail_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/clock.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

using platform::Dictionary;
using platform::Value;

TEST(MarketServerNumbers, RatingsCountdownsAndJumpTypesPastAnyWholeNumber) {
  EXPECT_EQ(NewApplicationDetailViewController::ratingImageName(Value(1e300)), "Star10");
  EXPECT_EQ(NewApplicationDetailViewController::ratingImageName(Value(-1e300)), "Star0");

  auto cell = kAppMarketCell::create();
  for (const double end : {1e300, 9.3e18}) {
    cell->updateVew(Value(Dictionary{{"id", "42"}, {"n", "Tide Clock"}, {"itm", 1}, {"ent", end}}), 0);
    EXPECT_TRUE(cell->imageCountDown().isHidden()) << end;
  }
  cell->updateVew(Value(Dictionary{{"id", "42"}, {"n", "Tide Clock"}, {"itm", 1}, {"ent", platform::nowSince1970() + 60}}), 0);
  EXPECT_EQ(cell->labelShowTime().text(), "00:01");

  const Value textKeys(Dictionary{{"a", 1}});
  for (const char* type : {"1e300", "-1e300", "nan", "inf"}) {
    EXPECT_TRUE(FunctionStateMarketData::isInfoDictionaryLegal(textKeys, type)) << type;
  }
  EXPECT_FALSE(FunctionStateMarketData::isInfoDictionaryLegal(Value(Dictionary{{"a", 1}}), "3"));
}

}  // namespace
