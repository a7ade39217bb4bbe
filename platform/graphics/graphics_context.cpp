#include "platform/graphics/graphics_context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

#include "platform/graphics/cairo_support.h"
#include "platform/graphics/image.h"
#include "platform/graphics/shadow_blur.h"
#include "platform/graphics/text_engine.h"

namespace platform {

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal:
      return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Clear:
      return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
      return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn:
      return CAIRO_OPERATOR_IN;
    case BlendMode::SourceAtop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationIn:
      return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut:
      return CAIRO_OPERATOR_DEST_OUT;
  }
  return CAIRO_OPERATOR_OVER;
}

// Modes for which transparent source leaves the destination alone, so painting a whole group
// changes nothing outside what was drawn into it.
bool keepsUnpaintedArea(BlendMode mode) {
  return mode == BlendMode::Normal || mode == BlendMode::Multiply || mode == BlendMode::SourceAtop ||
         mode == BlendMode::DestinationOut;
}

cairo_fill_rule_t cairoFillRule(FillRule rule) {
  return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

int pixelsFor(double points, double scale) {
  double pixels = points * scale;
  if (!(pixels > 0)) return 0;
  return static_cast<int>(std::ceil(pixels - 1e-6));
}

// The pattern that shows pixels (width × height) of the surface inside the rectangle.
cairo_pattern_t* imagePattern(cairo_surface_t* surface, int width, int height, const Rect& rect) {
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, width / rect.size.width, height / rect.size.height);
  cairo_matrix_translate(&matrix, -rect.origin.x, -rect.origin.y);
  cairo_pattern_set_matrix(pattern, &matrix);
  return pattern;
}

// Cairo hands image drawing to pixman, whose transforms hold at most 32767 source pixels to one
// bitmap pixel. Past that (a picture squeezed into a sliver, as a view growing from zero width is
// at its first instant) the drawing fails and leaves the whole bitmap in an error state, so that
// nothing drawn in it can be read or saved. Such a picture is first shrunk to at most this many
// of its pixels to one of the bitmap's.
constexpr double kLargestShrink = 1024;

// How many of the rectangle's pixels (width × height) fall on one bitmap pixel along each side,
// as the context's transform places the rectangle.
Size shrinkOnBitmap(cairo_t* cr, Size pixels, const Rect& rect) {
  double wx = rect.size.width, wy = 0, hx = 0, hy = rect.size.height;
  cairo_user_to_device_distance(cr, &wx, &wy);
  cairo_user_to_device_distance(cr, &hx, &hy);
  return {pixels.width / std::hypot(wx, wy), pixels.height / std::hypot(hx, hy)};
}

// The surface's pixels resampled to a smaller size, shrunk along each side by at most kLargestShrink.
SurfacePtr shrunkForSliver(cairo_surface_t* surface, Size pixels, Size shrink) {
  const int width = static_cast<int>(std::ceil(pixels.width / std::clamp(shrink.width, 1.0, kLargestShrink)));
  const int height = static_cast<int>(std::ceil(pixels.height / std::clamp(shrink.height, 1.0, kLargestShrink)));
  SurfacePtr small = makeImageSurface(width, height, false);
  if (!small) return nullptr;
  cairo_t* cr = cairo_create(small.get());
  cairo_scale(cr, width / pixels.width, height / pixels.height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(small.get());
  return small;
}

// An opaque image masks by its grey level: the level becomes the alpha of an A8 surface.
SurfacePtr luminanceMask(const Image& image) {
  PixelBuffer pixels = image.pixels();
  SurfacePtr mask = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, pixels.width, pixels.height));
  if (!mask) return nullptr;
  cairo_surface_flush(mask.get());
  unsigned char* data = cairo_image_surface_get_data(mask.get());
  int stride = cairo_image_surface_get_stride(mask.get());
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      Rgba8 p = pixels.at(x, y);
      data[static_cast<std::ptrdiff_t>(y) * stride + x] =
          static_cast<unsigned char>((299 * p.red + 587 * p.green + 114 * p.blue + 500) / 1000);
    }
  }
  cairo_surface_mark_dirty(mask.get());
  return mask;
}

struct Shadow {
  Size offset;
  double blur = 0;
  Color color;
};

struct State {
  Color fill = Color::blackColor();
  Color stroke = Color::blackColor();
  double alpha = 1;
  BlendMode blend = BlendMode::Normal;
  std::optional<Shadow> shadow;
  // Coverage left by clipToMask, one byte a pixel of the bitmap; null when there is none.
  SurfacePtr mask;
};

}  // namespace

