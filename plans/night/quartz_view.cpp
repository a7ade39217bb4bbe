/*
 * Gives drawing views a clear background and passes each drawRect call to drawInContext, which
 * paints nothing unless overridden.
 */
#include "plans/night/quartz_view.h"

QuartzView::QuartzView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(true);
}

void QuartzView::drawInContext(platform::GraphicsContext&, const platform::Rect&) {}

void QuartzView::drawRect(platform::GraphicsContext& context, const platform::Rect& rect) { drawInContext(context, rect); }
