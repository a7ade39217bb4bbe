#include "platform/ui/text_view.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/graphics_context.h"

namespace platform {

namespace {

const Color kCaretColor = Color::fromRGB255(66, 107, 242);

}  // namespace

TextView::TextView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  setContentMode(ContentMode::Redraw);
}

void TextView::setText(std::string text) {
  text_ = std::move(text);
  setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable) endEditing(true);
}

Size TextView::textSize(double width) const {
  if (text_.empty()) return {0, font_.lineHeight()};
  return measureText(text_, font_, Size{std::max(1.0, width), 0}, LineBreakMode::WordWrap, 0);
}

Size TextView::contentSize() const {
  double width = bounds().width() - kTextInsets.left - kTextInsets.right;
  return {bounds().width(), textSize(width).height + kTextInsets.top + kTextInsets.bottom};
}

Size TextView::sizeThatFits(Size size) const {
  double width = size.width - kTextInsets.left - kTextInsets.right;
  return {size.width, textSize(width).height + kTextInsets.top + kTextInsets.bottom};
}

// --- Editing ---------------------------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  Keyboard::Handover handover;
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  setNeedsDisplay();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
  if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() { return endEditing(false); }

bool TextView::endEditing(bool force) {
  if (!isFirstResponder()) return true;
  if (std::shared_ptr<TextViewDelegate> d = delegate(); !force && d && !d->textViewShouldEndEditing(*this)) {
    return false;
  }
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  View::resignFirstResponder();
  editing_ = false;
  setNeedsDisplay();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
  Keyboard::shared().inputDidEndEditing(*this);
  return true;
}

void TextView::insertText(std::string_view text) {
  if (!editing_) return;
  TextRange range{utf16Length(text_), 0};
  std::string replacement(text);
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
    return;
  }
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  text_ += replacement;
  setNeedsDisplay();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  TextRange range = lastCharacterRange(text_);
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->shouldChangeTextInRange(*this, range, "")) return;
  std::optional<std::string> changed = replacingUtf16Range(text_, range, "");
  if (!changed) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  text_ = std::move(*changed);
  setNeedsDisplay();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

// A text view takes its own touches: a tap inside begins editing.
void TextView::touchesBegan(const TouchSet&, const Event&) {}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty() || !editable_) return;
  if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

void TextView::didMoveToWindow() {
  if (!window()) endEditing(true);
}

void TextView::drawRect(GraphicsContext& context, const Rect&) {
  Rect area = bounds().inset(kTextInsets);
  if (area.width() <= 0 || area.height() <= 0) return;
  Size size = textSize(area.width());
  // While editing, text taller than the view shows its end, where the caret is.
  double top = editing_ && size.height > area.height() ? area.maxY() - size.height : area.minY();
  context.saveState();
  context.clipToRect(area);
  context.setFillColor(textColor_);
  context.drawText(text_, Rect(area.minX(), top, area.width(), size.height), font_,
                   TextOptions{alignment_, LineBreakMode::WordWrap, 0});
  context.restoreState();
  if (!editing_) return;
  // The caret stands at the end of the last line; a wrapped last paragraph puts it at the right.
  std::string_view lastParagraph = text_;
  if (std::size_t newline = lastParagraph.rfind('\n'); newline != std::string_view::npos) {
    lastParagraph.remove_prefix(newline + 1);
  }
  double caretX = area.minX() + std::min(measureText(lastParagraph, font_).width, area.width() - 2);
  context.setFillColor(kCaretColor);
  context.fillRect(Rect(caretX, top + size.height - font_.lineHeight(), 2, font_.lineHeight()));
}

}  // namespace platform