struct GraphicsContext::Impl {
  Size size;
  double scale = 1;
  bool opaque = false;
  bool hasPixels = false;
  SurfacePtr surface;
  cairo_t* cr = nullptr;
  State state;
  std::vector<State> saved;
  // For each open transparency layer, how many states were saved when it began.
  std::vector<std::size_t> layers;
  // The scratch bitmap whose pixels this context draws on, if lent, and whether anything was
  // painted: the scratch is cleared where the last drawing painted, and only there.
  ScratchBitmap::Kept* lentFrom = nullptr;
  bool painted = false;

  ~Impl();

  // Makes the colour cairo's source; returns the alpha still to apply when painting with it.
  double useColor(const Color& color) {
    if (color.patternImage) {
      const Image& image = *color.patternImage;
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.internals().surface.get());
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, image.scale(), image.scale());
      cairo_pattern_set_matrix(pattern, &matrix);
      cairo_set_source(cr, pattern);
      cairo_pattern_destroy(pattern);
      return color.alpha * state.alpha;
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * state.alpha);
    return 1;
  }

  // Runs a drawing step that paints with the current source, then lets the remaining alpha
  // apply to all of it at once (so overlapping parts of one stroke do not darken).
  void withRemainingAlpha(double alpha, const std::function<void()>& draw) {
    if (alpha >= 1) {
      draw();
      return;
    }
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }

  // Paints one drawing step under the blend mode, the shadow and the mask. `draw` paints with
  // its own source; the path it needs must be rebuilt inside it, since groups may intervene.
  void composite(const std::function<void()>& draw) {
    painted = true;
    bool shadowed = state.shadow && !state.shadow->color.isClear();
    cairo_set_operator(cr, cairoOperator(state.blend));
    if (!shadowed && !state.mask) {
      draw();
      return;
    }
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw();
    cairo_pattern_t* content = cairo_pop_group(cr);
    if (shadowed) content = addShadow(content);
    if (state.mask) content = applyMask(content);
    cairo_save(cr);
    cairo_set_source(cr, content);
    if (keepsUnpaintedArea(state.blend)) {
      cairo_paint(cr);
    } else {
      cairo_mask(cr, content);
    }
    cairo_restore(cr);
    cairo_pattern_destroy(content);
  }

  // A group holding the shadow of the content under the content itself; takes the content.
  cairo_pattern_t* addShadow(cairo_pattern_t* content) {
    const Shadow& shadow = *state.shadow;
    cairo_surface_t* drawn = nullptr;
    cairo_pattern_get_surface(content, &drawn);
    SurfacePtr blurred = blurredAlpha(drawn, shadow.blur * scale / 2);
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    if (blurred) {
      cairo_save(cr);
      // The offset is in the bitmap's own orientation, whatever the transform.
      cairo_identity_matrix(cr);
      cairo_set_source_rgba(cr, shadow.color.red, shadow.color.green, shadow.color.blue, shadow.color.alpha);
      cairo_mask_surface(cr, blurred.get(), shadow.offset.width * scale, shadow.offset.height * scale);
      cairo_restore(cr);
    }
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_pattern_destroy(content);
    return cairo_pop_group(cr);
  }

  // The content with the mask's coverage applied; takes the content.
  cairo_pattern_t* applyMask(cairo_pattern_t* content) {
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source_surface(cr, state.mask.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(content);
    return cairo_pop_group(cr);
  }

  // Fills the path (a copy of the current one) with the colour.
  void fill(cairo_path_t* path, FillRule rule, const Color& color) {
    composite([&] {
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_append_path(cr, path);
      cairo_set_fill_rule(cr, cairoFillRule(rule));
      // Clip and paint rather than fill: modes such as source-in then stay inside the shape.
      cairo_clip(cr);
      double rest = useColor(color);
      cairo_paint_with_alpha(cr, rest);
      cairo_restore(cr);
    });
  }

  void stroke(cairo_path_t* path, const Color& color) {
    composite([&] {
      cairo_save(cr);
      if (!keepsUnpaintedArea(state.blend)) {
        // Bounds modes that would otherwise reach past the stroke.
        double x0, y0, x1, y1;
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        cairo_new_path(cr);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(cr);
      }
      double rest = useColor(color);
      withRemainingAlpha(rest, [&] {
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        cairo_stroke(cr);
      });
      cairo_restore(cr);
    });
  }

  // Takes the current path away from cairo so that it can be replayed inside groups.
  cairo_path_t* takePath() {
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    return path;
  }

  // Paints pixels of the surface into the rectangle under the current alpha.
  void paintImagePart(cairo_surface_t* surface, const Rect& pixels, const Rect& rect) {
    if (rect.isEmpty() || pixels.isEmpty()) return;
    bool whole = pixels.minX() == 0 && pixels.minY() == 0 && pixels.width() == cairo_image_surface_get_width(surface) &&
                 pixels.height() == cairo_image_surface_get_height(surface);
    SurfacePtr part = whole ? SurfacePtr(cairo_surface_reference(surface), cairo_surface_destroy)
                            : adoptSurface(cairo_surface_create_for_rectangle(surface, pixels.minX(), pixels.minY(),
                                                                             pixels.width(), pixels.height()));
    Size sides = pixels.size;
    if (Size shrink = shrinkOnBitmap(cr, sides, rect); part && (shrink.width > kLargestShrink || shrink.height > kLargestShrink)) {
      part = shrunkForSliver(part.get(), sides, shrink);
      if (part) sides = Size{double(cairo_image_surface_get_width(part.get())), double(cairo_image_surface_get_height(part.get()))};
    }
    if (!part) return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    cairo_pattern_t* pattern = imagePattern(part.get(), static_cast<int>(sides.width), static_cast<int>(sides.height), rect);
    // Edge pixels repeat outwards so that a scaled image keeps hard edges at the clip.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, state.alpha);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
  }

  // Nine slices: the caps at their own size (shrunk together when the rectangle is smaller than
  // both), the middle stretched.
  void paintResizable(const Image& image, const Rect& rect) {
    EdgeInsets caps = image.capInsets();
    double s = image.scale();
    double pw = image.pixelWidth();
    double ph = image.pixelHeight();
    double left = std::min(caps.left * s, pw), right = std::min(caps.right * s, pw - left);
    double top = std::min(caps.top * s, ph), bottom = std::min(caps.bottom * s, ph - top);
    double columnsSrc[4] = {0, left, pw - right, pw};
    double rowsSrc[4] = {0, top, ph - bottom, ph};
    double w = rect.width(), h = rect.height();
    double capW = (left + right) / s, capH = (top + bottom) / s;
    double shrinkX = capW > w && capW > 0 ? w / capW : 1;
    double shrinkY = capH > h && capH > 0 ? h / capH : 1;
    Rect r = rect.standardized();
    double columns[4] = {r.minX(), r.minX() + left / s * shrinkX, r.maxX() - right / s * shrinkX, r.maxX()};
    double rows[4] = {r.minY(), r.minY() + top / s * shrinkY, r.maxY() - bottom / s * shrinkY, r.maxY()};
    // Slices meet at fractional pixels; adding them in a group makes the shared edge pixels
    // whole again instead of leaving a faint seam.
    cairo_push_group(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    double alpha = state.alpha;
    state.alpha = 1;
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        Rect source(columnsSrc[column], rowsSrc[row], columnsSrc[column + 1] - columnsSrc[column],
                    rowsSrc[row + 1] - rowsSrc[row]);
        Rect target(columns[column], rows[row], columns[column + 1] - columns[column], rows[row + 1] - rows[row]);
        paintImagePart(image.internals().surface.get(), source, target);
      }
    }
    state.alpha = alpha;
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }

  void paintImage(const Image& image, const Rect& rect) {
    if (image.isResizable()) {
      paintResizable(image, rect);
    } else {
      paintImagePart(image.internals().surface.get(), Rect(0, 0, image.pixelWidth(), image.pixelHeight()), rect);
    }
  }

  // Gradient stops in order, with the context's alpha.
  void addStops(cairo_pattern_t* pattern, const Gradient& gradient) {
    std::vector<GradientStop> stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.location < b.location; });
    for (const GradientStop& stop : stops) {
      const Color& c = stop.color;
      cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), c.red, c.green, c.blue,
                                        c.alpha * state.alpha);
    }
  }

  // Far enough from the point to lie outside the clip in every direction.
  double reachBeyondClip(Point from) const {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    double reach = 1;
    for (Point corner : {Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}}) {
      reach = std::max(reach, std::hypot(corner.x - from.x, corner.y - from.y));
    }
    return reach + 1;
  }

  // Clips to the band between the lines through start and end (each side opened when extended).
  void clipLinearBand(Point start, Point end, GradientExtend extend) {
    double length = std::hypot(end.x - start.x, end.y - start.y);
    Point along{(end.x - start.x) / length, (end.y - start.y) / length};
    Point across{-along.y, along.x};
    double far = reachBeyondClip(start) + length;
    double from = extend.beforeStart ? -far : 0;
    double to = extend.afterEnd ? far : length;
    auto corner = [&](double t, double side) {
      return Point{start.x + along.x * t + across.x * side, start.y + along.y * t + across.y * side};
    };
    Point corners[4] = {corner(from, -far), corner(to, -far), corner(to, far), corner(from, far)};
    cairo_new_path(cr);
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, corners[i].x, corners[i].y);
    cairo_close_path(cr);
    cairo_clip(cr);
  }

  void clipRadialArea(Point startCenter, double startRadius, Point endCenter, double endRadius,
                      GradientExtend extend) {
    if (!extend.beforeStart && startRadius > 0) {
      double far = reachBeyondClip(startCenter);
      cairo_new_path(cr);
      cairo_rectangle(cr, startCenter.x - far, startCenter.y - far, 2 * far, 2 * far);
      cairo_new_sub_path(cr);
      cairo_arc(cr, startCenter.x, startCenter.y, startRadius, 0, 2 * std::numbers::pi);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_clip(cr);
    }
    if (!extend.afterEnd) {
      cairo_new_path(cr);
      cairo_arc(cr, endCenter.x, endCenter.y, std::max(endRadius, 0.0), 0, 2 * std::numbers::pi);
      cairo_clip(cr);
    }
  }

  void paintGradient(cairo_pattern_t* pattern, const Gradient& gradient, const std::function<void()>& clipArea) {
    addStops(pattern, gradient);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    composite([&] {
      cairo_save(cr);
      clipArea();
      cairo_set_source(cr, pattern);
      cairo_paint(cr);
      cairo_restore(cr);
    });
    cairo_pattern_destroy(pattern);
  }

  Size drawLayout(const TextLayout& layout, Point topLeft, double boxWidth, TextAlignment alignment, bool clipToBox,
                  double boxHeight) {
    composite([&] {
      cairo_save(cr);
      cairo_new_path(cr);
      if (clipToBox || !keepsUnpaintedArea(state.blend)) {
        Size size = layout.size();
        double width = clipToBox ? boxWidth : std::max(boxWidth, size.width);
        double height = clipToBox ? boxHeight : size.height;
        cairo_rectangle(cr, topLeft.x, topLeft.y, width, height);
        cairo_clip(cr);
      }
      double rest = useColor(state.fill);
      withRemainingAlpha(rest, [&] { layout.draw(cr, topLeft, boxWidth, alignment); });
      cairo_restore(cr);
    });
    return layout.size();
  }
};

