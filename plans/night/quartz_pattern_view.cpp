/*
 * Builds two checker tiles once, in the constructor, and paints the fixed list from samples() with
 * them at each drawing. A sample without a colour uses the coloured tile as it is; one with a
 * colour first has the stencil turned into a tile of that colour. Either tile then becomes a
 * pattern colour for a fill or a stroke.
 */
#include "plans/night/quartz_pattern_view.h"

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace {

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;

constexpr double kHalf = QuartzPatternView::kPatternSide / 2;

// The checker's top-left and bottom-right squares in `ink`, the other two in `paper` (clear for
// the stencil). Drawn at two pixels a point, as the screen is.
std::shared_ptr<platform::Image> makeChecker(const Color& ink, const Color& paper) {
  GraphicsContext tile({QuartzPatternView::kPatternSide, QuartzPatternView::kPatternSide}, 2);
  tile.setFillColor(paper);
  tile.fillRect(Rect(kHalf, 0, kHalf, kHalf));
  tile.fillRect(Rect(0, kHalf, kHalf, kHalf));
  tile.setFillColor(ink);
  tile.fillRect(Rect(0, 0, kHalf, kHalf));
  tile.fillRect(Rect(kHalf, kHalf, kHalf, kHalf));
  return tile.takeImage();
}

// The stencil's squares in `color`, the rest clear: the stencil painted in one colour.
std::shared_ptr<platform::Image> paintStencil(const platform::Image& stencil, const Color& color) {
  GraphicsContext tile({QuartzPatternView::kPatternSide, QuartzPatternView::kPatternSide}, 2);
  const Rect whole(0, 0, QuartzPatternView::kPatternSide, QuartzPatternView::kPatternSide);
  // The clip must be set before the fill, so that the colour lands only on the stencil's ink
  // squares; the stencil's own black never shows.
  tile.clipToMask(stencil, whole);
  tile.setFillColor(color);
  tile.fillRect(whole);
  return tile.takeImage();
}

}  // namespace

std::vector<QuartzPatternView::Sample> QuartzPatternView::samples() {
  const Color red = Color::fromRGB255(255, 0, 0);
  const Color green = Color::fromRGB255(0, 160, 0);
  const Color blue = Color::fromRGB255(0, 0, 255);
  // Fills stand in the left column, strokes in the right. A stroke reaches 5 points past its
  // rectangle, so the right column ends at 305 and the last row at 455.
  return {{Rect(20, 20, 130, 130), false, std::nullopt}, {Rect(170, 20, 130, 130), true, std::nullopt},
          {Rect(20, 170, 130, 130), false, red},         {Rect(170, 170, 130, 130), true, green},
          {Rect(20, 320, 130, 130), false, blue},        {Rect(170, 320, 130, 130), true, blue}};
}

QuartzPatternView::QuartzPatternView(const platform::Rect& frame)
    : QuartzView(frame),
      coloredPattern_(makeChecker(inkColor(), paperColor())),
      uncoloredPattern_(makeChecker(Color::blackColor(), Color::clearColor())) {}

void QuartzPatternView::drawInContext(GraphicsContext& context, const Rect& rect) {
  context.saveState();
  context.clipToRect(rect);
  for (const Sample& sample : samples()) drawSample(context, sample);
  context.restoreState();
}

void QuartzPatternView::drawSample(GraphicsContext& context, const Sample& sample) const {
  // Each coloured sample gets a new tile at every drawing, four in all; the stencil itself stays
  // unchanged.
  const Color paint = Color::fromPatternImage(sample.color ? paintStencil(*uncoloredPattern_, *sample.color)
                                                           : coloredPattern_);
  // Saving and restoring here keeps one sample's paint and line width from reaching the next.
  context.saveState();
  if (sample.stroked) {
    context.setStrokeColor(paint);
    context.setLineWidth(kStrokeWidth);
    context.strokeRect(sample.rect);
  } else {
    context.setFillColor(paint);
    context.fillRect(sample.rect);
  }
  context.restoreState();
}
