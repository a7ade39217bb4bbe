/*
 * Builds a search bar out of a text field and a cancel button, and draws the bar behind them.
 * Editing events travel from the field through an adapter, or through a control target, to the
 * bar's delegate, which is looked up afresh for each event. One flag, showsCancel_, decides both
 * subviews' frames and the button's visibility, so layout and the show or hide animation work from
 * the same two frame functions. The background is painted separately, from an image if one is set
 * and otherwise from a tint.
 */
#include "platform/ui/search_bar.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

namespace platform {

namespace {

constexpr double kSearchBarMargin = 8;
constexpr double kFieldHeight = 28;
constexpr double kCancelWidth = 60;
constexpr double kAnimationDuration = 0.25;
const Color kDefaultTint = Color::fromRGB255(140, 158, 184);

// The magnifying glass at the start of the field.
std::shared_ptr<const Image> magnifierImage() {
  // Drawn on the first call and then shared by every search bar.
  static const std::shared_ptr<const Image> image = [] {
    GraphicsContext context({20, 14}, kMainScreenScale);
    context.setStrokeColor(Color::fromWhite(0.5));
    context.setLineWidth(1.5);
    context.strokeEllipse(Rect(6, 1, 8, 8));
    context.setLineCap(LineCap::Round);
    // The circle has its centre at (10, 5) and radius 4, so its edge at 45 degrees lies 4 *
    // sqrt(2) / 2, about 2.83, along each axis. The handle therefore starts on the rim at about
    // (12.83, 7.83) instead of inside the lens.
    double reach = 4 * std::numbers::sqrt2 / 2;
    context.strokeLine({10 + reach, 5 + reach}, {16, 12});
    return std::shared_ptr<const Image>(context.makeImage());
  }();
  return image;
}

}  // namespace

// Passes the field's editing on to the search bar's delegate under the search bar's names.
class SearchBar::FieldDelegate : public TextFieldDelegate {
 public:
  explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

  bool textFieldShouldBeginEditing(TextField&) override {
    std::shared_ptr<SearchBarDelegate> d = bar_.delegate();
    // Without a delegate the answer is yes, so a bar nobody listens to can still be edited.
    return !d || d->searchBarShouldBeginEditing(bar_);
  }
  void textFieldDidBeginEditing(TextField&) override {
    if (std::shared_ptr<SearchBarDelegate> d = bar_.delegate()) d->searchBarTextDidBeginEditing(bar_);
  }
  bool textFieldShouldEndEditing(TextField&) override {
    std::shared_ptr<SearchBarDelegate> d = bar_.delegate();
    return !d || d->searchBarShouldEndEditing(bar_);
  }
  void textFieldDidEndEditing(TextField&) override {
    if (std::shared_ptr<SearchBarDelegate> d = bar_.delegate()) d->searchBarTextDidEndEditing(bar_);
  }
  bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement) override {
    std::shared_ptr<SearchBarDelegate> d = bar_.delegate();
    return !d || d->searchBarShouldChangeTextInRange(bar_, range, replacement);
  }
  // The return key searches; the keyboard stays until the caller dismisses it.
  bool textFieldShouldReturn(TextField&) override {
    if (std::shared_ptr<SearchBarDelegate> d = bar_.delegate()) d->searchBarSearchButtonClicked(bar_);
    return false;
  }

 private:
  SearchBar& bar_;
};

// A frame without a positive height gets kHeight; its origin and width are kept. The adapter only
// stores the reference to the bar here, so it can be made while the bar is still under
// construction.
SearchBar::SearchBar(const Rect& frame)
    : View(frame.size.height > 0 ? frame : Rect(frame.origin, Size{frame.size.width, kHeight})),
      field_(std::make_shared<TextField>()),
      cancelButton_(Button::make(ButtonType::RoundedRect)),
      fieldDelegate_(std::make_shared<FieldDelegate>(*this)) {
  field_->setBorderStyle(TextBorderStyle::RoundedRect);
  field_->setFont(Font::systemFont(14));
  field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setLeftView(std::make_shared<ImageView>(magnifierImage()));
  field_->setLeftViewMode(TextFieldViewMode::Always);
  field_->setDelegate(fieldDelegate_);
  field_->addTarget(
      this, "textDidChange",
      [this](Control&) {
        // The text is read from the field when the event arrives, so the delegate gets the content
        // after the change.
        if (std::shared_ptr<SearchBarDelegate> d = delegate()) d->searchBarTextDidChange(*this, text());
      },
      ControlEvent::kEditingChanged);
  cancelButton_->setTitle("Cancel", ControlState::kNormal);
  cancelButton_->titleLabel().setFont(Font::boldSystemFont(12));
  cancelButton_->addTarget(
      this, "cancelButtonClicked",
      [this](Control&) {
        if (std::shared_ptr<SearchBarDelegate> d = delegate()) d->searchBarCancelButtonClicked(*this);
      },
      ControlEvent::kTouchUpInside);
  cancelButton_->setHidden(true);
  addSubview(field_);
  addSubview(cancelButton_);
  layoutSubviews();
}

