#include "platform/graphics/text_engine.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The face every font falls back to for characters it lacks, before fontconfig's own choice:
// the phone's texts are in Chinese and Japanese as well as English.
constexpr const char* kCjkFallback = "Noto Sans CJK SC";

// Pango cannot lay out a font of no size; such a font draws nothing visible instead.
constexpr double kSmallestSize = 0.01;
constexpr double kLargestSize = 10000;

// Pango's line widths may pass the limit by rounding; more than this is a line that overflows.
constexpr double kOverflowTolerance = 0.5;

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode) {
  switch (mode) {
    case LineBreakMode::TruncateHead:
      return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
      return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
      return PANGO_ELLIPSIZE_END;
    default:
      return PANGO_ELLIPSIZE_NONE;
  }
}

// Pango needs valid UTF-8; damaged bytes become replacement characters rather than being lost.
std::string validUtf8(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
  gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(fixed);
  g_free(fixed);
  return result;
}

double roundUp(double value) { return std::ceil(value - 1e-6); }

std::string metricsKey(const Font& font) {
  return font.family() + '|' + std::to_string(font.weight()) + '|' + (font.isItalic() ? "i" : "r") + '|' +
         std::to_string(font.pointSize());
}

}  // namespace

TextEngine& TextEngine::shared() {
  static TextEngine engine;
  return engine;
}

TextEngine::TextEngine() {
  fontMap_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  context_ = pango_font_map_create_context(fontMap_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context_, 72);
  pango_context_set_round_glyph_positions(context_, FALSE);
  pango_context_set_language(context_, pango_language_from_string("en"));
}

TextEngine::~TextEngine() {
  g_object_unref(context_);
  g_object_unref(fontMap_);
  // Fontconfig is deliberately not finished here: pango initialises it on a thread of its own,
  // and finishing it at exit can trip fontconfig's own assertion. What it keeps until exit is
  // known to the test programs' leak checker.
}

PangoFontDescription* TextEngine::describe(const Font& font) const {
  PangoFontDescription* description = pango_font_description_new();
  std::string families = font.family();
  if (families != kCjkFallback) families += std::string(",") + kCjkFallback;
  pango_font_description_set_family(description, families.c_str());
  pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight()));
  pango_font_description_set_style(description, font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  double size = std::isnan(font.pointSize()) ? kSmallestSize : std::clamp(font.pointSize(), kSmallestSize, kLargestSize);
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  return description;
}

FontMetrics TextEngine::metrics(const Font& font) {
  std::string key = metricsKey(font);
  if (auto cached = metricsCache_.find(key); cached != metricsCache_.end()) return cached->second;
  // The primary face alone: the fallback face's taller lines must not change a Latin font's.
  PangoFontDescription* description = describe(font);
  pango_font_description_set_family(description, font.family().c_str());
  PangoFontMetrics* pangoMetrics = pango_context_get_metrics(context_, description, pango_language_from_string("en"));
  pango_font_description_free(description);
  FontMetrics result;
  result.ascender = pango_font_metrics_get_ascent(pangoMetrics) / double(PANGO_SCALE);
  result.descender = -pango_font_metrics_get_descent(pangoMetrics) / double(PANGO_SCALE);
  result.lineHeight = pango_font_metrics_get_height(pangoMetrics) / double(PANGO_SCALE);
  if (result.lineHeight <= 0) result.lineHeight = result.ascender - result.descender;
  pango_font_metrics_unref(pangoMetrics);
  metricsCache_.emplace(std::move(key), result);
  return result;
}

bool TextEngine::hasFamily(std::string_view family) const {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(fontMap_, &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) found = family == pango_font_family_get_name(families[i]);
  g_free(families);
  return found;
}

TextLayout::TextLayout(std::string_view text, const Font& font, double maxWidth, LineBreakMode mode, int maxLines) {
  layOut(text, font, nullptr, maxWidth, mode, maxLines);
}