struct ReusableBitmap::Kept {
  SurfacePtr surface;
};

ReusableBitmap::ReusableBitmap() : kept_(std::make_unique<Kept>()) {}

ReusableBitmap::~ReusableBitmap() = default;

namespace {

// The kept surface, cleared, when nothing else holds it (no picture, pattern or context) and it has
// the size and format asked for; else a new one, kept from now on.
SurfacePtr reuseOrMakeSurface(SurfacePtr& kept, int width, int height, bool opaque) {
  cairo_surface_t* surface = kept.get();
  const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  if (surface && kept.use_count() == 1 && cairo_surface_get_reference_count(surface) == 1 &&
      cairo_image_surface_get_width(surface) == width && cairo_image_surface_get_height(surface) == height &&
      cairo_image_surface_get_format(surface) == format) {
    // The last holder (a picture drawn on another thread) let go before the counts read one: its
    // reads of the pixels come before the clearing below.
    std::atomic_thread_fence(std::memory_order_acquire);
    cairo_surface_flush(surface);
    std::memset(cairo_image_surface_get_data(surface), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) * static_cast<std::size_t>(height));
    cairo_surface_mark_dirty(surface);
    return kept;
  }
  kept = makeImageSurface(width, height, opaque);
  return kept;
}

}  // namespace