SearchBar::~SearchBar() = default;

std::string SearchBar::text() const { return field_->text(); }

void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }

std::string SearchBar::placeholder() const { return field_->placeholder(); }

void SearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
  if (showsCancel_ == shows) return;
  showsCancel_ = shows;
  // Unhidden before the frames move, so that the button can be seen sliding and fading in either
  // direction.
  cancelButton_->setHidden(false);
  auto place = [this] {
    field_->setFrame(fieldFrame());
    cancelButton_->setFrame(cancelFrame());
    cancelButton_->setAlpha(showsCancel_ ? 1 : 0);
  };
  // Reads the flag when the animation ends, not the value this call was given: if the button was
  // asked for again meanwhile, the end of an earlier hide leaves it visible.
  auto settle = [this](bool) { cancelButton_->setHidden(!showsCancel_); };
  if (animated) {
    View::animate(kAnimationDuration, place, settle);
  } else {
    place();
    settle(true);
  }
}

void SearchBar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  setNeedsDisplay();
}

void SearchBar::setTintColor(const Color& color) {
  tintColor_ = color;
  setNeedsDisplay();
}

void SearchBar::setBackgroundImage(std::shared_ptr<const Image> image) {
  backgroundImage_ = std::move(image);
  setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }

bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }

Rect SearchBar::fieldFrame() const {
  // In a bar 320 wide the field spans 8 to 312, or 8 to 244 beside the cancel button, which starts
  // at 252. The width stops at zero in a bar too narrow for the margins and button.
  double right = bounds().width() - kSearchBarMargin - (showsCancel_ ? kCancelWidth + kSearchBarMargin : 0);
  return Rect(kSearchBarMargin, (bounds().height() - kFieldHeight) / 2, std::max(0.0, right - kSearchBarMargin), kFieldHeight);
}

Rect SearchBar::cancelFrame() const {
  // While not shown, the button waits just past the right edge, which is where it slides in from
  // and out to.
  double x = showsCancel_ ? bounds().width() - kSearchBarMargin - kCancelWidth : bounds().width();
  return Rect(x, (bounds().height() - kFieldHeight) / 2, kCancelWidth, kFieldHeight);
}

Size SearchBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void SearchBar::layoutSubviews() {
  field_->setFrame(fieldFrame());
  cancelButton_->setFrame(cancelFrame());
}

void SearchBar::drawRect(GraphicsContext& context, const Rect&) {
  if (backgroundImage_) {
    context.drawImage(*backgroundImage_, bounds());
    return;
  }
  Color tint = !tintColor_.isClear() ? tintColor_ : barStyle_ == BarStyle::Black ? Color::fromWhite(0.1) : kDefaultTint;
  // Moves a component 35% of the way to white: 0.1 becomes 0.415, and 1 stays 1. The gradient runs
  // from this lighter shade at the top to the tint itself at the bottom.
  auto lighter = [](double component) { return component + (1 - component) * 0.35; };
  Color top = Color::fromRGB(lighter(tint.red), lighter(tint.green), lighter(tint.blue));
  context.drawLinearGradient(Gradient::evenlySpaced({top, tint}), {0, 0}, {0, bounds().height()});
  context.setStrokeColor(Color::fromWhite(0, 0.3));
  context.setLineWidth(1);
  // Half a point above the bottom, so the one-point stroke fills exactly the last point of the bar
  // and none of it falls outside the bounds.
  context.strokeLine({0, bounds().height() - 0.5}, {bounds().width(), bounds().height() - 0.5});
}

}  // namespace platform
