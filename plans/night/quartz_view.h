#pragma once
// The base of the night screen's drawing views: a clear, opaque-flagged view whose drawing step
// hands the graphics context to drawInContext, which each kind overrides. Every drawing starts on
// a clear bitmap. Main thread only.

#include "platform/ui/view.h"

class QuartzView : public platform::View {
 public:
  explicit QuartzView(const platform::Rect& frame);

  // Draws the view's content; nothing here.
  virtual void drawInContext(platform::GraphicsContext& context, const platform::Rect& rect);

  void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) final;
};