TextLayout::TextLayout(const RichText& text, const Font& font, double maxWidth, LineBreakMode mode, int maxLines) {
  TextEngine& engine = TextEngine::shared();
  PangoAttrList* attributes = pango_attr_list_new();
  std::string joined;
  for (const TextRun& run : text.runs()) {
    std::string piece = validUtf8(run.text);
    auto start = static_cast<guint>(joined.size());
    joined += piece;
    auto end = static_cast<guint>(joined.size());
    if (start == end) continue;
    if (run.font) {
      runFonts_.push_back({static_cast<int>(start), static_cast<int>(end), *run.font});
      PangoFontDescription* description = engine.describe(*run.font);
      PangoAttribute* attribute = pango_attr_font_desc_new(description);
      pango_font_description_free(description);
      attribute->start_index = start;
      attribute->end_index = end;
      pango_attr_list_insert(attributes, attribute);
    }
    if (run.color) {
      auto channel = [](double part) { return static_cast<guint16>(std::lround(std::clamp(part, 0.0, 1.0) * 65535)); };
      PangoAttribute* colour = pango_attr_foreground_new(channel(run.color->red), channel(run.color->green),
                                                         channel(run.color->blue));
      colour->start_index = start;
      colour->end_index = end;
      pango_attr_list_insert(attributes, colour);
      PangoAttribute* alpha = pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(run.color->alpha)));
      alpha->start_index = start;
      alpha->end_index = end;
      pango_attr_list_insert(attributes, alpha);
    }
  }
  rich_ = true;
  layOut(joined, font, attributes, maxWidth, mode, maxLines);
  pango_attr_list_unref(attributes);
  measureRichLines();
}

void TextLayout::layOut(std::string_view text, const Font& font, PangoAttrList* extra, double maxWidth,
                        LineBreakMode mode, int maxLines) {
  TextEngine& engine = TextEngine::shared();
  metrics_ = engine.metrics(font);
  layout_ = pango_layout_new(engine.context());
  PangoFontDescription* description = engine.describe(font);
  pango_layout_set_font_description(layout_, description);
  pango_font_description_free(description);
  std::string valid = validUtf8(text);
  pango_layout_set_text(layout_, valid.data(), static_cast<int>(valid.size()));
  const bool wraps = maxWidth > 0 && std::isfinite(maxWidth);
  // Word wrapping keeps Japanese phrases whole, unless a phrase is wider than the line: then that
  // text breaks between any characters, as Chinese does, rather than run past the edge.
  const bool wholePhrases = wraps && mode != LineBreakMode::CharWrap;
  setBreakAttributes(extra, wholePhrases ? japanesePhrases(valid) : std::vector<BytePhrase>{});
  if (valid.empty()) return;
  if (wraps) {
    pango_layout_set_width(layout_, pango_units_from_double(maxWidth));
    pango_layout_set_wrap(layout_, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    // Without a line limit everything fits by wrapping, so there is nothing to truncate.
    if (maxLines > 0 && ellipsizeMode(mode) != PANGO_ELLIPSIZE_NONE) {
      pango_layout_set_ellipsize(layout_, ellipsizeMode(mode));
      pango_layout_set_height(layout_, -maxLines);
    }
    if (wholePhrases && widestLine() > maxWidth + kOverflowTolerance) setBreakAttributes(extra, {});
  }
  for (GSList* item = pango_layout_get_lines_readonly(layout_); item; item = item->next) {
    if (maxLines > 0 && static_cast<int>(lines_.size()) >= maxLines) break;
    auto* line = static_cast<PangoLayoutLine*>(item->data);
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    lines_.push_back({line, logical.x / double(PANGO_SCALE), logical.width / double(PANGO_SCALE)});
  }
}

void TextLayout::setBreakAttributes(PangoAttrList* extra, const std::vector<BytePhrase>& wholePhrases) {
  // The phone breaks long words without adding hyphens.
  PangoAttrList* attributes = extra ? pango_attr_list_copy(extra) : pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  for (const BytePhrase& phrase : wholePhrases) {
    PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
    whole->start_index = static_cast<guint>(phrase.start);
    whole->end_index = static_cast<guint>(phrase.end);
    pango_attr_list_insert(attributes, whole);
  }
  pango_layout_set_attributes(layout_, attributes);
  pango_attr_list_unref(attributes);
}

double TextLayout::widestLine() const {
  int widest = 0;
  for (GSList* item = pango_layout_get_lines_readonly(layout_); item; item = item->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(item->data), nullptr, &logical);
    widest = std::max(widest, logical.width);
  }
  return widest / double(PANGO_SCALE);
}

