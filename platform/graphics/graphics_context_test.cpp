#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <numbers>

#include "platform/graphics/cairo_support.h"
#include "platform/graphics/current_context.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace platform {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kClear{0, 0, 0, 0};

bool near(Rgba8 a, Rgba8 b, int tolerance = 2) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

PixelBuffer pixelsOf(const GraphicsContext& context) { return context.makeImage()->pixels(); }

// 10 × 10 points: top half the colour, bottom half transparent.
std::shared_ptr<Image> topHalf(const Color& color, double scale = 1, bool opaque = false) {
  GraphicsContext context({10, 10}, scale, opaque);
  context.setFillColor(color);
  context.fillRect(Rect(0, 0, 10, 5));
  return context.makeImage();
}

TEST(GraphicsContextTest, SizeScaleAndEmptyContexts) {
  GraphicsContext context({320, 100.5}, 2);
  EXPECT_EQ(context.pixelWidth(), 640);
  EXPECT_EQ(context.pixelHeight(), 201);
  EXPECT_EQ(context.makeImage()->size(), (Size{320, 100.5}));
  EXPECT_EQ(context.makeImage()->pixels().at(0, 0), kClear);
  GraphicsContext opaque({2, 2}, 1, true);
  EXPECT_EQ(opaque.makeImage()->pixels().at(1, 1), (Rgba8{0, 0, 0, 255}));

  GraphicsContext empty({0, 10}, 2);
  empty.fillRect(Rect(0, 0, 10, 10));
  empty.drawText("nothing", Point{0, 0}, Font::systemFont(12));
  EXPECT_EQ(empty.pixelWidth(), 0);
  EXPECT_EQ(empty.makeImage(), nullptr);
}

TEST(GraphicsContextTest, TransformsAndTheirReadBack) {
  GraphicsContext context({20, 20}, 2);
  context.translate(10, 0);
  context.scaleBy(0.5, 1);
  AffineTransform t = context.currentTransform();
  EXPECT_EQ(t, (AffineTransform{0.5, 0, 0, 1, 10, 0}));
  context.setFillColor(Color::redColor());
  context.fillRect(Rect(0, 0, 4, 4));  // lands on points (10..12, 0..4)
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_EQ(pixels.at(21, 1), kRed);
  EXPECT_EQ(pixels.at(25, 1), kClear);
  EXPECT_EQ(pixels.at(19, 1), kClear);

  GraphicsContext flipped({20, 20}, 1);
  flipped.flipVertically(20);
  EXPECT_EQ(flipped.currentTransform().apply(Point{0, 0}), (Point{0, 20}));
  flipped.setFillColor(Color::redColor());
  flipped.fillRect(Rect(0, 0, 20, 5));  // the bottom strip once flipped
  EXPECT_EQ(pixelsOf(flipped).at(5, 18), kRed);
  EXPECT_EQ(pixelsOf(flipped).at(5, 2), kClear);
}

TEST(GraphicsContextTest, FillRulesDecideTheHole) {
  for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
    GraphicsContext context({30, 30}, 1);
    context.setFillColor(Color::blueColor());
    context.addRect(Rect(0, 0, 30, 30));
    context.addRect(Rect(10, 10, 10, 10));  // same direction as the outer one
    context.fillPath(rule);
    EXPECT_TRUE(context.isPathEmpty());
    PixelBuffer pixels = pixelsOf(context);
    EXPECT_EQ(pixels.at(2, 2), kBlue);
    EXPECT_EQ(pixels.at(15, 15), rule == FillRule::NonZero ? kBlue : kClear);
  }
}

