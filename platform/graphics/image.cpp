/*
 * Reads an image's sides and opacity straight from its cairo surface and derives new images from
 * it, leaving the receiver's internals as they were. A change of settings alone (caps, scale)
 * makes new internals around the same surface, while cropping, scaling and turning paint the old
 * surface into another bitmap. Pixels cross to and from plain buffers row by row, between the
 * flush and dirty calls cairo asks for around direct access.
 */
#include <algorithm>
#include <cstring>
#include <numbers>

#include "platform/graphics/cairo_support.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace platform {

namespace {

// A cairo context over the surface with nothing drawn yet; the caller destroys it.
cairo_t* createContext(const SurfacePtr& surface) { return cairo_create(surface.get()); }

// Copies the internals first, since those of an existing image are const and may be shared; scale
// and placeholder flag carry over.
std::shared_ptr<Image> withInternals(const Image::Internals& from, bool resizable, EdgeInsets caps) {
  auto internals = std::make_shared<Image::Internals>(from);
  internals->resizable = resizable;
  internals->capInsets = caps;
  return std::make_shared<Image>(std::move(internals));
}

}  // namespace

Image::Image(std::shared_ptr<const Internals> internals) : internals_(std::move(internals)) {}

Image::~Image() = default;

int Image::pixelWidth() const { return cairo_image_surface_get_width(internals_->surface.get()); }

int Image::pixelHeight() const { return cairo_image_surface_get_height(internals_->surface.get()); }

double Image::scale() const { return internals_->scale; }

// Not rounded: 65 pixels at scale 2 are 32.5 points.
Size Image::size() const { return {pixelWidth() / scale(), pixelHeight() / scale()}; }

// Judged by the surface's format alone, so an alpha surface whose pixels are all solid still
// counts as not opaque.
bool Image::isOpaque() const {
  return cairo_image_surface_get_format(internals_->surface.get()) == CAIRO_FORMAT_RGB24;
}

bool Image::isPlaceholder() const { return internals_->placeholder; }

bool Image::isResizable() const { return internals_->resizable; }

EdgeInsets Image::capInsets() const { return internals_->capInsets; }

std::shared_ptr<Image> Image::stretchable(double leftCapWidth, double topCapHeight) const {
  Size points = size();
  EdgeInsets caps;
  // The phone keeps one point between the caps to stretch; a cap of zero stretches everything.
  if (leftCapWidth > 0) {
    // For 21 points and a cap of 10, the right cap is 21 - 10 - 1 = 10. A cap of 30 is cut to 21,
    // and the right one stops at 0 instead of going negative.
    caps.left = std::min(leftCapWidth, points.width);
    caps.right = std::max(0.0, points.width - caps.left - 1);
  }
  if (topCapHeight > 0) {
    caps.top = std::min(topCapHeight, points.height);
    caps.bottom = std::max(0.0, points.height - caps.top - 1);
  }
  return withInternals(*internals_, true, caps);
}

std::shared_ptr<Image> Image::resizable(const EdgeInsets& capInsets) const {
  // Negative insets become 0, and so does NaN, because std::max keeps its first argument when the
  // comparison fails.
  EdgeInsets caps{std::max(0.0, capInsets.top), std::max(0.0, capInsets.left), std::max(0.0, capInsets.bottom),
                  std::max(0.0, capInsets.right)};
  return withInternals(*internals_, true, caps);
}

std::shared_ptr<Image> Image::cropped(const Rect& pixelRect, double newScale) const {
  if (pixelRect.isNull()) return nullptr;
  // Widening comes before the cut, so the part has whole sides within the bitmap and the casts to
  // int below lose nothing.
  Rect part = pixelRect.standardized().integral().intersection(Rect(0, 0, pixelWidth(), pixelHeight()));
  if (part.isEmpty()) return nullptr;
  SurfacePtr surface = makeImageSurface(static_cast<int>(part.width()), static_cast<int>(part.height()), isOpaque());
  if (!surface) return nullptr;
  cairo_t* cr = createContext(surface);
  // SOURCE replaces the pixels, alpha included, where the default operator would blend them.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // The negative offset brings the part's top-left corner to the new surface's origin.
  cairo_set_source_surface(cr, internals_->surface.get(), -part.minX(), -part.minY());
  cairo_paint(cr);
  cairo_destroy(cr);
  return makeImage(std::move(surface), newScale);
}

std::shared_ptr<Image> Image::scaledTo(Size newSize, double newScale) const {
  GraphicsContext context(newSize, newScale, false);
  context.drawImage(*this, Rect(Point{}, newSize));
  return context.takeImage();
}

