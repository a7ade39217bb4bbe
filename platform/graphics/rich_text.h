#pragma once
// Rich text: a text made of runs, each with its own font and colour where it has one, over a
// base font and colour for the rest. Measured and drawn by Pango with the same line rules as
// plain text (text.h); a line is as high as its tallest run.
//
// The markup is a small subset of HTML's font tag, enough for coloured words in a sentence:
//   "充电 <font color=\"#7BC13C\">80%</font> 完成"
//   <font color="#RRGGBB"> or "#RRGGBBAA" colours its text; size="14" sets the point size and
//   face="Arial-BoldMT" the face (font.h's names); tags nest, and </font> ends the innermost.
//   &lt; &gt; &amp; &quot; stand for < > & ". Anything else, an unknown or broken tag included,
//   is kept as text, so a stray "<" never loses what follows it.
//
// Any thread may parse; measuring and drawing follow text.h (main thread only).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/text.h"

namespace platform {

struct TextRun {
  std::string text;
  // Unset: the base font or colour.
  std::optional<Font> font;
  std::optional<Color> color;

  friend bool operator==(const TextRun& a, const TextRun& b) {
    return a.text == b.text && a.font == b.font && a.color.has_value() == b.color.has_value() &&
           (!a.color || (a.color->red == b.color->red && a.color->green == b.color->green &&
                         a.color->blue == b.color->blue && a.color->alpha == b.color->alpha));
  }
};

class RichText {
 public:
  RichText() = default;
  explicit RichText(std::vector<TextRun> runs) : runs_(std::move(runs)) {}
  // The runs of the markup; the base font is what size= and face= change.
  static RichText fromMarkup(std::string_view markup, const Font& baseFont);

  const std::vector<TextRun>& runs() const { return runs_; }
  void append(TextRun run) { runs_.push_back(std::move(run)); }
  // The text without markup: every run's text joined.
  std::string plainText() const;
  bool empty() const { return plainText().empty(); }

 private:
  std::vector<TextRun> runs_;
};

// The size of the rich text laid out within the limit (as measureText in text.h).
Size measureRichText(const RichText& text, const Font& baseFont, Size limit = {},
                     LineBreakMode mode = LineBreakMode::WordWrap, int numberOfLines = 0);

}  // namespace platform
