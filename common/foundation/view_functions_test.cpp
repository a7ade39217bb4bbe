/*
 * Checks the origin sum on three nested views, with counts below one, past the top, and no view.
 */
#include "common/foundation/view_functions.h"

#include <gtest/gtest.h>

#include "platform/ui/view.h"

namespace {

using platform::Point;
using platform::Rect;
using platform::View;

TEST(ViewFunctionsTest, OriginsAddUpThroughTheAncestors) {
  auto top = std::make_shared<View>(Rect{{1, 2}, {300, 400}});
  auto middle = std::make_shared<View>(Rect{{10, 20}, {100, 100}});
  auto leaf = std::make_shared<View>(Rect{{100, 200}, {10, 10}});
  top->addSubview(middle);
  middle->addSubview(leaf);
  struct Case {
    int n;
    // For n = 3, x is 100 + 10 + 1 = 111; n = 9 runs out of ancestors and gives the same.
    Point expected;
  } cases[] = {{0, {0, 0}}, {-1, {0, 0}}, {1, {100, 200}}, {2, {110, 220}}, {3, {111, 222}}, {9, {111, 222}}};
  for (const Case& c : cases) EXPECT_EQ(ViewOriginInAncestors(leaf, c.n), c.expected) << c.n;
  EXPECT_EQ(ViewOriginInAncestors(nullptr, 3), (Point{0, 0}));
}

}  // namespace
