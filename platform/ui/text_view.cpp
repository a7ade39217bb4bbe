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

void TextView::setText(std::string text) {
  text_ = std::move(text);
  textChanged();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  textChanged();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  content_->setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  content_->setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable) endEditing(true);
}

Size TextView::textSize(double width) const {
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
  content_->setFrame(Rect(Point{}, content));
  content_->setNeedsDisplay();
  setContentSize(content);
  if (editing_) setContentOffset(Point{0, content.height - bounds().height()});
}

void TextView::layoutSubviews() { textChanged(); }

// --- Editing ---------------------------------------------------------------------------------------------

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (std::shared_ptr<TextViewDelegate> d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  Keyboard::Handover handover;
  if (!View::becomeFirstResponder()) return false;
  editing_ = true;
  textChanged();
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
  content_->setNeedsDisplay();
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
  textChanged();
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
  textChanged();
  if (std::shared_ptr<TextViewDelegate> d = delegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

// A text view takes its own taps: one inside begins editing. Drags are the scroll view's.
void TextView::touchesBegan(const TouchSet&, const Event&) {}

void TextView::touchesEnded(const TouchSet& touches, const Event&) {
  if (touches.empty() || !editable_) return;
  if (bounds().contains(touches.front()->locationInView(this))) becomeFirstResponder();
}

void TextView::didMoveToWindow() {
  if (!window()) endEditing(true);
}

// --- Drawing ------------------------------------------------------------------------------------------------

void TextView::drawText(GraphicsContext& context) const {
  Rect area = content_->bounds().inset(kTextInsets);
  if (area.width() <= 0 || area.height() <= 0) return;
  Size size = textSize(area.width());
  context.setFillColor(textColor_);
  context.drawText(text_, Rect(area.minX(), area.minY(), area.width(), size.height), font_,
                   TextOptions{alignment_, LineBreakMode::WordWrap, 0});
  if (!editing_) return;
  // The caret stands at the end of the last line; a wrapped last paragraph puts it at the right.
  std::string_view lastParagraph = text_;
  if (std::size_t newline = lastParagraph.rfind('\n'); newline != std::string_view::npos) {
    lastParagraph.remove_prefix(newline + 1);
  }
  double caretX = area.minX() + std::min(measureText(lastParagraph, font_).width, area.width() - 2);
  context.setFillColor(kTextViewCaretColor);
  context.fillRect(Rect(caretX, area.minY() + size.height - font_.lineHeight(), 2, font_.lineHeight()));
}

}  // namespace platform
