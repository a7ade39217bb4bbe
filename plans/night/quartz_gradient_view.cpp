/*
 * Keeps three colours, a type and two extend flags, and paints from them whenever the base view
 * asks for a drawing. The setters only store a value and request a redraw; those for the type and
 * the flags skip it when nothing changed.
 */
#include "plans/night/quartz_gradient_view.h"

#include <algorithm>

#include "platform/graphics/gradient.h"
#include "platform/graphics/graphics_context.h"

QuartzGradientView::QuartzGradientView(const platform::Rect& frame)
    : QuartzView(frame),
      colors_{platform::Color::fromRGB255(255, 229, 36), platform::Color::fromRGB255(254, 137, 23),
              platform::Color::fromRGB255(159, 54, 21)} {}

void QuartzGradientView::setColors(const std::array<platform::Color, 3>& colors) {
  colors_ = colors;
  setNeedsDisplay();
}

void QuartzGradientView::setType(int type) {
  if (type == type_) return;
  type_ = type;
  setNeedsDisplay();
}

void QuartzGradientView::setExtendsPastStart(bool extends) {
  if (extends == extendsPastStart_) return;
  extendsPastStart_ = extends;
  setNeedsDisplay();
}

void QuartzGradientView::setExtendsPastEnd(bool extends) {
  if (extends == extendsPastEnd_) return;
  extendsPastEnd_ = extends;
  setNeedsDisplay();
}

void QuartzGradientView::drawInContext(platform::GraphicsContext& context, const platform::Rect& rect) {
  context.saveState();
  context.clipToRect(rect);
  const platform::Gradient gradient = platform::Gradient::evenlySpaced({colors_[0], colors_[1], colors_[2]});
  const platform::GradientExtend extend{extendsPastStart_, extendsPastEnd_};
  const platform::Rect box = bounds();
  // The geometry comes from the bounds, not from rect, so a partial redraw lines up with what is
  // already painted.
  if (type_ == kLinear) {
    context.drawLinearGradient(gradient, box.origin, {box.origin.x, box.origin.y + box.size.height}, extend);
  } else {
    // Any type other than kLinear lands here. A 320 × 480 view gives a side of 320, so the colours
    // run from radius 40 to radius 160 around (160, 240).
    const double side = std::min(box.size.width, box.size.height);
    const platform::Point center{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    context.drawRadialGradient(gradient, center, side * 0.125, center, side * 0.5, extend);
  }
  context.restoreState();
}
