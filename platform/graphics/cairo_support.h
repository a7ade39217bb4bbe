#pragma once
// Shared by the graphics sources only (never included from a public header): cairo handles with
// owners, the inside of an Image, and conversions between our types and cairo's.

#include <cairo.h>

#include <memory>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"

namespace platform {

using SurfacePtr = std::shared_ptr<cairo_surface_t>;

// Takes over one reference; null (or an unusable surface) gives null.
SurfacePtr adoptSurface(cairo_surface_t* surface);
// An ARGB32 (or RGB24 when opaque) image surface, cleared; null when it cannot be made.
SurfacePtr makeImageSurface(int width, int height, bool opaque);
// A private copy of an image surface's pixels in the same format.
SurfacePtr copySurface(cairo_surface_t* surface);

struct Image::Internals {
  SurfacePtr surface;  // ARGB32 or RGB24, never written after the image is made
  double scale = 1;
  bool resizable = false;
  EdgeInsets capInsets;  // points
  bool placeholder = false;
};

// Wraps a surface that no one else writes to as an image.
std::shared_ptr<Image> makeImage(SurfacePtr surface, double scale);

cairo_matrix_t toCairo(const AffineTransform& t);
AffineTransform fromCairo(const cairo_matrix_t& m);

// Adds the path's elements to the context's current path (in the current user space).
void appendPath(cairo_t* cr, const Path& path);
// An arc with the drawing-context direction flag (see path.h).
void appendArc(cairo_t* cr, Point center, double radius, double startAngle, double endAngle, bool clockwise);
// A quadratic curve from the current point (the control point when there is none).
void appendQuadCurve(cairo_t* cr, Point control, Point end);

}  // namespace platform