struct ScratchBitmap::Kept {
  SurfacePtr surface;
  // The part lent now, and the part painted on since the scratch was last cleared.
  int lentWidth = 0;
  int lentHeight = 0;
  int dirtyWidth = 0;
  int dirtyHeight = 0;
  bool lent = false;
};

ScratchBitmap::ScratchBitmap() : kept_(std::make_unique<Kept>()) {}

ScratchBitmap::~ScratchBitmap() = default;

GraphicsContext::Impl::~Impl() {
  if (cr) cairo_destroy(cr);
  surface.reset();
  if (!lentFrom) return;
  lentFrom->lent = false;
  if (painted) {
    lentFrom->dirtyWidth = std::max(lentFrom->dirtyWidth, lentFrom->lentWidth);
    lentFrom->dirtyHeight = std::max(lentFrom->dirtyHeight, lentFrom->lentHeight);
  }
}

namespace {

// Drawings smaller than this get pixels of their own: small bitmaps cost little to make.
constexpr int kSmallestLent = 1 << 15;
// The scratch grows no larger than this, in pixels (a tall phone screen at two pixels a point).
constexpr int kLargestLent = 640 * 1136;

// A transparent width × height surface over the top-left part of the scratch, grown first if it is
// too small; null when the drawing is not lent.
SurfacePtr lendScratch(ScratchBitmap::Kept& scratch, int width, int height) {
  if (scratch.lent || width * height < kSmallestLent) return nullptr;
  cairo_surface_t* kept = scratch.surface.get();
  const int keptWidth = kept ? cairo_image_surface_get_width(kept) : 0;
  const int keptHeight = kept ? cairo_image_surface_get_height(kept) : 0;
  if (width > keptWidth || height > keptHeight) {
    const int grownWidth = std::max(width, keptWidth);
    const int grownHeight = std::max(height, keptHeight);
    if (grownWidth * grownHeight > kLargestLent) return nullptr;
    scratch.surface = makeImageSurface(grownWidth, grownHeight, false);
    if (!scratch.surface) return nullptr;
    scratch.dirtyWidth = scratch.dirtyHeight = 0;
  }
  kept = scratch.surface.get();
  cairo_surface_flush(kept);
  unsigned char* data = cairo_image_surface_get_data(kept);
  const int stride = cairo_image_surface_get_stride(kept);
  for (int y = 0; y < scratch.dirtyHeight; ++y) {
    std::memset(data + static_cast<std::ptrdiff_t>(y) * stride, 0, static_cast<std::size_t>(scratch.dirtyWidth) * 4);
  }
  scratch.dirtyWidth = scratch.dirtyHeight = 0;
  SurfacePtr part = adoptSurface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
  scratch.lent = part != nullptr;
  scratch.lentWidth = width;
  scratch.lentHeight = height;
  return part;
}

}  // namespace

