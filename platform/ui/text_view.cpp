/*
 * Edits, lays out and draws wrapped text inside a scroll view. The text is stored as UTF-8 while
 * the selection counts UTF-16 units, so offsets are converted wherever the two meet. Typing and
 * deleting pass through one replacement step that asks the delegate, and changes that can affect
 * layout end in textChanged, which resizes the content and, during editing, scrolls to the caret.
 * The content view holds no text of its own and calls back to its owner to draw.
 */
#include "platform/ui/text_view.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/graphics_context.h"

namespace platform {

namespace {

const Color kTextViewCaretColor = Color::fromRGB255(66, 107, 242);

}  // namespace

// The scrolled content: the text view's text and caret. Taps pass through it to the text view.
class TextViewContent : public View {
 public:
  // The owner holds this view by shared pointer, so a plain reference back avoids a cycle; it is
  // valid only while the text view lives.
  explicit TextViewContent(const TextView& owner) : owner_(owner) {
    setUserInteractionEnabled(false);
    setOpaque(false);
  }
  void drawRect(GraphicsContext& context, const Rect&) override { owner_.drawText(context); }

 private:
  const TextView& owner_;
};

TextView::TextView(const Rect& frame) : ScrollView(frame), content_(std::make_shared<TextViewContent>(*this)) {
  setBackgroundColor(Color::whiteColor());
  addSubview(content_);
  textChanged();
}

// Replaces the text without asking the delegate or posting a notice.
void TextView::setText(std::string text) {
  text_ = std::move(text);
  selectedRange_ = {utf16Length(text_), 0};
  textChanged();
}

void TextView::setSelectedRange(TextRange range) {
  const std::size_t length = utf16Length(text_);
  // The location is limited first so that the unsigned subtraction below cannot wrap around. With
  // 5 units of text, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
  range.location = std::min(range.location, length);
  range.length = std::min(range.length, length - range.location);
  selectedRange_ = range;
  textChanged();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  textChanged();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  // Color does not affect the measured size, so a redraw is enough; a new font has to go through
  // textChanged.
  content_->setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  content_->setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  // Forced, so the delegate cannot refuse. The flag is already off, so a callback during the
  // ending cannot start editing again.
  if (!editable) endEditing(true);
}

Size TextView::textSize(double width) const {
  // Empty text still takes up one line, which leaves room for the caret.
  if (text_.empty()) return {0, font_.lineHeight()};
  return measureText(text_, font_, Size{std::max(1.0, width), 0}, LineBreakMode::WordWrap, 0);
}

Size TextView::sizeThatFits(Size size) const {
  double width = size.width - kTextInsets.left - kTextInsets.right;
  return {size.width, textSize(width).height + kTextInsets.top + kTextInsets.bottom};
}

void TextView::textChanged() {
  Size fitted = sizeThatFits(bounds().size);
  Size content{bounds().width(), std::max(fitted.height, bounds().height())};
  // The frame must be set before caretOrigin is called below, because that reads the content's
  // bounds.
  content_->setFrame(Rect(Point{}, content));
  content_->setNeedsDisplay();
  setContentSize(content);
  if (!editing_) return;
  // The least scroll that shows the caret's whole line with the insets around it.
  const Point caret = caretOrigin();
  const double visible = bounds().height();
  double bottom = caret.y + font_.lineHeight() + kTextInsets.bottom;
  // On the last line the rounded-up rest of the content belongs to it too.
  if (bottom > content.height - font_.lineHeight()) bottom = content.height;
  // Scrolls down only as far as needed. With a view 100 high, lines of 20, insets of 8 and a caret
  // at 148 in content 300 high, the line's bottom is 176, so an offset of 0 becomes 76.
  double offset = std::max(contentOffset().y, bottom - visible);
  // Scrolls back up when the line lies above the view: in the same example an offset of 200
  // becomes 140. Coming second, it favors the line's top when the view is too short for both
  // edges.
  offset = std::min(offset, caret.y - kTextInsets.top);
  setContentOffset(Point{0, std::clamp(offset, 0.0, std::max(0.0, content.height - visible))});
}

Point TextView::caretOrigin() const {
  Rect area = content_->bounds().inset(kTextInsets);
  // The same floor as in textSize, so the caret is placed with the wrapping that was measured.
  const double width = std::max(1.0, area.width());
  Point at = caretPosition(text_, font_, width, utf8OffsetOfUtf16(text_, selectedRange_.location), alignment_);
  // The caret is drawn 2 wide, so its left edge stops 2 short of the right side and remains
  // visible after a full line.
  return {area.minX() + std::clamp(at.x, 0.0, std::max(0.0, width - 2)), area.minY() + at.y};
}

void TextView::layoutSubviews() { textChanged(); }

// --- Editing ---------------------------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  // The callbacks below may drop the last outside owner of this view; this keeps it alive until
  // the method returns.
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  // Created before the focus moves and held until the method returns, so it spans the whole change
  // from one input to the next.
  Keyboard::Handover handover;
  if (!View::becomeFirstResponder()) return false;
  // Set before textChanged, which scrolls to the caret only during editing, and before the
  // delegate can ask isEditing.
  editing_ = true;
  textChanged();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
  // The delegate or an observer may have given the focus away again, in which case the keyboard
  // must not be started for this view.
  if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() { return endEditing(false); }

bool TextView::endEditing(bool force) {
  if (!isFirstResponder()) return true;
  // Force skips only this question; the delegate and observers still hear that editing ended.
  if (std::shared_ptr<TextViewDelegate> d = delegate(); !force && d && !d->textViewShouldEndEditing(*this)) {
    return false;
  }
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  // Names the base class because the override would call endEditing again while the view is still
  // first responder.
  View::resignFirstResponder();
  editing_ = false;
  content_->setNeedsDisplay();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
  Keyboard::shared().inputDidEndEditing(*this);
  return true;
}

void TextView::insertText(std::string_view text) {
  if (!editing_) return;
  replaceSelection(selectedRange_, std::string(text));
}

void TextView::deleteBackward() {
  if (!editing_) return;
  TextRange range = selectedRange_;
  if (range.length == 0) {
    if (range.location == 0) return;
    // The prefix starts at the beginning of the text, so a range found in it also fits the whole.
    // In "a😀b" with the insertion point at 3, the prefix is "a😀" and the range {1, 2}.
    range = lastCharacterRange(std::string_view(text_).substr(0, utf8OffsetOfUtf16(text_, range.location)));
  }
  replaceSelection(range, "");
}

void TextView::replaceSelection(TextRange range, const std::string& replacement) {
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) {
    return;
  }
  // Worked out after the delegate has answered, from the text as it stands then. If there is no
  // result, the edit is dropped without a notice.
  std::optional<std::string> changed = replacingUtf16Range(text_, range, replacement);
  if (!changed) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  text_ = std::move(*changed);
  // Counted in UTF-16 units: an emoji inserted at 2 leaves the insertion point at 4.
  selectedRange_ = {range.location + utf16Length(replacement), 0};
  textChanged();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

// A text view takes its own taps: one inside begins editing. Drags are the scroll view's.
void TextView::touchesBegan(const TouchSet&, const Event&) {}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty() || !editable_) return;
  // A finger lifted outside the view does not begin editing.
  if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

void TextView::didMoveToWindow() {
  // Forced, because a view that has left its window cannot keep the focus even if its delegate
  // would refuse.
  if (!window()) endEditing(true);
}

// --- Drawing ------------------------------------------------------------------------------------------------

void TextView::drawText(GraphicsContext& context) const {
  Rect area = content_->bounds().inset(kTextInsets);
  if (area.width() <= 0 || area.height() <= 0) return;
  // Measured at the width used for drawing, so the height covers all the wrapped lines.
  Size size = textSize(area.width());
  context.setFillColor(textColor_);
  context.drawText(text_, Rect(area.minX(), area.minY(), area.width(), size.height), font_,
                   TextOptions{alignment_, LineBreakMode::WordWrap, 0});
  if (!editing_) return;
  const Point caret = caretOrigin();
  context.setFillColor(kTextViewCaretColor);
  context.fillRect(Rect(caret.x, caret.y, 2, font_.lineHeight()));
}

}  // namespace platform
