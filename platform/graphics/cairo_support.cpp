/*
 * Bridges the platform's graphics types and cairo: it gives surfaces an owner, wraps them as
 * images, converts transforms and replays paths into a context. New surfaces pass through
 * adoptSurface, so callers see either a usable surface or null. appendPath feeds elements to cairo
 * in order and hands arcs and quadratic curves to their own helpers, since these depend on the
 * context's current point. Nothing here clears the context's path, so geometry is added to what is
 * already there.
 */
#include "platform/graphics/cairo_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// Arcs whose ends lie this close to a whole turn apart are drawn as full circles, so that a
// circle asked for as "from 3π/2 to −π/2" is not lost to rounding.
constexpr double kTurnTolerance = 1e-9;

}  // namespace

SurfacePtr adoptSurface(cairo_surface_t* surface) {
  if (!surface) return nullptr;
  // On failure cairo returns an error surface, not null, so the status must be asked; the
  // reference is still released.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return SurfacePtr(surface, cairo_surface_destroy);
}

SurfacePtr makeImageSurface(int width, int height, bool opaque) {
  if (width <= 0 || height <= 0) return nullptr;
  return adoptSurface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height));
}

SurfacePtr copySurface(cairo_surface_t* surface) {
  // Finishes pending drawing so that the pixels read below are current.
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  cairo_format_t format = cairo_image_surface_get_format(surface);
  SurfacePtr copy = adoptSurface(cairo_image_surface_create(format, width, height));
  if (!copy) return nullptr;
  const unsigned char* from = cairo_image_surface_get_data(surface);
  unsigned char* to = cairo_image_surface_get_data(copy.get());
  int fromStride = cairo_image_surface_get_stride(surface);
  int toStride = cairo_image_surface_get_stride(copy.get());
  int rowBytes = std::min(fromStride, toStride);
  for (int y = 0; y < height; ++y) {
    // The offset is widened before multiplying, so a large image cannot overflow int.
    std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, from + static_cast<std::ptrdiff_t>(y) * fromStride,
                static_cast<std::size_t>(rowBytes));
  }
  // Cairo must be told that its pixels were written directly, or it may go on using stale
  // contents.
  cairo_surface_mark_dirty(copy.get());
  return copy;
}

std::shared_ptr<Image> makeImage(SurfacePtr surface, double scale) {
  if (!surface) return nullptr;
  auto internals = std::make_shared<Image::Internals>();
  internals->surface = std::move(surface);
  // Zero, negative and NaN scales all fail this test and become 1.
  internals->scale = scale > 0 ? scale : 1;
  return std::make_shared<Image>(std::move(internals));
}

cairo_matrix_t toCairo(const AffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  return m;
}

// Cairo names the coefficients by row and column, so b pairs with yx and c with xy; swapping them
// would turn rotations the wrong way.
AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

void appendArc(cairo_t* cr, Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  // Written as a negation so that a NaN radius lands here too; the arc shrinks to its centre,
  // joined by a line to any open subpath.
  if (!(radius > 0)) {
    if (cairo_has_current_point(cr)) {
      cairo_line_to(cr, center.x, center.y);
    } else {
      cairo_move_to(cr, center.x, center.y);
    }
    return;
  }
  // From 3π/2 to −π/2 the difference is −2π, a whole turn. Cairo would shift the end by turns
  // until it meets the start and might draw nothing, so the end is set exactly one turn away.
  // Larger sweeps also become a single circle.
  bool wholeTurn = std::abs(endAngle - startAngle) >= kTurn - kTurnTolerance;
  if (clockwise) {
    cairo_arc_negative(cr, center.x, center.y, radius, startAngle, wholeTurn ? startAngle - kTurn : endAngle);
  } else {
    cairo_arc(cr, center.x, center.y, radius, startAngle, wholeTurn ? startAngle + kTurn : endAngle);
  }
}

void appendQuadCurve(cairo_t* cr, Point control, Point end) {
  // Without a current point the curve starts at its control point.
  double x0 = control.x;
  double y0 = control.y;
  if (cairo_has_current_point(cr)) {
    cairo_get_current_point(cr, &x0, &y0);
  } else {
    cairo_move_to(cr, x0, y0);
  }
  // The cubic with the same shape: each control point two thirds of the way to the quadratic's.
  constexpr double k = 2.0 / 3.0;
  // From (0, 0) with control (3, 3) and end (6, 0), the cubic's control points are (2, 2) and (4,
  // 2).
  cairo_curve_to(cr, x0 + k * (control.x - x0), y0 + k * (control.y - y0), end.x + k * (control.x - end.x),
                 end.y + k * (control.y - end.y), end.x, end.y);
}

void appendPath(cairo_t* cr, const Path& path) {
  for (const Path::Element& e : path.elements()) {
    switch (e.kind) {
      case Path::Kind::MoveTo:
        cairo_move_to(cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Kind::LineTo:
        cairo_line_to(cr, e.points[0].x, e.points[0].y);
        break;
      case Path::Kind::QuadCurveTo:
        appendQuadCurve(cr, e.points[0], e.points[1]);
        break;
      case Path::Kind::CurveTo:
        cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
        break;
      case Path::Kind::Arc:
        appendArc(cr, e.points[0], e.radius, e.startAngle, e.endAngle, e.clockwise);
        break;
      case Path::Kind::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

}  // namespace platform