std::shared_ptr<Image> Image::scaledTo(ReusableBitmap& bitmap, Size newSize) const {
  // At scale 1 the size in points is also the size in pixels.
  GraphicsContext context(bitmap, newSize, 1, false);
  context.drawImage(*this, Rect(Point{}, newSize));
  return context.takeImage();
}

std::shared_ptr<Image> Image::rotatedQuarterTurns(int turns) const {
  // The remainder of a negative count is negative in C++, hence the second step: -1 gives 3, and 5
  // gives 1.
  int quarter = ((turns % 4) + 4) % 4;
  int width = pixelWidth();
  int height = pixelHeight();
  bool sideways = quarter % 2 == 1;
  SurfacePtr surface = makeImageSurface(sideways ? height : width, sideways ? width : height, isOpaque());
  if (!surface) return nullptr;
  cairo_t* cr = createContext(surface);
  // Each turn maps the old top-left corner to the next corner clockwise on screen.
  static constexpr double kOffsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Rotation about the origin would swing the picture off the surface. A 40 x 30 picture turned
  // once gets a 30 x 40 surface and an origin at (30, 0), from which its old top edge runs down
  // the right side.
  cairo_translate(cr, kOffsets[quarter][0] * (sideways ? height : width),
                  kOffsets[quarter][1] * (sideways ? width : height));
  cairo_rotate(cr, quarter * std::numbers::pi / 2);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  // Set after the rotation, because cairo fixes a source to the transformation in force at this
  // call.
  cairo_set_source_surface(cr, internals_->surface.get(), 0, 0);
  // The sine and cosine of the angle are not exact, so a smoothing filter could mix neighbouring
  // pixels; nearest copies each one whole.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_destroy(cr);
  return makeImage(std::move(surface), scale());
}

// Starts from fresh internals, so caps, resizability and the placeholder flag return to their
// defaults.
std::shared_ptr<Image> Image::withScale(double newScale) const {
  auto internals = std::make_shared<Internals>();
  internals->surface = internals_->surface;
  // Zero, negative and NaN scales become 1, which keeps the division in size() meaningful.
  internals->scale = newScale > 0 ? newScale : 1;
  return std::make_shared<Image>(std::move(internals));
}

PixelBuffer Image::pixels() const {
  cairo_surface_t* surface = internals_->surface.get();
  // Finishes any pending drawing before the bytes are read directly.
  cairo_surface_flush(surface);
  PixelBuffer buffer = PixelBuffer::make(pixelWidth(), pixelHeight());
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Opaque surfaces leave the alpha byte undefined; the buffer always says 255 there.
  std::uint32_t alphaBits = isOpaque() ? 0xff000000u : 0u;
  // Row by row (a window's frame copies its damaged area out at every frame).
  const std::size_t rowBytes = static_cast<std::size_t>(buffer.width) * 4;
  // The two strides may differ, so each row's start is computed separately on both sides.
  for (int y = 0; y < buffer.height; ++y) {
    std::uint8_t* to = buffer.bytes.data() + static_cast<std::ptrdiff_t>(y) * buffer.stride;
    std::memcpy(to, data + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    if (alphaBits == 0) continue;
    for (std::size_t offset = 0; offset < rowBytes; offset += 4) {
      // Going through a native word puts the alpha bits in the right byte on either byte order,
      // and memcpy asks for no alignment.
      std::uint32_t word;
      std::memcpy(&word, to + offset, 4);
      word |= alphaBits;
      std::memcpy(to + offset, &word, 4);
    }
  }
  return buffer;
}

std::shared_ptr<Image> Image::fromPixels(const PixelBuffer& pixels, double scale) {
  // The last row must be present in full stride too. A 10 pixel wide buffer needs a stride of at
  // least 40 bytes.
  if (pixels.isEmpty() || pixels.stride < pixels.width * 4 ||
      pixels.bytes.size() < static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(pixels.height)) {
    return nullptr;
  }
  // Made with alpha whatever the buffer holds, so an opaque image passed through pixels() and back
  // no longer reports itself opaque.
  SurfacePtr surface = makeImageSurface(pixels.width, pixels.height, false);
  if (!surface) return nullptr;
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                pixels.bytes.data() + static_cast<std::ptrdiff_t>(y) * pixels.stride,
                static_cast<std::size_t>(pixels.width) * 4);
  }
  // Tells cairo the pixels changed behind its back, so that it drops anything it cached of them.
  cairo_surface_mark_dirty(surface.get());
  return makeImage(std::move(surface), scale);
}

}  // namespace platform
