/*
 * Adds styled runs to a plain label. The runs are kept beside the label's own text, and each
 * measure or draw first asks whether the two still agree; if not, the plain label does the work.
 */
#include "platform/ui/rich_text_label.h"

#include <algorithm>

#include "platform/graphics/graphics_context.h"

namespace platform {

RichTextLabel::RichTextLabel(const Rect& frame) : Label(frame) {}

void RichTextLabel::setMarkup(std::string_view markup) { setRichText(RichText::fromMarkup(markup, font())); }

void RichTextLabel::setRichText(RichText text) {
  runs_ = std::move(text);
  // Label::setText redraws only when the plain text changes; a change of colours alone must too.
  setText(runs_.plainText());
  setNeedsDisplay();
}

RichText RichTextLabel::richText() const { return showsRuns() ? runs_ : RichText(); }

Size RichTextLabel::sizeThatFits(Size size) const {
  // Empty runs, or a text set since through the plain label, end up here.
  if (!showsRuns()) return Label::sizeThatFits(size);
  // A single line is measured without a width limit, so the size is what the whole line needs.
  if (numberOfLines() == 1) return measureRichText(runs_, font());
  return measureRichText(runs_, font(), Size{std::max(0.0, size.width), 0}, lineBreakMode(), numberOfLines());
}

void RichTextLabel::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  if (!showsRuns()) {
    Label::drawTextInRect(context, rect);
    return;
  }
  Font base = font();
  Size size = measureRichText(runs_, base, Size{rect.width(), rect.height()}, lineBreakMode(), numberOfLines());
  // Centres the text vertically: 20 points of text in a rect 40 high start 10 below its top.
  double top = rect.minY() + (rect.height() - size.height) / 2;
  if (!shadowColor().isClear()) context.setShadow(shadowOffset(), 0, shadowColor());
  context.setFillColor(isEnabled() ? textColor() : Color::lightGrayColor());
  context.drawRichText(runs_, Rect(rect.minX(), top, rect.width(), size.height), base,
                       TextOptions{textAlignment(), lineBreakMode(), numberOfLines()});
}

}  // namespace platform
