/*
 * Copies the alpha of a cairo image into a new A8 surface and blurs it there in place, leaving the
 * source pixels unchanged. Each of the three rounds runs a sliding average over the rows and then
 * over the columns, which together make a square box blur. The result keeps the source's size, so
 * blur reaching past its edges is cut off.
 */
#include "platform/graphics/shadow_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// One box pass along a line of `count` values `step` apart, the window reaching `radius` on
// each side; values beyond the ends count as 0, so edges fade out.
void boxPass(unsigned char* line, int count, int step, int radius, std::vector<int>& scratch) {
  // The line is overwritten as the window moves, yet values leaving the window must be the old
  // ones, so they are read from this copy.
  scratch.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * step];
  int window = 2 * radius + 1;
  int sum = 0;
  // Holds the window for position 0 less its last value, which the loop adds first. With radius 1,
  // the values 0 90 0 start at sum 0, reach 90 at once and come out as 30 30 30.
  for (int i = 0; i < std::min(radius, count); ++i) sum += scratch[static_cast<std::size_t>(i)];
  for (int i = 0; i < count; ++i) {
    int entering = i + radius;
    int leaving = i - radius - 1;
    if (entering < count) sum += scratch[static_cast<std::size_t>(entering)];
    if (leaving >= 0) sum -= scratch[static_cast<std::size_t>(leaving)];
    // Half a window is added to round to nearest; the result cannot pass 255, as the sum is at
    // most 255 times the window.
    line[static_cast<std::ptrdiff_t>(i) * step] = static_cast<unsigned char>((sum + window / 2) / window);
  }
}

}  // namespace

SurfacePtr blurredAlpha(cairo_surface_t* surface, double sigma) {
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return nullptr;
  }
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  SurfacePtr result = adoptSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  if (!result) return nullptr;
  const unsigned char* from = cairo_image_surface_get_data(surface);
  int fromStride = cairo_image_surface_get_stride(surface);
  unsigned char* to = cairo_image_surface_get_data(result.get());
  int stride = cairo_image_surface_get_stride(result.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t word;
      // ARGB32 pixels are 32-bit words in the machine's own byte order, so reading a whole word
      // puts alpha in the top eight bits on any platform.
      std::memcpy(&word, from + static_cast<std::ptrdiff_t>(y) * fromStride + static_cast<std::ptrdiff_t>(x) * 4, 4);
      to[static_cast<std::ptrdiff_t>(y) * stride + x] = static_cast<unsigned char>(word >> 24);
    }
  }
  // Three passes of radius r spread like a Gaussian of deviation √(r(r+1)).
  int radius = sigma > 0 ? static_cast<int>(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)) : 0;
  // A sigma of 2 gives √4.25 - 0.5, about 1.56, so radius 2. Below about 0.87 the radius rounds to
  // 0 and the alpha is returned unblurred.
  if (radius > 0) {
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
      for (int y = 0; y < height; ++y) boxPass(to + static_cast<std::ptrdiff_t>(y) * stride, width, 1, radius, scratch);
      for (int x = 0; x < width; ++x) boxPass(to + x, height, stride, radius, scratch);
    }
  }
  // The pixels were written directly, so cairo must be told before it draws from the surface.
  cairo_surface_mark_dirty(result.get());
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(surface, &dx, &dy);
  cairo_surface_set_device_offset(result.get(), dx, dy);
  return result;
}

}  // namespace platform
