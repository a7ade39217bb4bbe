/*
 * A one-line text input that draws its own border, text, placeholder and caret, and places a left
 * view, a right view and a clear button around them. Editing runs from becomeFirstResponder to
 * endEditing, and editing_ decides in between which accessories show and how the text is laid out.
 * Keys arrive through insertText and deleteBackward, which ask the delegate and then pass a UTF-16
 * range to replace, where the text changes and the news is sent. Changes that can affect the
 * accessories go through contentChanged, which places them again and asks for a redraw.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/graphics/graphics_context.h"
#include "platform/ui/button.h"

namespace platform {

namespace {

constexpr double kClearButtonMargin = 6;
const Color kPlaceholderColor = Color::fromWhite(0.7);
const Color kCaretColor = Color::fromRGB255(66, 107, 242);
constexpr char kBullet[] = "\u2022";

// A grey disc with a white cross, the phone's clear button.
std::shared_ptr<const Image> clearButtonImage() {
  // Drawn on the first call and then shared by the fields that follow.
  static const std::shared_ptr<const Image> image = [] {
    double size = TextField::kClearButtonSize;
    GraphicsContext context({size, size}, kMainScreenScale);
    context.setFillColor(Color::fromWhite(0.7));
    context.fillEllipse(Rect(0, 0, size, size));
    context.setStrokeColor(Color::whiteColor());
    context.setLineWidth(2);
    context.setLineCap(LineCap::Round);
    // The cross spans the middle third or so: on a disc 20 across it would run from 6.6 to 13.4.
    double near = size * 0.33;
    double far = size * 0.67;
    context.strokeLine({near, near}, {far, far});
    context.strokeLine({far, near}, {near, far});
    return std::shared_ptr<const Image>(context.makeImage());
  }();
  return image;
}

// One bullet for each UTF-16 unit, so "abc" gives three and a character stored as a surrogate pair
// gives two.
std::string bullets(std::string_view text) {
  std::string hidden;
  for (std::size_t count = utf16Length(text), i = 0; i < count; ++i) hidden += kBullet;
  return hidden;
}

}  // namespace

// The clear button is made before the body runs and stays a subview from then on. It is only
// hidden or shown, so placeAccessories can use it without a null test.
TextField::TextField(const Rect& frame) : Control(frame), clearButton_(std::make_shared<Button>()) {
  setOpaque(false);
  clearButton_->setImage(clearButtonImage(), ControlState::kNormal);
  clearButton_->addTarget(
      this, "clearButtonTapped", [this](Control&) { clearButtonTapped(); }, ControlEvent::kTouchUpInside);
  addSubview(clearButton_);
  placeAccessories();
}

// --- Properties ----------------------------------------------------------------------------------------

void TextField::contentChanged() {
  // Which accessories show depends on the text, the modes and editing_, so they are placed again
  // whenever one of these changes.
  placeAccessories();
  setNeedsDisplay();
}

// Sets the text directly: the delegate is not asked, and neither the editing event nor the
// notification of replace is sent.
void TextField::setText(std::string text) {
  text_ = std::move(text);
  contentChanged();
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  contentChanged();
}

void TextField::setBackground(std::shared_ptr<const Image> image) {
  background_ = std::move(image);
  setNeedsDisplay();
}

void TextField::setDisabledBackground(std::shared_ptr<const Image> image) {
  disabledBackground_ = std::move(image);
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  contentChanged();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  // The old view leaves before the pointer is replaced, or it would stay behind as a subview. A
  // null view just empties the side.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  contentChanged();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  contentChanged();
}

void TextField::setRightView(std::shared_ptr<View> view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  contentChanged();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  contentChanged();
}

// --- Geometry -------------------------------------------------------------------------------------------

bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Never:
      return false;
    case TextFieldViewMode::WhileEditing:
      return editing_;
    case TextFieldViewMode::UnlessEditing:
      return !editing_;
    case TextFieldViewMode::Always:
      return true;
  }
  // Reached only by a value outside the enumeration, which shows nothing.
  return false;
}

// An empty field hides the button in every mode, even Always.
bool TextField::showsClearButton() const { return !text_.empty() && shows(clearButtonMode_); }

double TextField::padding() const {
  switch (borderStyle_) {
    case TextBorderStyle::None:
      return 0;
    case TextBorderStyle::Line:
    case TextBorderStyle::Bezel:
      return 3;
    case TextBorderStyle::RoundedRect:
      return 7;
  }
  return 0;
}

Rect TextField::borderRectForBounds(const Rect& bounds) const { return bounds; }

// The view keeps its own size and is centred vertically against the left edge. Without a view the
// rectangle has no size.
Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
  Size size = leftView_ ? leftView_->frame().size : Size{};
  return Rect(bounds.minX(), bounds.midY() - size.height / 2, size.width, size.height);
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
  Size size = rightView_ ? rightView_->frame().size : Size{};
  return Rect(bounds.maxX() - size.width, bounds.midY() - size.height / 2, size.width, size.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
  // The button stands 6 in from the right edge, or directly against the right view when that one
  // shows. In a field 200 wide its right side is at 194, or at 170 beside a right view 30 wide.
  double right = bounds.maxX() - kClearButtonMargin;
  if (rightView_ && shows(rightViewMode_)) right = rightViewRectForBounds(bounds).minX();
  return Rect(right - kClearButtonSize, bounds.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize);
}

// Padding and accessories do not add up; the one reaching further in wins. A rounded field 200
// wide starts with 7 to 193. A left view 20 wide and a right view 30 wide make it 20 to 170.
Rect TextField::textRectForBounds(const Rect& bounds) const {
  double left = bounds.minX() + padding();
  double right = bounds.maxX() - padding();
  if (leftView_ && shows(leftViewMode_)) left = std::max(left, leftViewRectForBounds(bounds).maxX());
  if (rightView_ && shows(rightViewMode_)) right = std::min(right, rightViewRectForBounds(bounds).minX());
  if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
  // In a field too narrow for its accessories the edges can cross, and the width then stops at
  // zero.
  return Rect(left, bounds.minY(), std::max(0.0, right - left), bounds.height());
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

Rect TextField::editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }

// Hidden accessories get their frames too, so they are in place when they appear.
void TextField::placeAccessories() {
  if (leftView_) {
    leftView_->setFrame(leftViewRectForBounds(bounds()));
    leftView_->setHidden(!shows(leftViewMode_));
  }
  if (rightView_) {
    rightView_->setFrame(rightViewRectForBounds(bounds()));
    rightView_->setHidden(!shows(rightViewMode_));
  }
  clearButton_->setFrame(clearButtonRectForBounds(bounds()));
  clearButton_->setHidden(!showsClearButton());
}

void TextField::layoutSubviews() { placeAccessories(); }

// --- Editing ---------------------------------------------------------------------------------------------

bool TextField::becomeFirstResponder() {
  // A field that already has the focus succeeds without asking the delegate or announcing the
  // start again.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (std::shared_ptr<TextFieldDelegate> d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // The delegate, observers and actions called below may drop the last other reference to the
  // field. This one keeps it alive until the return.
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  Keyboard::Handover handover;
  if (!Control::becomeFirstResponder()) return false;
  // Set only once the base class has accepted, so a refusal leaves the field in its resting state.
  editing_ = true;
  // The delegate can refuse the clearing. The text is emptied directly, so no editing-changed
  // event goes out for it.
  if (clearsOnBeginEditing_ && !text_.empty()) {
    std::shared_ptr<TextFieldDelegate> d = delegate();
    if (!d || d->textFieldShouldClear(*this)) text_.clear();
  }
  contentChanged();
  if (std::shared_ptr<TextFieldDelegate> d = delegate()) d->textFieldDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
  sendActionsForControlEvents(ControlEvent::kEditingDidBegin);
  // One of the calls above may have ended editing again, and then the keyboard must not be told
  // that it began.
  if (isFirstResponder()) Keyboard::shared().inputDidBeginEditing(*this);
  return true;
}

bool TextField::resignFirstResponder() { return endEditing(false); }

// With force the delegate is not asked, so its refusal cannot hold the field. A field without the
// focus counts as ended and sends nothing.
bool TextField::endEditing(bool force) {
  if (!isFirstResponder()) return true;
  if (std::shared_ptr<TextFieldDelegate> d = delegate(); !force && d && !d->textFieldShouldEndEditing(*this)) {
    return false;
  }
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  // Calls the base class by name, because this class's own resignFirstResponder would lead
  // straight back here.
  Control::resignFirstResponder();
  // Cleared before contentChanged, so that the accessories are chosen for the resting state.
  editing_ = false;
  contentChanged();
  if (std::shared_ptr<TextFieldDelegate> d = delegate()) d->textFieldDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
  sendActionsForControlEvents(ControlEvent::kEditingDidEnd);
  Keyboard::shared().inputDidEndEditing(*this);
  return true;
}

void TextField::insertText(std::string_view text) {
  if (!editing_) return;
  // A newline by itself is the return key. One inside longer text is not treated that way and goes
  // on with the rest.
  if (text == "\n") {
    pressReturn();
    return;
  }
  // Typing appends: an empty range at the end, which for "abc" is location 3 and length 0.
  TextRange range{utf16Length(text_), 0};
  std::string replacement(text);
  if (std::shared_ptr<TextFieldDelegate> d = delegate();
      d && !d->shouldChangeCharactersInRange(*this, range, replacement)) {
    return;
  }
  replace(range, replacement);
}

void TextField::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  // The last character can take more than one UTF-16 unit, so its range is looked up instead of
  // assuming a length of 1.
  TextRange range = lastCharacterRange(text_);
  if (std::shared_ptr<TextFieldDelegate> d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, "")) {
    return;
  }
  replace(range, "");
}

// The common end of typing, deleting and clearing. The delegate has been asked by the callers, so
// it is not asked here.
void TextField::replace(TextRange range, const std::string& replacement) {
  std::optional<std::string> changed = replacingUtf16Range(text_, range, replacement);
  // A range that cannot be replaced leaves the text as it was and sends nothing.
  if (!changed) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  // The new text is in place before the event and the notification go out, so their receivers read
  // the changed value.
  text_ = std::move(*changed);
  contentChanged();
  sendActionsForControlEvents(ControlEvent::kEditingChanged);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::pressReturn() {
  if (std::shared_ptr<TextFieldDelegate> d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
  std::shared_ptr<View> keepAlive = weak_from_this().lock();
  sendActionsForControlEvents(ControlEvent::kEditingDidEndOnExit);
  // Return ends editing only when kEditingDidEndOnExit is among the field's control events.
  // Otherwise the field keeps the focus.
  if (allControlEvents() & ControlEvent::kEditingDidEndOnExit) resignFirstResponder();
}

// On a resting field the tap also starts editing, and nothing is cleared if that is refused.
void TextField::clearButtonTapped() {
  if (std::shared_ptr<TextFieldDelegate> d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  if (!editing_ && !becomeFirstResponder()) return;
  // Starting to edit may have emptied the text already, and then there is no change to announce.
  if (!text_.empty()) replace(TextRange{0, utf16Length(text_)}, "");
}

// Editing starts when the touch is lifted inside the field, so a finger that slides off first does
// not start it.
void TextField::endTracking(const Touch&, const Event&) {
  if (isTouchInside()) becomeFirstResponder();
}

void TextField::didMoveToWindow() {
  // A field that leaves the screen stops editing, whatever its delegate says.
  if (!window()) endEditing(true);
}

// --- Drawing ---------------------------------------------------------------------------------------------------

void TextField::drawBorder(GraphicsContext& context, const Rect& rect) const {
  // A disabled field without an image of its own falls back to the normal background.
  const std::shared_ptr<const Image>& image = !isEnabled() && disabledBackground_ ? disabledBackground_ : background_;
  // An image takes the place of the drawn border, except in the rounded style, which ignores it.
  if (image && borderStyle_ != TextBorderStyle::RoundedRect) {
    context.drawImage(*image, rect);
    return;
  }
  Rect edge = rect.insetBy(0.5, 0.5);
  if (edge.isNull()) return;
  context.setLineWidth(1);
  switch (borderStyle_) {
    case TextBorderStyle::None:
      return;
    case TextBorderStyle::Line:
      context.setStrokeColor(Color::fromWhite(0.2));
      context.strokeRect(edge);
      return;
    case TextBorderStyle::Bezel:
      context.setFillColor(Color::whiteColor());
      context.fillRect(edge);
      context.setStrokeColor(Color::fromWhite(0.55));
      context.strokeRect(edge);
      context.setStrokeColor(Color::fromWhite(0.35));
      // A darker line just under the top edge makes the field look sunken.
      context.strokeLine({edge.minX(), edge.minY() + 1}, {edge.maxX(), edge.minY() + 1});
      return;
    case TextBorderStyle::RoundedRect:
      context.addRoundedRect(edge, 6);
      context.setFillColor(Color::whiteColor());
      context.setStrokeColor(Color::fromWhite(0.7));
      context.fillAndStrokePath();
      return;
  }
}

void TextField::drawContent(GraphicsContext& context) const {
  Rect area = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  double lineHeight = font_.lineHeight();
  double top = area.midY() - lineHeight / 2;
  if (contentVerticalAlignment() == ContentVerticalAlignment::Top) top = area.minY();
  if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) top = area.maxY() - lineHeight;
  bool placeholder = text_.empty();
  // Only real text is turned into bullets; the placeholder stays readable in a secure field.
  std::string shown = placeholder ? placeholder_ : (isSecureTextEntry() ? bullets(text_) : text_);
  // Measured on the string that is shown, so in a secure field the caret follows the bullets.
  double width = measureText(shown, font_).width;
  Rect line(area.minX(), top, area.width(), lineHeight);
  // While editing, text too long for the field shows its end, where the caret is.
  if (editing_ && !placeholder && width > area.width()) line = Rect(area.maxX() - width, top, width, lineHeight);
  context.saveState();
  // A long line starts left of the area while editing, and without the clip it would run over the
  // left view.
  context.clipToRect(area);
  context.setFillColor(placeholder ? kPlaceholderColor : textColor_);
  context.drawText(shown, line, font_, TextOptions{alignment_, LineBreakMode::TruncateTail, 1});
  context.restoreState();
  if (!editing_) return;
  // An area from 10 to 110 with text 40 wide puts the caret at 50 when aligned left and at 80 when
  // centred. Longer text counts as the width of the area, so the caret stops at its end.
  double typed = placeholder ? 0 : std::min(width, area.width());
  double caret = alignment_ == TextAlignment::Left     ? area.minX() + typed
                 : alignment_ == TextAlignment::Center ? area.midX() + typed / 2
                                                       : area.maxX();
  context.setFillColor(kCaretColor);
  // The caret is 2 wide and must stay inside the area: at the right edge, 110 becomes 108.
  context.fillRect(Rect(std::min(caret, area.maxX() - 2), top, 2, lineHeight));
}

void TextField::drawRect(GraphicsContext& context, const Rect&) {
  // The border comes first because its fill or image would cover the text.
  drawBorder(context, borderRectForBounds(bounds()));
  drawContent(context);
}

}  // namespace platform