GraphicsContext::GraphicsContext(Size size, double scale, bool opaque) : GraphicsContext(nullptr, size, scale, opaque) {}

GraphicsContext::GraphicsContext(ReusableBitmap& bitmap, Size size, double scale, bool opaque)
    : GraphicsContext(&bitmap, size, scale, opaque) {}

GraphicsContext::GraphicsContext(ReusableBitmap* bitmap, Size size, double scale, bool opaque)
    : impl_(std::make_unique<Impl>()) {
  impl_->size = size;
  impl_->scale = scale > 0 ? scale : kMainScreenScale;
  impl_->opaque = opaque;
  int width = pixelsFor(size.width, impl_->scale);
  int height = pixelsFor(size.height, impl_->scale);
  impl_->hasPixels = width > 0 && height > 0;
  if (impl_->hasPixels) {
    impl_->surface = bitmap ? reuseOrMakeSurface(bitmap->kept_->surface, width, height, opaque)
                            : makeImageSurface(width, height, opaque);
  }
  beginDrawing();
}

GraphicsContext::GraphicsContext(ScratchBitmap& scratch, Size size, double scale) : impl_(std::make_unique<Impl>()) {
  impl_->size = size;
  impl_->scale = scale > 0 ? scale : kMainScreenScale;
  int width = pixelsFor(size.width, impl_->scale);
  int height = pixelsFor(size.height, impl_->scale);
  impl_->hasPixels = width > 0 && height > 0;
  if (impl_->hasPixels) {
    impl_->surface = lendScratch(*scratch.kept_, width, height);
    if (impl_->surface) {
      impl_->lentFrom = scratch.kept_.get();
    } else {
      impl_->surface = makeImageSurface(width, height, false);
    }
  }
  beginDrawing();
}

void GraphicsContext::beginDrawing() {
  // A context without pixels still gets a tiny surface so that every call stays harmless.
  if (!impl_->surface) {
    impl_->hasPixels = false;
    impl_->surface = makeImageSurface(1, 1, impl_->opaque);
  }
  impl_->cr = cairo_create(impl_->surface.get());
  cairo_scale(impl_->cr, impl_->scale, impl_->scale);
  // The phone's defaults where cairo's differ.
  cairo_set_line_width(impl_->cr, 1);
  cairo_set_miter_limit(impl_->cr, 10);
}

GraphicsContext::~GraphicsContext() = default;

