#pragma once
// Internal to the drawing context: the soft edge of a shadow. cairo draws no shadows, so the
// context paints the alpha of what was drawn, blurred, under it.

#include "platform/graphics/cairo_support.h"

namespace platform {

// The alpha of an ARGB32 image surface, blurred with a spread of about `sigma` pixels (three box
// passes approximate a Gaussian), as an A8 surface with the same size and device offset. Null
// when the surface holds no pixels to read.
SurfacePtr blurredAlpha(cairo_surface_t* surface, double sigma);

}  // namespace platform
