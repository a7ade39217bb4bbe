/*
 * Turns an icon's name into a square picture: Pango lays the name out as text on a cairo surface
 * that shares its memory with a pixel buffer, and the buffer becomes the image. The font is
 * checked before the layout is measured, and the layout is measured before it is drawn, so either
 * failure throws before a glyph is painted.
 */
#include "artgen/icon_font.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "artgen/art_style.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"

namespace art {

namespace {

constexpr const char* kIconFamily = "Material Icons";

// Font matching substitutes another family when the wanted one is absent, so a loaded font proves
// nothing; its family name is compared as well.
void checkIconFontInstalled(PangoLayout* layout) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontDescription* wanted = pango_font_description_from_string(kIconFamily);
  PangoContext* context = pango_layout_get_context(layout);
  PangoFont* font = pango_font_map_load_font(map, context, wanted);
  PangoFontDescription* got = font ? pango_font_describe(font) : nullptr;
  bool found = got && std::strcmp(pango_font_description_get_family(got), kIconFamily) == 0;
  // The family string belongs to this description, so it is freed only after the comparison.
  if (got) pango_font_description_free(got);
  if (font) g_object_unref(font);
  pango_font_description_free(wanted);
  if (!found) throw std::runtime_error("the font \"Material Icons\" is not installed (fonts-material-design-icons-iconfont)");
}

}  // namespace

std::shared_ptr<platform::Image> iconImage(std::string_view name, double points, const platform::Color& color) {
  const int pixels = static_cast<int>(std::lround(points * kScale));
  platform::PixelBuffer buffer = platform::PixelBuffer::make(pixels, pixels);
  // Cairo draws straight into the buffer's bytes, so the buffer must outlive the surface.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(buffer.bytes.data(), CAIRO_FORMAT_ARGB32, pixels,
                                                                 pixels, buffer.stride);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  checkIconFontInstalled(layout);
  PangoFontDescription* description = pango_font_description_from_string(kIconFamily);
  // An absolute size ignores the font resolution: 24 points give an em of exactly 48 pixels.
  pango_font_description_set_absolute_size(description, pixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  pango_layout_set_text(layout, std::string(name).c_str(), -1);
  PangoRectangle ink;
  PangoRectangle logical;
  // At 48 pixels the widest accepted layout is 57.6; zero ink means nothing visible would be
  // drawn.
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // A ligature that the font knows is one glyph one em wide; anything wider is the name spelt out.
  if (logical.width > pixels * 1.2 || ink.width == 0) {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    throw std::runtime_error("\"" + std::string(name) + "\" is not an icon of the Material Icons font");
  }
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  // The icons sit on their em square: centre it in the picture.
  cairo_move_to(cr, (pixels - logical.width) / 2.0 - logical.x, (pixels - logical.height) / 2.0 - logical.y);
  pango_cairo_show_layout(cr, layout);
  // Completes pending drawing before the buffer is read below.
  cairo_surface_flush(surface);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return platform::Image::fromPixels(buffer, kScale);
}

}  // namespace art