Size GraphicsContext::size() const { return impl_->size; }
double GraphicsContext::scale() const { return impl_->scale; }
bool GraphicsContext::isOpaque() const { return impl_->opaque; }
int GraphicsContext::pixelWidth() const { return impl_->hasPixels ? cairo_image_surface_get_width(impl_->surface.get()) : 0; }
int GraphicsContext::pixelHeight() const {
  return impl_->hasPixels ? cairo_image_surface_get_height(impl_->surface.get()) : 0;
}

std::shared_ptr<Image> GraphicsContext::makeImage() const {
  if (!impl_->hasPixels) return nullptr;
  return platform::makeImage(copySurface(impl_->surface.get()), impl_->scale);
}

std::shared_ptr<Image> GraphicsContext::takeImage() {
  if (!impl_->hasPixels) return nullptr;
  // Lent pixels go back to the scratch: the picture is a copy.
  if (impl_->lentFrom) return makeImage();
  // The picture's pixels are never written again: the context goes on over a pixel of its own.
  cairo_destroy(impl_->cr);
  cairo_surface_flush(impl_->surface.get());
  std::shared_ptr<Image> image = platform::makeImage(std::move(impl_->surface), impl_->scale);
  impl_->hasPixels = false;
  impl_->state.mask.reset();
  impl_->surface = makeImageSurface(1, 1, impl_->opaque);
  impl_->cr = cairo_create(impl_->surface.get());
  return image;
}

void GraphicsContext::saveState() {
  impl_->saved.push_back(impl_->state);
  cairo_save(impl_->cr);
}

void GraphicsContext::restoreState() {
  if (impl_->saved.empty()) return;
  // A restore inside a layer never reaches the states saved outside it.
  if (!impl_->layers.empty() && impl_->saved.size() <= impl_->layers.back()) return;
  impl_->state = std::move(impl_->saved.back());
  impl_->saved.pop_back();
  cairo_restore(impl_->cr);
}

void GraphicsContext::beginTransparencyLayer() {
  saveState();
  impl_->layers.push_back(impl_->saved.size());
  cairo_push_group(impl_->cr);
  State& state = impl_->state;
  state.alpha = 1;
  state.blend = BlendMode::Normal;
  state.shadow.reset();
  state.mask.reset();
}

void GraphicsContext::endTransparencyLayer() {
  if (impl_->layers.empty()) return;
  std::size_t depth = impl_->layers.back();
  while (impl_->saved.size() > depth) restoreState();
  cairo_pattern_t* layer = cairo_pop_group(impl_->cr);
  impl_->layers.pop_back();
  restoreState();
  cairo_t* cr = impl_->cr;
  impl_->composite([&] {
    cairo_set_source(cr, layer);
    cairo_paint_with_alpha(cr, impl_->state.alpha);
  });
  cairo_pattern_destroy(layer);
}

void GraphicsContext::translate(double tx, double ty) { concat(AffineTransform::translation(tx, ty)); }
void GraphicsContext::scaleBy(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }
void GraphicsContext::rotate(double radians) { concat(AffineTransform::rotation(radians)); }

void GraphicsContext::concat(const AffineTransform& transform) {
  // cairo stops drawing for good after a singular or non-finite transform, even past a restore;
  // skipping such a step keeps the context usable.
  bool finite = std::isfinite(transform.a) && std::isfinite(transform.b) && std::isfinite(transform.c) &&
                std::isfinite(transform.d) && std::isfinite(transform.tx) && std::isfinite(transform.ty);
  if (!finite || !transform.isInvertible()) return;
  cairo_matrix_t matrix = toCairo(transform);
  cairo_transform(impl_->cr, &matrix);
}

void GraphicsContext::flipVertically(double height) {
  translate(0, height);
  scaleBy(1, -1);
}

AffineTransform GraphicsContext::currentTransform() const {
  cairo_matrix_t matrix;
  cairo_get_matrix(impl_->cr, &matrix);
  AffineTransform t = fromCairo(matrix);
  double s = impl_->scale;
  return {t.a / s, t.b / s, t.c / s, t.d / s, t.tx / s, t.ty / s};
}