void TextLayout::measureRichLines() {
  // A line stands as a plain line of its tallest font would: the largest ascender above the
  // baseline and the largest rest of a line height below it, among the fonts of the runs it holds
  // (the base font for text without a font of its own).
  TextEngine& engine = TextEngine::shared();
  double top = 0;
  for (Line& line : lines_) {
    int lineStart = line.line->start_index;
    int lineEnd = lineStart + line.line->length;
    double ascent = metrics_.ascender;
    double below = metrics_.lineHeight - metrics_.ascender;
    for (const RunFont& run : runFonts_) {
      if (run.end <= lineStart || run.start >= lineEnd) continue;
      FontMetrics runMetrics = engine.metrics(run.font);
      ascent = std::max(ascent, runMetrics.ascender);
      below = std::max(below, runMetrics.lineHeight - runMetrics.ascender);
    }
    line.baseline = top + ascent;
    top += ascent + below;
  }
  richHeight_ = top;
}

TextLayout::~TextLayout() { g_object_unref(layout_); }

Size TextLayout::size() const {
  double width = 0;
  for (const Line& line : lines_) width = std::max(width, line.width);
  double height = rich_ ? richHeight_ : static_cast<double>(lines_.size()) * metrics_.lineHeight;
  return {roundUp(width), roundUp(height)};
}

int TextLayout::unknownGlyphCount() const { return pango_layout_get_unknown_glyphs_count(layout_); }

double TextLayout::alignmentShift(const Line& line, double boxWidth, TextAlignment alignment) const {
  double ownWidth = 0;
  for (const Line& each : lines_) ownWidth = std::max(ownWidth, each.width);
  double width = boxWidth > 0 ? boxWidth : ownWidth;
  // A line wider than the box starts at its left edge and is cut on the right.
  double room = std::max(0.0, width - line.width);
  return alignment == TextAlignment::Center ? room / 2 : alignment == TextAlignment::Right ? room : 0;
}

void TextLayout::draw(cairo_t* cr, Point topLeft, double boxWidth, TextAlignment alignment) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    double baseline = topLeft.y + (rich_ ? line.baseline : metrics_.ascender + static_cast<double>(i) * metrics_.lineHeight);
    cairo_move_to(cr, topLeft.x + alignmentShift(line, boxWidth, alignment) - line.offset, baseline);
    pango_cairo_show_layout_line(cr, line.line);
  }
}

Point TextLayout::caretPosition(std::size_t byteIndex, double boxWidth, TextAlignment alignment) const {
  if (lines_.empty()) {
    double shift = alignment == TextAlignment::Center ? boxWidth / 2 : alignment == TextAlignment::Right ? boxWidth : 0;
    return {std::max(0.0, shift), 0};
  }
  const int index = static_cast<int>(std::min(byteIndex, std::strlen(pango_layout_get_text(layout_))));
  int lineNumber = 0;
  int x = 0;
  pango_layout_index_to_line_x(layout_, index, FALSE, &lineNumber, &x);
  const auto kept = static_cast<std::size_t>(std::clamp(lineNumber, 0, lineCount() - 1));
  const Line& line = lines_[kept];
  double top = rich_ ? line.baseline - metrics_.ascender : static_cast<double>(kept) * metrics_.lineHeight;
  return {alignmentShift(line, boxWidth, alignment) - line.offset + x / double(PANGO_SCALE), top};
}

int linesFittingHeight(const Font& font, double height) {
  if (!(height > 0) || std::isinf(height)) return 0;
  double lineHeight = TextEngine::shared().metrics(font).lineHeight;
  if (lineHeight <= 0) return 0;
  return std::max(1, static_cast<int>(std::floor(height / lineHeight + 1e-6)));
}

}  // namespace platform