TEST(GraphicsContextTest, ArcsFollowTheDirectionFlag) {
  struct Case {
    double start;
    double end;
    bool clockwise;
    bool lowerRight;  // (+x, +y) quadrant painted
    bool upperRight;  // (+x, −y) quadrant painted
  };
  const Case cases[] = {
      {0, kPi / 2, false, true, false},          // increasing angles: the quarter below
      {0, kPi / 2, true, false, true},           // decreasing: the other three quarters
      {3 * kPi / 2, -kPi / 2, false, true, true}, // a whole turn apart: the full disc
      {kPi / 2, kPi / 2 + 0.0001, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    GraphicsContext context({40, 40}, 1);
    context.setFillColor(Color::redColor());
    context.moveTo({20, 20});
    context.addArc({20, 20}, 15, c.start, c.end, c.clockwise);
    context.closePath();
    context.fillPath();
    PixelBuffer pixels = pixelsOf(context);
    EXPECT_EQ(pixels.at(27, 27) == kRed, c.lowerRight);
    EXPECT_EQ(pixels.at(27, 12) == kRed, c.upperRight);
  }
}

TEST(GraphicsContextTest, StrokesTakeWidthAndDash) {
  GraphicsContext context({40, 10}, 1);
  context.setStrokeColor(Color::blueColor());
  context.setLineWidth(4);
  context.setLineDash(0, {5, 5});
  context.strokeLine({0, 5}, {40, 5});
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_EQ(pixels.at(2, 3), kBlue);   // within the width of the first dash
  EXPECT_EQ(pixels.at(2, 0), kClear);  // beyond the width
  EXPECT_EQ(pixels.at(7, 5), kClear);  // in the first gap
  EXPECT_EQ(pixels.at(12, 5), kBlue);

  // Degenerate dashes fall back to a solid line instead of breaking the context.
  context.setLineDash(0, {0, 0});
  context.strokeLine({0, 9}, {40, 9});
  EXPECT_EQ(pixelsOf(context).at(7, 9), kBlue);
}

TEST(GraphicsContextTest, SaveAndRestoreBringBackColourClipAndTransform) {
  GraphicsContext context({20, 20}, 1);
  context.setFillColor(Color::redColor());
  context.saveState();
  context.setFillColor(Color::blueColor());
  context.clipToRect(Rect(0, 0, 5, 5));
  context.translate(100, 100);
  context.scaleBy(0, 1);  // would break cairo for good; skipped
  context.translate(std::numeric_limits<double>::quiet_NaN(), 0);
  EXPECT_EQ(context.currentTransform(), AffineTransform::translation(100, 100));
  context.restoreState();
  context.restoreState();  // unmatched: nothing happens
  EXPECT_EQ(context.fillColor(), Color::redColor());
  EXPECT_TRUE(context.currentTransform().isIdentity());
  EXPECT_EQ(context.clipBoundingBox(), Rect(0, 0, 20, 20));
  context.fillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(pixelsOf(context).at(15, 15), kRed);
}

TEST(GraphicsContextTest, TransparencyLayerFadesItsDrawingAsOnePiece) {
  for (bool layered : {false, true}) {
    SCOPED_TRACE(layered);
    GraphicsContext context({30, 10}, 1);
    context.setAlpha(0.5);
    if (layered) context.beginTransparencyLayer();
    context.setFillColor(Color::redColor());
    context.fillRect(Rect(0, 0, 20, 10));
    context.fillRect(Rect(10, 0, 20, 10));
    context.saveState();  // left open: ending the layer closes it
    if (layered) context.endTransparencyLayer();
    PixelBuffer pixels = pixelsOf(context);
    EXPECT_TRUE(near(pixels.at(5, 5), Rgba8{128, 0, 0, 128}));
    // Without a layer the overlap shows through itself; with one it is as faint as the rest.
    EXPECT_TRUE(near(pixels.at(15, 5), layered ? Rgba8{128, 0, 0, 128} : Rgba8{191, 0, 0, 191}));
  }
  GraphicsContext context({4, 4}, 1);
  context.endTransparencyLayer();  // unmatched: nothing happens
  context.beginTransparencyLayer();
  context.translate(2, 0);
  context.restoreState();  // cannot reach outside the layer
  EXPECT_EQ(context.currentTransform(), AffineTransform::translation(2, 0));
  context.endTransparencyLayer();
  EXPECT_TRUE(context.currentTransform().isIdentity());
}

TEST(GraphicsContextTest, AlphaAndPatternColours) {
  GraphicsContext context({8, 4}, 1);
  context.setAlpha(0.5);
  context.setFillColor(Color::redColor());
  context.fillRect(Rect(0, 0, 4, 4));
  context.setAlpha(1);
  // A 2 × 1 pattern, red then blue, tiled from the origin.
  PixelBuffer tile = PixelBuffer::make(2, 1);
  tile.set(0, 0, kRed);
  tile.set(1, 0, kBlue);
  context.setFillColor(Color::fromPatternImage(Image::fromPixels(tile)));
  context.fillRect(Rect(4, 0, 4, 4));
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_TRUE(near(pixels.at(1, 1), Rgba8{128, 0, 0, 128}));
  EXPECT_EQ(pixels.at(4, 2), kRed);
  EXPECT_EQ(pixels.at(5, 2), kBlue);
  EXPECT_EQ(pixels.at(6, 2), kRed);
}

TEST(GraphicsContextTest, BlendModes) {
  // Multiply: each channel is the product where both are painted.
  GraphicsContext multiply({4, 4}, 1);
  multiply.setFillColor(Color::fromRGB255(200, 100, 50));
  multiply.fillRect(Rect(0, 0, 4, 4));
  multiply.setBlendMode(BlendMode::Multiply);
  multiply.setFillColor(Color::fromRGB255(128, 255, 0));
  multiply.fillRect(Rect(0, 0, 2, 4));
  EXPECT_TRUE(near(pixelsOf(multiply).at(0, 0), Rgba8{100, 100, 0, 255}));
  EXPECT_TRUE(near(pixelsOf(multiply).at(3, 0), Rgba8{200, 100, 50, 255}));

  // Clear: the painted area becomes transparent.
  GraphicsContext clear({20, 20}, 1);
  clear.setFillColor(Color::redColor());
  clear.fillRect(Rect(0, 0, 20, 20));
  clear.setBlendMode(BlendMode::Clear);
  clear.fillEllipse(Rect(5, 5, 10, 10));
  EXPECT_EQ(pixelsOf(clear).at(10, 10), kClear);
  EXPECT_EQ(pixelsOf(clear).at(1, 1), kRed);

  // Source-atop tints what is there and nothing else.
  GraphicsContext tint({20, 20}, 1);
  tint.setFillColor(Color::redColor());
  tint.fillRect(Rect(0, 0, 10, 20));
  tint.setBlendMode(BlendMode::SourceAtop);
  tint.setFillColor(Color::blueColor());
  tint.fillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(pixelsOf(tint).at(5, 5), kBlue);
  EXPECT_EQ(pixelsOf(tint).at(15, 5), kClear);

  // Destination-in keeps what is there by the new alpha, inside the shape only.
  GraphicsContext keep({20, 20}, 1);
  keep.setFillColor(Color::redColor());
  keep.fillRect(Rect(0, 0, 20, 20));
  keep.setBlendMode(BlendMode::DestinationIn);
  keep.setFillColor(Color::whiteColor().withAlpha(0.5));
  keep.fillRect(Rect(0, 0, 10, 20));
  EXPECT_TRUE(near(pixelsOf(keep).at(5, 5), Rgba8{128, 0, 0, 128}));
  EXPECT_EQ(pixelsOf(keep).at(15, 5), kRed);
}

TEST(GraphicsContextTest, ClipToMaskUsesAlphaOrGreyLevel) {
  struct Case {
    const char* what;
    std::shared_ptr<Image> mask;
    ImageRows rows;
    bool topPainted;
  };
  const Case cases[] = {
      {"alpha", topHalf(Color::blackColor()), ImageRows::TopDown, true},
      {"alpha, bottom-up rows", topHalf(Color::blackColor()), ImageRows::BottomUp, false},
      {"grey level of an opaque image", topHalf(Color::whiteColor(), 2, true), ImageRows::TopDown, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GraphicsContext context({20, 20}, 2);
    context.clipToMask(*c.mask, Rect(0, 0, 10, 10), c.rows);
    context.setFillColor(Color::redColor());
    context.fillRect(Rect(0, 0, 20, 20));
    PixelBuffer pixels = pixelsOf(context);
    EXPECT_EQ(pixels.at(10, 4), c.topPainted ? kRed : kClear);
    EXPECT_EQ(pixels.at(10, 15), c.topPainted ? kClear : kRed);
    EXPECT_EQ(pixels.at(30, 4), kClear);  // outside the mask's rectangle
  }
}

TEST(GraphicsContextTest, ColourisingThroughAFlippedMaskKeepsTheImageUpright) {
  // Fill the shape of an image with a colour and shade it by the image, in a flipped context as
  // code written for the y-up convention does: flip, clip to the image as a mask, fill, then
  // draw the image over it with multiply.
  std::shared_ptr<Image> shape = topHalf(Color::fromWhite(0.5));
  GraphicsContext context({10, 10}, 1);
  context.scaleBy(1, -1);
  context.translate(0, -10);
  Rect bounds(0, 0, 10, 10);
  context.saveState();
  context.clipToMask(*shape, bounds, ImageRows::BottomUp);
  context.setFillColor(Color::redColor());
  context.fillRect(bounds);
  context.restoreState();
  context.setBlendMode(BlendMode::Multiply);
  context.drawImage(*shape, bounds, ImageRows::BottomUp);
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_TRUE(near(pixels.at(5, 2), Rgba8{128, 0, 0, 255}));
  EXPECT_EQ(pixels.at(5, 8), kClear);
}

TEST(GraphicsContextTest, ImagesDrawUprightOrBottomUp) {
  std::shared_ptr<Image> image = topHalf(Color::blueColor(), 2);
  GraphicsContext context({20, 10}, 2);
  context.drawImage(*image, Point{0, 0});
  context.drawImage(*image, Rect(10, 0, 10, 10), ImageRows::BottomUp);
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_EQ(pixels.at(10, 2), kBlue);
  EXPECT_EQ(pixels.at(10, 18), kClear);
  EXPECT_EQ(pixels.at(30, 2), kClear);
  EXPECT_EQ(pixels.at(30, 18), kBlue);
}

TEST(GraphicsContextTest, LinearGradientEndsAndExtension) {
  Gradient gradient = Gradient::evenlySpaced({Color::redColor(), Color::blueColor()});
  for (bool extend : {false, true}) {
    SCOPED_TRACE(extend);
    GraphicsContext context({10, 100}, 1);
    context.drawLinearGradient(gradient, {0, 20}, {0, 80}, GradientExtend{extend, extend});
    PixelBuffer pixels = pixelsOf(context);
    EXPECT_TRUE(near(pixels.at(5, 20), kRed, 8));
    EXPECT_TRUE(near(pixels.at(5, 79), kBlue, 8));
    EXPECT_TRUE(near(pixels.at(5, 50), Rgba8{128, 0, 128, 255}, 8));
    EXPECT_EQ(pixels.at(5, 5), extend ? kRed : kClear);
    EXPECT_EQ(pixels.at(5, 95), extend ? kBlue : kClear);
  }
}

TEST(GraphicsContextTest, RadialGradientBetweenCircles) {
  Gradient gradient = Gradient::evenlySpaced({Color::redColor(), Color::blueColor()});
  GraphicsContext context({100, 100}, 1);
  context.drawRadialGradient(gradient, {50, 50}, 10, {50, 50}, 40, GradientExtend{false, true});
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_EQ(pixels.at(50, 50), kClear);              // inside the start circle, not extended
  EXPECT_TRUE(near(pixels.at(61, 50), kRed, 16));    // just past the start circle
  EXPECT_TRUE(near(pixels.at(50, 89), kBlue, 16));   // at the end circle
  EXPECT_EQ(pixels.at(2, 2), kBlue);                 // extended after the end
}

TEST(GraphicsContextTest, ShadowsFallUnderTheShape) {
  GraphicsContext sharp({30, 30}, 1);
  sharp.setShadow({5, 5}, 0, Color::blackColor());
  sharp.setFillColor(Color::redColor());
  sharp.fillRect(Rect(5, 5, 10, 10));
  PixelBuffer pixels = pixelsOf(sharp);
  EXPECT_EQ(pixels.at(10, 10), kRed);
  EXPECT_EQ(pixels.at(17, 17), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(pixels.at(3, 3), kClear);

  GraphicsContext soft({60, 30}, 1);
  soft.setShadow({0, 0}, 6, Color::blackColor());
  soft.setFillColor(Color::redColor());
  soft.fillRect(Rect(10, 10, 10, 10));
  Rgba8 edge = pixelsOf(soft).at(21, 15);
  EXPECT_GT(edge.alpha, 0);
  EXPECT_LT(edge.alpha, 255);

  soft.clearShadow();
  soft.fillRect(Rect(50, 0, 2, 2));
  EXPECT_EQ(pixelsOf(soft).at(51, 1), kRed);
  EXPECT_EQ(pixelsOf(soft).at(53, 1).alpha, 0);
}

TEST(GraphicsContextTest, ProgressRingOfTrackSectorAndClearCentre) {
  // The circular progress drawing: a track disc, a sector of a quarter from the bottom, caps of
  // the sector's colour and a transparent centre cut with the clear blend mode.
  GraphicsContext context({100, 100}, 2);
  Point c{50, 50};
  double r = 50;
  context.setFillColor(Color::lightGrayColor());
  context.moveTo(c);
  context.addArc(c, r, 3 * kPi / 2, -kPi / 2, false);
  context.closePath();
  context.fillPath();
  context.setFillColor(Color::redColor());
  context.moveTo(c);
  context.addArc(c, r, kPi / 2, kPi / 2 + 2 * kPi * 0.25, false);
  context.closePath();
  context.fillPath();
  context.setBlendMode(BlendMode::Clear);
  context.fillEllipse(Rect(c.x - r * 0.7, c.y - r * 0.7, r * 1.4, r * 1.4));
  PixelBuffer pixels = pixelsOf(context);
  EXPECT_EQ(pixels.at(2 * 30, 2 * 93), kRed);           // lower left: the quarter after the bottom
  EXPECT_EQ(pixels.at(2 * 93, 2 * 40).red, 170);        // right side: the track
  EXPECT_EQ(pixels.at(2 * 50, 2 * 50), kClear);         // the centre
}

// The picture taken from a context is the bitmap itself: what the context draws afterwards goes
// nowhere, and the context has no more picture to give.
TEST(GraphicsContextTest, TakingThePictureEndsTheContextsDrawing) {
  GraphicsContext context({4, 4}, 1);
  context.setFillColor(Color::redColor());
  context.fillRect(Rect(0, 0, 4, 4));
  std::shared_ptr<Image> picture = context.takeImage();
  ASSERT_TRUE(picture);
  context.setFillColor(Color::blueColor());
  context.fillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(picture->pixels().at(1, 1), kRed);
  EXPECT_FALSE(context.takeImage());
  EXPECT_FALSE(context.makeImage());
}

// A reusable bitmap lends its pixels to the next picture only once no picture of them is held, and
// clears them first; a held picture never changes, and another size gets pixels of its own.
TEST(GraphicsContextTest, AReusableBitmapIsDrawnAgainOnlyOnceItsPictureIsLetGo) {
  ReusableBitmap bitmap;
  auto draw = [&bitmap](Size size, const Color& color, const Rect& rect) {
    GraphicsContext context(bitmap, size, 1);
    context.setFillColor(color);
    context.fillRect(rect);
    return context.takeImage();
  };
  std::shared_ptr<Image> red = draw({10, 10}, Color::redColor(), Rect(0, 0, 10, 10));
  std::shared_ptr<Image> blue = draw({10, 10}, Color::blueColor(), Rect(0, 0, 5, 5));
  EXPECT_EQ(red->pixels().at(2, 2), kRed);  // held: drawn over by nothing
  EXPECT_EQ(red->pixels().at(8, 8), kRed);
  EXPECT_EQ(blue->pixels().at(2, 2), kBlue);
  EXPECT_EQ(blue->pixels().at(8, 8), kClear);

  std::weak_ptr<cairo_surface_t> kept = blue->internals().surface;
  red.reset();
  blue.reset();
  ASSERT_FALSE(kept.expired());  // the bitmap keeps the last picture's pixels
  std::shared_ptr<Image> again = draw({10, 10}, Color::blueColor(), Rect(5, 5, 5, 5));
  EXPECT_EQ(again->internals().surface.get(), kept.lock().get());
  EXPECT_EQ(again->pixels().at(2, 2), kClear);  // cleared before the drawing
  EXPECT_EQ(again->pixels().at(8, 8), kBlue);

  std::shared_ptr<Image> small = draw({4, 4}, Color::redColor(), Rect(0, 0, 4, 4));
  EXPECT_EQ(small->pixelWidth(), 4);
  EXPECT_NE(small->internals().surface.get(), again->internals().surface.get());
  EXPECT_EQ(again->pixels().at(8, 8), kBlue);
}

// Scratch pixels start clear wherever an earlier drawing painted, a picture taken from them keeps
// its pixels after the next loan, and a drawing begun during a loan gets pixels of its own.
TEST(GraphicsContextTest, ScratchPixelsAreClearedWherePaintedAndPicturesAreCopiedOut) {
  ScratchBitmap scratch;
  std::shared_ptr<Image> red;
  {
    GraphicsContext context(scratch, {200, 200}, 1);
    context.setFillColor(Color::redColor());
    context.fillRect(Rect(0, 0, 200, 200));
    red = context.takeImage();
  }
  GraphicsContext smaller(scratch, {190, 180}, 1);
  GraphicsContext during(scratch, {200, 200}, 1);
  during.setFillColor(Color::redColor());
  during.fillRect(Rect(0, 0, 200, 200));
  smaller.setFillColor(Color::blueColor());
  smaller.fillRect(Rect(10, 10, 5, 5));
  std::shared_ptr<Image> blue = smaller.takeImage();
  EXPECT_EQ(blue->pixelWidth(), 190);
  for (Point p : {Point{0, 0}, Point{189, 179}, Point{100, 100}}) EXPECT_EQ(blue->pixels().at(int(p.x), int(p.y)), kClear);
  EXPECT_EQ(blue->pixels().at(12, 12), kBlue);
  EXPECT_EQ(red->pixels().at(12, 12), kRed);
  EXPECT_EQ(red->pixels().at(199, 199), kRed);
}

TEST(CurrentContextTest, ImageContextsStackOverPushedContexts) {
  EXPECT_EQ(currentContext(), nullptr);
  GraphicsContext outer({4, 4}, 1);
  pushContext(outer);
  EXPECT_EQ(currentContext(), &outer);
  EXPECT_EQ(imageFromCurrentImageContext(), nullptr);  // not an image context

  beginImageContext({3, 2});
  ASSERT_NE(currentContext(), nullptr);
  EXPECT_NE(currentContext(), &outer);
  currentContext()->setFillColor(Color::redColor());
  currentContext()->fillRect(Rect(0, 0, 3, 2));
  std::shared_ptr<Image> image = imageFromCurrentImageContext();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), kMainScreenScale);
  EXPECT_EQ(image->size(), (Size{3, 2}));
  EXPECT_EQ(image->pixels().at(5, 3), kRed);
  endImageContext();

  EXPECT_EQ(currentContext(), &outer);
  endImageContext();  // the top is not an image context: it stays
  EXPECT_EQ(currentContext(), &outer);
  popContext();
  EXPECT_EQ(currentContext(), nullptr);
  popContext();
}

std::shared_ptr<Image> filled(Size size, const Color& color) {
  GraphicsContext context(size, 1);
  context.setFillColor(color);
  context.fillRect(Rect({0, 0}, size));
  return context.makeImage();
}

// A picture squeezed into a sliver of a hundredth of a bitmap pixel (a view growing from nothing,
// at its first instant) must not spoil the bitmap: what is drawn after it still shows, and the
// picture still saves.
TEST(GraphicsContextTest, APictureSqueezedIntoASliverLeavesTheBitmapWhole) {
  std::shared_ptr<Image> wide = filled({1000, 40}, Color::redColor());
  std::shared_ptr<Image> tall = filled({40, 1000}, Color::redColor());
  // Slivers straddle a pixel's edge, so that they are not clipped away whole.
  constexpr double kSliver = 0.004;
  struct Case {
    const char* name;
    std::shared_ptr<Image> image;
    Rect rect;
    double turn;
  };
  const Case cases[] = {
      {"narrow", wide, Rect(50 - kSliver / 2, 10, kSliver, 20), 0},
      {"short", tall, Rect(10, 50 - kSliver / 2, 20, kSliver), 0},
      {"narrow, turned a quarter", wide, Rect(-kSliver / 2, -10, kSliver, 20), kPi / 2},
      {"narrow, stretchable", wide->stretchable(100, 0), Rect(50 - kSliver / 2, 10, kSliver, 20), 0},
  };
  for (const Case& sliver : cases) {
    SCOPED_TRACE(sliver.name);
    GraphicsContext context({100, 100}, 2);
    context.saveState();
    if (sliver.turn != 0) {
      context.translate(50, 50);
      context.rotate(sliver.turn);
    }
    context.drawImage(*sliver.image, sliver.rect);
    context.restoreState();
    context.setFillColor(Color::blueColor());
    context.fillRect(Rect(60, 60, 20, 20));
    std::shared_ptr<Image> picture = context.takeImage();
    ASSERT_TRUE(picture);
    std::string error;
    EXPECT_TRUE(picture->pngData(&error)) << error;
    EXPECT_EQ(picture->pixels().at(140, 140), kBlue);
    EXPECT_EQ(picture->pixels().at(20, 20), kClear);
  }
}

}  // namespace
}  // namespace platform