void GraphicsContext::beginPath() { cairo_new_path(impl_->cr); }
void GraphicsContext::moveTo(Point p) { cairo_move_to(impl_->cr, p.x, p.y); }
void GraphicsContext::lineTo(Point p) { cairo_line_to(impl_->cr, p.x, p.y); }
void GraphicsContext::quadCurveTo(Point control, Point end) { appendQuadCurve(impl_->cr, control, end); }
void GraphicsContext::curveTo(Point control1, Point control2, Point end) {
  cairo_curve_to(impl_->cr, control1.x, control1.y, control2.x, control2.y, end.x, end.y);
}
void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  appendArc(impl_->cr, center, radius, startAngle, endAngle, clockwise);
}
void GraphicsContext::addRect(const Rect& rect) { appendPath(impl_->cr, Path::rect(rect)); }
void GraphicsContext::addRoundedRect(const Rect& rect, double cornerRadius) {
  appendPath(impl_->cr, Path::roundedRect(rect, cornerRadius));
}
void GraphicsContext::addEllipse(const Rect& rect) { appendPath(impl_->cr, Path::ellipse(rect)); }
void GraphicsContext::addPath(const Path& path) { appendPath(impl_->cr, path); }
void GraphicsContext::closePath() { cairo_close_path(impl_->cr); }

bool GraphicsContext::isPathEmpty() const {
  cairo_path_t* path = cairo_copy_path(impl_->cr);
  bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

void GraphicsContext::fillPath(FillRule rule) {
  cairo_path_t* path = impl_->takePath();
  impl_->fill(path, rule, impl_->state.fill);
  cairo_path_destroy(path);
}

void GraphicsContext::strokePath() {
  cairo_path_t* path = impl_->takePath();
  impl_->stroke(path, impl_->state.stroke);
  cairo_path_destroy(path);
}

void GraphicsContext::fillAndStrokePath(FillRule rule) {
  cairo_path_t* path = impl_->takePath();
  impl_->fill(path, rule, impl_->state.fill);
  impl_->stroke(path, impl_->state.stroke);
  cairo_path_destroy(path);
}

void GraphicsContext::fillRect(const Rect& rect) {
  beginPath();
  addRect(rect);
  fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
  beginPath();
  addRect(rect);
  strokePath();
}

void GraphicsContext::fillEllipse(const Rect& rect) {
  beginPath();
  addEllipse(rect);
  fillPath();
}

void GraphicsContext::strokeEllipse(const Rect& rect) {
  beginPath();
  addEllipse(rect);
  strokePath();
}

void GraphicsContext::strokeLine(Point from, Point to) {
  beginPath();
  moveTo(from);
  lineTo(to);
  strokePath();
}

void GraphicsContext::clearRect(const Rect& rect) {
  impl_->painted = true;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_restore(cr);
}

void GraphicsContext::clip(FillRule rule) {
  cairo_set_fill_rule(impl_->cr, cairoFillRule(rule));
  cairo_clip(impl_->cr);
}

void GraphicsContext::clipToRect(const Rect& rect) {
  cairo_t* cr = impl_->cr;
  cairo_path_t* path = impl_->takePath();
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

void GraphicsContext::clipToMask(const Image& mask, const Rect& rect, ImageRows rows) {
  if (rect.isEmpty()) {
    clipToRect(Rect(0, 0, 0, 0));
    return;
  }
  cairo_t* cr = impl_->cr;
  SurfacePtr coverage = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, cairo_image_surface_get_width(impl_->surface.get()),
                                                                 cairo_image_surface_get_height(impl_->surface.get())));
  SurfacePtr source = mask.isOpaque() ? luminanceMask(mask) : mask.internals().surface;
  if (!coverage || !source) return;
  cairo_t* m = cairo_create(coverage.get());
  if (impl_->state.mask) {
    cairo_set_source_surface(m, impl_->state.mask.get(), 0, 0);
  } else {
    cairo_set_source_rgba(m, 0, 0, 0, 1);
  }
  cairo_set_operator(m, CAIRO_OPERATOR_SOURCE);
  cairo_paint(m);
  // The new coverage multiplies the old one; outside the rectangle nothing is let through.
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_set_matrix(m, &matrix);
  if (rows == ImageRows::BottomUp) {
    cairo_translate(m, 0, rect.minY() + rect.maxY());
    cairo_scale(m, 1, -1);
  }
  cairo_pattern_t* pattern = imagePattern(source.get(), mask.pixelWidth(), mask.pixelHeight(), rect);
  cairo_set_source(m, pattern);
  cairo_set_operator(m, CAIRO_OPERATOR_IN);
  cairo_paint(m);
  cairo_pattern_destroy(pattern);
  cairo_destroy(m);
  impl_->state.mask = std::move(coverage);
  clipToRect(rect);
}

