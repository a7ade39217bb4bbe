/*
 * Draws one string in a view. Each setter stores its value and asks for a redraw through
 * changed(); drawing later works out the font, colour and position afresh from the fields, so no
 * derived value can go stale. Control runs from drawRect through textRectForBounds to
 * drawTextInRect, and a subclass may step in at either of the last two. Measuring in sizeThatFits
 * uses the full-size font, while drawing uses the possibly smaller one from fontForDrawing.
 */
#include "platform/ui/label.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"

namespace platform {

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  // Text is centred and truncated for the present size, so a resized label needs a new drawing,
  // not its old picture stretched.
  setContentMode(ContentMode::Redraw);
}

void Label::changed() { setNeedsDisplay(); }

void Label::setText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  changed();
}

void Label::setFont(const Font& font) {
  font_ = font;
  changed();
  // A new size of text moves it within whatever lays it out (a button's title).
  if (std::shared_ptr<View> parent = superview()) parent->setNeedsLayout();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  changed();
}

void Label::setHighlightedTextColor(const Color& color) {
  highlightedTextColor_ = color;
  changed();
}

void Label::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  changed();
}

void Label::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  changed();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  changed();
}

void Label::setNumberOfLines(int lines) {
  // A negative count becomes 0, which lifts the limit on lines.
  numberOfLines_ = std::max(0, lines);
  changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  changed();
}

void Label::setShadowColor(const Color& color) {
  shadowColor_ = color;
  changed();
}

void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSize_ = adjusts;
  changed();
}

void Label::setMinimumFontSize(double pointSize) {
  minimumFontSize_ = std::max(0.0, pointSize);
  changed();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  changed();
}

Font Label::fontForDrawing() const {
  if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
  // The stricter of the two limits wins: with a 20 point font, a minimum size of 10 and a factor
  // of 0.75, the floor is max(10, 15) = 15.
  double minimum = std::max(minimumFontSize_, minimumScaleFactor_ * font_.pointSize());
  double width = textRectForBounds(bounds(), numberOfLines_).width();
  FittedText fitted = fitTextToWidth(text_, font_, minimum, width);
  return fitted.pointSize == font_.pointSize() ? font_ : font_.withSize(fitted.pointSize);
}

TextOptions Label::textOptions() const { return TextOptions{alignment_, lineBreakMode_, numberOfLines_}; }

Color Label::colorForDrawing() const {
  // Being disabled wins over being highlighted, so a label that is both draws grey.
  if (!enabled_) return Color::lightGrayColor();
  if (highlighted_ && !highlightedTextColor_.isClear()) return highlightedTextColor_;
  return textColor_;
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  // The offered width is ignored here, so a one-line label may ask for more room than it was
  // given.
  if (numberOfLines_ == 1) return measureText(text_, font_);
  return measureText(text_, font_, Size{std::max(0.0, size.width), 0}, lineBreakMode_, numberOfLines_);
}

Rect Label::textRectForBounds(const Rect& bounds, int) const { return bounds; }

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  // The font is fitted to the width from textRectForBounds, not to rect, so an inset applied just
  // before this call does not shrink the text further.
  Font font = fontForDrawing();
  Size size = measureText(text_, font, Size{rect.width(), rect.height()}, lineBreakMode_, numberOfLines_);
  // Text 20 high in a rectangle 30 high starts (30 - 20) / 2 = 5 below its top.
  double top = rect.minY() + (rect.height() - size.height) / 2;
  if (!shadowColor_.isClear()) context.setShadow(shadowOffset_, 0, shadowColor_);
  context.setFillColor(colorForDrawing());
  context.drawText(text_, Rect(rect.minX(), top, rect.width(), size.height), font, textOptions());
}

void Label::drawRect(GraphicsContext& context, const Rect&) {
  if (text_.empty()) return;
  drawTextInRect(context, textRectForBounds(bounds(), numberOfLines_));
}

}  // namespace platform
