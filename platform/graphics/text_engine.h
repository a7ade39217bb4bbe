#pragma once
// Internal to the graphics sources: the one Pango setup every measurement and drawing of text
// shares, and a laid-out piece of text. Pango's headers stay out of the public headers.

#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/japanese_phrases.h"
#include "platform/graphics/rich_text.h"
#include "platform/graphics/text.h"

namespace platform {

struct FontMetrics {
  double ascender = 0;
  double descender = 0;  // negative
  double lineHeight = 0;
};

// A font map of its own (not Pango's process-wide default, which others may configure), fixed
// at 72 units an inch so that one point is one unit of user space, with hinting off so that
// measurements depend on nothing but the installed fonts. Created on first use and never changed
// afterwards, so nothing carries over from one test to the next.
class TextEngine {
 public:
  static TextEngine& shared();
  ~TextEngine();

  PangoContext* context() const { return context_; }
  // A description for Pango; the caller owns it.
  PangoFontDescription* describe(const Font& font) const;
  FontMetrics metrics(const Font& font);
  // Whether an installed family has this exact name.
  bool hasFamily(std::string_view family) const;

 private:
  TextEngine();

  PangoFontMap* fontMap_ = nullptr;
  PangoContext* context_ = nullptr;
  std::map<std::string, FontMetrics> metricsCache_;
};

// Text laid out for a width and a number of lines (see text.h for the rules).
class TextLayout {
 public:
  // maxWidth 0 or less: no wrapping; maxLines 0: every line.
  TextLayout(std::string_view text, const Font& font, double maxWidth, LineBreakMode mode, int maxLines);
  // Runs of their own font and colour over the font (and the current source colour) for the rest.
  // Lines are as high as their tallest run, and never lower than a line of the font.
  TextLayout(const RichText& text, const Font& font, double maxWidth, LineBreakMode mode, int maxLines);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Whole points, rounded up.
  Size size() const;
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Characters no installed font could draw (shown as boxes).
  int unknownGlyphCount() const;
  // Draws the kept lines with the current source, each aligned within boxWidth from the left
  // edge (the text's own width when boxWidth is 0 or less).
  void draw(cairo_t* cr, Point topLeft, double boxWidth, TextAlignment alignment) const;
  // Where draw() puts a caret before the byte at byteIndex (the end for an index past it): the
  // left edge of the caret and the top of its line, from the top left of the text.
  Point caretPosition(std::size_t byteIndex, double boxWidth, TextAlignment alignment) const;

 private:
  struct Line {
    PangoLayoutLine* line;
    double offset;  // from the line's logical start to its first glyph
    double width;
    double baseline = 0;  // rich text: from the top of the text
  };

  void layOut(std::string_view text, const Font& font, PangoAttrList* attributes, double maxWidth,
              LineBreakMode mode, int maxLines);
  // The caller's attributes, no hyphens at breaks, and no break inside the phrases.
  void setBreakAttributes(PangoAttrList* extra, const std::vector<BytePhrase>& wholePhrases);
  double widestLine() const;
  // Rich text: each line's own baseline and the height of the kept lines.
  void measureRichLines();
  // How far draw() moves the line right of the box's left edge.
  double alignmentShift(const Line& line, double boxWidth, TextAlignment alignment) const;

  struct RunFont {
    int start;  // byte range in the laid-out text
    int end;
    Font font;
  };

  PangoLayout* layout_ = nullptr;
  bool rich_ = false;
  std::vector<RunFont> runFonts_;
  double richHeight_ = 0;
  std::vector<Line> lines_;
  FontMetrics metrics_;
};

// How many lines of the font fit the height (at least one); 0 for no height limit.
int linesFittingHeight(const Font& font, double height);

}  // namespace platform