Rect GraphicsContext::clipBoundingBox() const {
  double x0, y0, x1, y1;
  cairo_clip_extents(impl_->cr, &x0, &y0, &x1, &y1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void GraphicsContext::setFillColor(const Color& color) { impl_->state.fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { impl_->state.stroke = color; }
const Color& GraphicsContext::fillColor() const { return impl_->state.fill; }
const Color& GraphicsContext::strokeColor() const { return impl_->state.stroke; }
void GraphicsContext::setAlpha(double alpha) { impl_->state.alpha = alpha >= 0 ? std::min(alpha, 1.0) : 0.0; }
void GraphicsContext::setBlendMode(BlendMode mode) { impl_->state.blend = mode; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(impl_->cr, width >= 0 ? width : 0.0); }

void GraphicsContext::setLineCap(LineCap cap) {
  cairo_set_line_cap(impl_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
  cairo_set_line_join(impl_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(impl_->cr, limit >= 1 ? limit : 1.0); }

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
  // cairo puts the context in an error state for negative or all-zero dashes; draw solid instead.
  bool usable = std::all_of(lengths.begin(), lengths.end(), [](double l) { return l >= 0; }) &&
                std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
  if (!usable) {
    cairo_set_dash(impl_->cr, nullptr, 0, 0);
    return;
  }
  cairo_set_dash(impl_->cr, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setShadow(Size offset, double blur, const Color& color) {
  impl_->state.shadow = Shadow{offset, std::max(blur, 0.0), color};
}

void GraphicsContext::clearShadow() { impl_->state.shadow.reset(); }

void GraphicsContext::drawLinearGradient(const Gradient& gradient, Point start, Point end, GradientExtend extend) {
  if (gradient.stops.empty() || (start.x == end.x && start.y == end.y)) return;
  impl_->paintGradient(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), gradient,
                       [&] { impl_->clipLinearBand(start, end, extend); });
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                                         Point endCenter, double endRadius, GradientExtend extend) {
  if (gradient.stops.empty() || startRadius < 0 || endRadius < 0) return;
  impl_->paintGradient(
      cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius),
      gradient, [&] { impl_->clipRadialArea(startCenter, startRadius, endCenter, endRadius, extend); });
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect, ImageRows rows) {
  if (rect.isEmpty()) return;
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  if (rows == ImageRows::BottomUp) {
    // Mirroring about the rectangle's middle line keeps the rectangle where it is.
    cairo_translate(cr, 0, rect.minY() + rect.maxY());
    cairo_scale(cr, 1, -1);
  }
  impl_->composite([&] { impl_->paintImage(image, rect.standardized()); });
  cairo_restore(cr);
}

void GraphicsContext::drawImage(const Image& image, Point topLeft) {
  drawImage(image, Rect(topLeft, image.size()));
}

Size GraphicsContext::drawText(std::string_view text, const Rect& rect, const Font& font, const TextOptions& options) {
  int maxLines = linesFittingHeight(font, rect.height());
  if (options.numberOfLines > 0) maxLines = maxLines > 0 ? std::min(maxLines, options.numberOfLines) : options.numberOfLines;
  bool clipped = options.lineBreak == LineBreakMode::Clip;
  bool wraps = !(clipped && maxLines == 1);
  TextLayout layout(text, font, wraps ? rect.width() : 0, options.lineBreak, maxLines);
  Size drawn = impl_->drawLayout(layout, rect.standardized().origin, rect.width(), options.alignment, clipped, rect.height());
  drawn.width = std::min(drawn.width, std::ceil(rect.width()));
  return drawn;
}

Size GraphicsContext::drawText(std::string_view text, Point topLeft, const Font& font) {
  TextLayout layout(text, font, 0, LineBreakMode::WordWrap, 0);
  return impl_->drawLayout(layout, topLeft, 0, TextAlignment::Left, false, 0);
}

Size GraphicsContext::drawRichText(const RichText& text, const Rect& rect, const Font& font, const TextOptions& options) {
  int maxLines = linesFittingHeight(font, rect.height());
  if (options.numberOfLines > 0) maxLines = maxLines > 0 ? std::min(maxLines, options.numberOfLines) : options.numberOfLines;
  bool clipped = options.lineBreak == LineBreakMode::Clip;
  bool wraps = !(clipped && maxLines == 1);
  TextLayout layout(text, font, wraps ? rect.width() : 0, options.lineBreak, maxLines);
  Size drawn = impl_->drawLayout(layout, rect.standardized().origin, rect.width(), options.alignment, clipped, rect.height());
  drawn.width = std::min(drawn.width, std::ceil(rect.width()));
  return drawn;
}

}  // namespace platform
