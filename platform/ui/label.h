#pragma once
// A label: read-only text drawn in its bounds, centred vertically as the phone's labels draw it.
//
// Defaults as on the phone: the system font at 17 points, black text, left aligned, one line
// truncated at the tail, a shadow offset of (0, -1) with no shadow colour, no user interaction.
// The background is clear (the current phone's default), so a label laid over a picture shows it.
//
// Shrinking: with adjustsFontSizeToFitWidth on a one-line label, text wider than the label is
// drawn at the largest size, down to the minimum, at which it fits; what still does not fit is
// truncated by the line-break mode.
//
// Main thread only.

#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/view.h"

namespace platform {

class Label : public View {
 public:
  explicit Label(const Rect& frame = {});

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  // Used while highlighted; clear means the text colour.
  const Color& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(const Color& color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // A disabled label draws its text greyed.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  // 0: as many lines as the height holds.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);

  // A clear shadow colour draws no shadow. The offset is in points, positive down and right.
  const Color& shadowColor() const { return shadowColor_; }
  void setShadowColor(const Color& color);
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size offset);

  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  // The smallest point size shrinking may reach; the larger of this and the scale factor times
  // the font's size applies.
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double pointSize);
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double factor);
  // The font the text is drawn with now: the font, or the shrunk one.
  Font fontForDrawing() const;

  // One line: the text's own size; more: wrapped within the given width, as many lines as
  // numberOfLines allows. Empty text has no size.
  Size sizeThatFits(Size size) const override;
  // Where text is drawn within the bounds; subclasses may narrow it.
  virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
  // Draws the text centred vertically in the rectangle; subclasses may inset it first.
  virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  TextOptions textOptions() const;
  Color colorForDrawing() const;
  void changed();

  std::string text_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  Color highlightedTextColor_ = Color::clearColor();
  Color shadowColor_ = Color::clearColor();
  Size shadowOffset_{0, -1};
  TextAlignment alignment_ = TextAlignment::Left;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  int numberOfLines_ = 1;
  bool highlighted_ = false;
  bool enabled_ = true;
  bool adjustsFontSize_ = false;
  double minimumFontSize_ = 0;
  double minimumScaleFactor_ = 0;
};

}  // namespace platform
