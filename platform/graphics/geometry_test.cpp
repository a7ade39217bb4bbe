/*
 * Checks the rectangle rules, the affine transforms and the colour factories against small values
 * worked out by hand. Exact comparison is used where the arithmetic should give the very same
 * doubles, and a tolerance where rotation or inversion rounds. Each test builds its own values, so
 * the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace platform {
namespace {

constexpr double kGeometryPi = std::numbers::pi;

// Compares origin and size as stored, without standardising, so the same area written with a
// negative size would not match.
void expectRectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

TEST(RectTest, EdgesOfNegativeSizesAreStandardised) {
  // The edges lie at 10 - 4 = 6 and 20 - 6 = 14, and the middle at 10 - 4 / 2 = 8.
  Rect r(10, 20, -4, -6);
  EXPECT_EQ(r.minX(), 6);
  EXPECT_EQ(r.maxX(), 10);
  EXPECT_EQ(r.minY(), 14);
  EXPECT_EQ(r.maxY(), 20);
  EXPECT_EQ(r.width(), 4);
  EXPECT_EQ(r.midX(), 8);
  EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
}

TEST(RectTest, NullAndEmptyAreDifferent) {
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_TRUE(Rect::null().isEmpty());
  // No width but a finite origin: empty, yet still a place.
  EXPECT_FALSE(Rect(5, 5, 0, 10).isNull());
  EXPECT_TRUE(Rect(5, 5, 0, 10).isEmpty());
  EXPECT_FALSE(Rect(5, 5, 1, 1).isEmpty());
}

// The expected rectangles are compared field by field, so they must be written with non-negative
// sizes. The two flags are checked from a's side only.
struct BinaryCase {
  const char* what;
  Rect a;
  Rect b;
  Rect intersection;
  Rect unionRect;
  bool intersects;
  bool aContainsB;
};

TEST(RectTest, IntersectionUnionAndContainment) {
  // Infinity equals itself, so plain equality also works for null results.
  const Rect null = Rect::null();
  const BinaryCase cases[] = {
      {"overlap", Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), Rect(0, 0, 15, 15), true, false},
      {"inside", Rect(0, 0, 10, 10), Rect(2, 3, 4, 5), Rect(2, 3, 4, 5), Rect(0, 0, 10, 10), true, true},
      {"same", Rect(1, 1, 3, 3), Rect(1, 1, 3, 3), Rect(1, 1, 3, 3), Rect(1, 1, 3, 3), true, true},
      {"apart", Rect(0, 0, 10, 10), Rect(20, 0, 5, 5), null, Rect(0, 0, 25, 10), false, false},
      {"touching", Rect(0, 0, 10, 10), Rect(10, 0, 5, 10), Rect(10, 0, 0, 10), Rect(0, 0, 15, 10), false, false},
      {"negative size", Rect(10, 10, -10, -10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), Rect(0, 0, 15, 15), true,
       false},
      {"null operand", Rect(0, 0, 10, 10), null, null, Rect(0, 0, 10, 10), false, false},
  };
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    // For "apart" the left edge would be 20 and the right edge 10, which gives null. For
    // "touching" both are 10, which gives a rectangle of zero width that intersects() then
    // rejects.
    EXPECT_EQ(c.a.intersection(c.b), c.intersection);
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    // A union must not depend on which operand comes first, including when one is null.
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
    EXPECT_EQ(c.a.contains(c.b), c.aContainsB);
  }
}

TEST(RectTest, ContainsPointIncludesMinEdgesOnly) {
  Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.contains(Point{0, 0}));
  EXPECT_TRUE(r.contains(Point{9.999, 5}));
  // A point on a shared edge belongs to just one neighbour: x = 10 falls in the rectangle that
  // starts there.
  EXPECT_FALSE(r.contains(Point{10, 5}));
  EXPECT_FALSE(r.contains(Point{5, 10}));
  EXPECT_FALSE(r.contains(Point{-0.001, 5}));
  EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(RectTest, InsetOffsetAndIntegral) {
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
  // 10 - 2 * 6 is negative, so the result is null; an inset of 5 leaves exactly 0, which is empty
  // but not null.
  EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
  EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(5, 5), Rect(5, 5, 0, 0));
  // The insets run top, left, bottom, right: the origin moves to (2, 1), the width is 10 - 2 - 4 =
  // 4 and the height 10 - 1 - 3 = 6.
  EXPECT_EQ(Rect(0, 0, 10, 10).inset(EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 4, 6));
  EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(10, -2), Rect(11, 0, 3, 4));
  EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
  // The edges, not the size, are rounded: y runs from 1.2 to 4.1, which widens to 1 and 5, so the
  // height is 4.
  EXPECT_EQ(Rect(0.5, 1.2, 2.0, 2.9).integral(), Rect(0, 1, 3, 4));
  EXPECT_EQ(Rect(-0.5, -0.5, 1, 1).integral(), Rect(-1, -1, 2, 2));
  EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(AffineTransformTest, BuildersApplyTheNewStepFirst) {
  Point p{1, 0};
  // Rotate a quarter turn (towards +y), then move: (1, 0) -> (0, 1) -> (10, 1).
  AffineTransform t = AffineTransform::translation(10, 0).rotatedBy(kGeometryPi / 2);
  Point q = t.apply(p);
  EXPECT_NEAR(q.x, 10, 1e-12);
  EXPECT_NEAR(q.y, 1, 1e-12);
  // Concatenation reads left to right: scale first, then move.
  AffineTransform u = AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(1, 1));
  EXPECT_EQ(u.apply(Point{1, 1}), (Point{3, 4}));
  // scaledBy puts the scale before the existing move, matching the concatenation above; the other
  // order would give (4, 6).
  EXPECT_EQ(AffineTransform::translation(1, 1).scaledBy(2, 3).apply(Point{1, 1}), (Point{3, 4}));
}

TEST(AffineTransformTest, InverseUndoesTheTransformOnPoints) {
  const AffineTransform transforms[] = {
      AffineTransform::translation(5, -7),
      AffineTransform::scale(2, 0.5).rotatedBy(0.3),
      AffineTransform::rotation(1.1).concatenating(AffineTransform::translation(3, 4)).scaledBy(-1, 2),
      AffineTransform{1, 0.5, 0.25, 1, 10, 20},
  };
  const Point points[] = {{0, 0}, {1, 2}, {-30, 7.5}};
  for (const AffineTransform& t : transforms) {
    // Stops here for a singular transform, because inverted() would hand it back unchanged and the
    // point checks would mean nothing.
    ASSERT_TRUE(t.isInvertible());
    AffineTransform inverse = t.inverted();
    for (Point p : points) {
      Point back = inverse.apply(t.apply(p));
      EXPECT_NEAR(back.x, p.x, 1e-9);
      EXPECT_NEAR(back.y, p.y, 1e-9);
    }
    AffineTransform round = t.concatenating(inverse);
    EXPECT_NEAR(round.a, 1, 1e-12);
    EXPECT_NEAR(round.b, 0, 1e-12);
    EXPECT_NEAR(round.tx, 0, 1e-9);
  }
}

TEST(AffineTransformTest, SingularTransformIsReturnedUnchanged) {
  // A zero x scale flattens all points onto one vertical line, so no inverse exists. Callers must
  // ask isInvertible(), as the result of inverted() does not show the failure.
  AffineTransform flat = AffineTransform::scale(0, 1).translatedBy(3, 3);
  EXPECT_FALSE(flat.isInvertible());
  EXPECT_EQ(flat.inverted(), flat);
}

TEST(AffineTransformTest, SizesIgnoreTranslationAndRectsTakeTheBoundingBox) {
  AffineTransform t = AffineTransform::translation(100, 100).scaledBy(2, 3);
  EXPECT_EQ(t.apply(Size{1, 1}), (Size{2, 3}));
  // The corner (1, 1) goes to (100 + 2, 100 + 3), and the size 2 by 2 scales to 4 by 6.
  EXPECT_EQ(t.apply(Rect(1, 1, 2, 2)), Rect(102, 103, 4, 6));
  // A quarter turn takes (x, y) to (-y, x), so the corner (4, 2) lands on (-2, 4) and the box
  // spans -2 to 0 and 0 to 4.
  expectRectNear(AffineTransform::rotation(kGeometryPi / 2).apply(Rect(0, 0, 4, 2)), Rect(-2, 0, 2, 4));
  EXPECT_TRUE(t.apply(Rect::null()).isNull());
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(t.isIdentity());
}

TEST(ColorTest, ComponentsAreScaledAndClamped) {
  // 51 / 255 is 0.2; alpha is passed on without the division.
  Color c = Color::fromRGB255(255, 51, 0, 0.5);
  EXPECT_DOUBLE_EQ(c.red, 1);
  EXPECT_DOUBLE_EQ(c.green, 0.2);
  EXPECT_DOUBLE_EQ(c.blue, 0);
  EXPECT_DOUBLE_EQ(c.alpha, 0.5);
  Color out = Color::fromRGB(1.5, -1, std::numeric_limits<double>::quiet_NaN(), 2);
  // Equality also proves that the not-a-number is gone, since it would not equal even itself.
  EXPECT_EQ(out, Color::fromRGB(1, 0, 0, 1));
  EXPECT_EQ(Color::fromWhite(0.25, 0.5), Color::fromRGB(0.25, 0.25, 0.25, 0.5));
}

TEST(ColorTest, NamedColoursWithAlphaAndEquality) {
  EXPECT_TRUE(Color::clearColor().isClear());
  EXPECT_EQ(Color::orangeColor(), Color::fromRGB(1, 0.5, 0));
  EXPECT_EQ(Color::darkGrayColor(), Color::fromWhite(1.0 / 3));
  Color faded = Color::redColor().withAlpha(0.25);
  EXPECT_DOUBLE_EQ(faded.alpha, 0.25);
  EXPECT_DOUBLE_EQ(faded.red, 1);
  EXPECT_NE(faded, Color::redColor());
  // Alpha alone is enough to make two colours differ.
  EXPECT_NE(Color::fromRGB(0.5, 0.5, 0.5), Color::fromRGB(0.5, 0.5, 0.5, 0.99));
}

}  // namespace
}  // namespace platform
