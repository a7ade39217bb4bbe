#include "platform/ui/alert_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kMargin = 12;
constexpr double kTitleTop = 16;
constexpr double kTextGap = 6;
constexpr double kButtonsGap = 14;
constexpr double kButtonHeight = 43;
constexpr double kButtonSpacing = 8;
constexpr double kCornerRadius = 10;
const Color kDimming = Color::fromWhite(0, 0.4);

Font titleFont() { return Font::boldSystemFont(18); }
Font messageFont() { return Font::systemFont(16); }

// A light glassy box for the buttons; the cancel button's is darker.
std::shared_ptr<const Image> buttonBackground(bool cancel) {
  constexpr double kSide = 21;
  GraphicsContext context({kSide, kButtonHeight}, kMainScreenScale);
  Rect box = Rect(0, 0, kSide, kButtonHeight).insetBy(1, 1);
  double strength = cancel ? 0.12 : 0.28;
  context.saveState();
  context.addRoundedRect(box, 6);
  context.clip();
  Gradient glass{{{0, Color::fromWhite(1, strength + 0.25)}, {0.5, Color::fromWhite(1, strength)},
                  {0.5, Color::fromWhite(1, strength - 0.08)}, {1, Color::fromWhite(1, strength)}}};
  context.drawLinearGradient(glass, {0, 0}, {0, kButtonHeight});
  context.restoreState();
  context.addRoundedRect(box, 6);
  context.setStrokeColor(Color::fromWhite(0, 0.5));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  return made->resizable(EdgeInsets{21, 10, 21, 10});
}

TextOptions centredText() {
  TextOptions options;
  options.alignment = TextAlignment::Center;
  options.lineBreak = LineBreakMode::WordWrap;
  return options;
}

}  // namespace

std::vector<std::shared_ptr<AlertView>>& AlertView::shownAlerts() {
  static auto* shown = [] {
    auto* made = new std::vector<std::shared_ptr<AlertView>>;
    registerReset("ui.alerts", [made] {
      std::vector<std::shared_ptr<AlertView>> alerts = std::move(*made);
      made->clear();
      for (const std::shared_ptr<AlertView>& alert : alerts) alert->takeDown();
    });
    return made;
  }();
  return *shown;
}

void AlertViewDelegate::alertViewCancel(AlertView& alert) {
  if (alert.cancelButtonIndex() >= 0) clickedButtonAtIndex(alert, alert.cancelButtonIndex());
}

// Where the parts of the alert go, in its own coordinates.
struct AlertView::Layout {
  Rect title;
  Rect message;
  std::vector<Rect> buttons;  // by button index
  double height = 0;
};

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect(0, 0, kWidth, 0)), title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
  setOpaque(false);
  if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(std::move(*cancelButtonTitle));
  for (std::string& other : otherButtonTitles) addButtonWithTitle(std::move(other));
}

AlertView::~AlertView() = default;

void AlertView::setTitle(std::string title) {
  title_ = std::move(title);
  setNeedsLayout();
  setNeedsDisplay();
}

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  setNeedsLayout();
  setNeedsDisplay();
}

int AlertView::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  if (visible_) makeButtons();
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

void AlertView::setCancelButtonIndex(int index) {
  cancelButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
  setNeedsLayout();
}

int AlertView::firstOtherButtonIndex() const {
  for (int index = 0; index < numberOfButtons(); ++index) {
    if (index != cancelButtonIndex_) return index;
  }
  return -1;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
  if (!visible_ || index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return shownAlerts(); }

// --- Layout and drawing -------------------------------------------------------------------------------

AlertView::Layout AlertView::measure() const {
  Layout layout;
  double width = kWidth - 2 * kMargin;
  double y = kTitleTop;
  if (!title_.empty()) {
    Size size = measureText(title_, titleFont(), {width, 0});
    layout.title = Rect(kMargin, y, width, size.height);
    y += size.height + kTextGap;
  }
  if (!message_.empty()) {
    Size size = measureText(message_, messageFont(), {width, 0});
    layout.message = Rect(kMargin, y, width, size.height);
    y += size.height + kTextGap;
  }
  y += kButtonsGap - kTextGap;
  int count = numberOfButtons();
  layout.buttons.resize(static_cast<std::size_t>(count));
  if (count == 2) {
    double half = (width - kButtonSpacing) / 2;
    int left = cancelButtonIndex_ == 1 ? 1 : 0;
    layout.buttons[static_cast<std::size_t>(left)] = Rect(kMargin, y, half, kButtonHeight);
    layout.buttons[static_cast<std::size_t>(1 - left)] = Rect(kMargin + half + kButtonSpacing, y, half, kButtonHeight);
    y += kButtonHeight + kMargin;
  } else {
    // In index order, the cancel button last.
    std::vector<int> order;
    for (int index = 0; index < count; ++index) {
      if (index != cancelButtonIndex_) order.push_back(index);
    }
    if (cancelButtonIndex_ >= 0) order.push_back(cancelButtonIndex_);
    for (int index : order) {
      layout.buttons[static_cast<std::size_t>(index)] = Rect(kMargin, y, width, kButtonHeight);
      y += kButtonHeight + kButtonSpacing;
    }
    y += count > 0 ? kMargin - kButtonSpacing : 0;
  }
  layout.height = std::ceil(y);
  return layout;
}

Size AlertView::sizeThatFits(Size) const { return {kWidth, measure().height}; }

void AlertView::layoutSubviews() {
  Layout layout = measure();
  for (std::size_t i = 0; i < buttons_.size() && i < layout.buttons.size(); ++i) {
    buttons_[i]->setFrame(layout.buttons[i]);
  }
}

void AlertView::drawRect(GraphicsContext& context, const Rect&) {
  Rect box = bounds().insetBy(1, 1);
  if (box.isNull()) return;
  context.saveState();
  context.addRoundedRect(box, kCornerRadius);
  context.clip();
  Gradient body{{{0, Color::fromRGB255(50, 72, 125, 0.9)}, {1, Color::fromRGB255(10, 24, 66, 0.9)}}};
  context.drawLinearGradient(body, {0, box.minY()}, {0, box.maxY()});
  context.setFillColor(Color::fromWhite(1, 0.12));
  context.fillEllipse(Rect(box.minX() - box.width() * 0.25, box.minY() - 30, box.width() * 1.5, 60));
  context.restoreState();
  context.addRoundedRect(box, kCornerRadius);
  context.setStrokeColor(Color::fromWhite(1, 0.8));
  context.setLineWidth(2);
  context.strokePath();

  Layout layout = measure();
  context.setShadow({0, -1}, 0, Color::fromWhite(0, 0.5));
  context.setFillColor(Color::whiteColor());
  if (!title_.empty()) context.drawText(title_, layout.title, titleFont(), centredText());
  if (!message_.empty()) context.drawText(message_, layout.message, messageFont(), centredText());
  context.clearShadow();
}

void AlertView::makeButtons() {
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  for (int index = 0; index < numberOfButtons(); ++index) {
    std::shared_ptr<Button> button = Button::make(ButtonType::Custom);
    button->setTitle(buttonTitles_[static_cast<std::size_t>(index)], ControlState::kNormal);
    button->setTitleColor(Color::whiteColor(), ControlState::kNormal);
    button->setTitleShadowColor(Color::fromWhite(0, 0.5), ControlState::kNormal);
    button->titleLabel().setFont(Font::boldSystemFont(18));
    button->titleLabel().setShadowOffset({0, -1});
    button->setBackgroundImage(buttonBackground(index == cancelButtonIndex_), ControlState::kNormal);
    button->addTarget(this, "alertButtonTapped", [this, index](Control&) { buttonTapped(index); },
                      ControlEvent::kTouchUpInside);
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  setNeedsLayout();
}

// --- Showing and dismissing ---------------------------------------------------------------------------------

void AlertView::show() {
  if (visible_) return;
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  if (!self) {
    log("ui", "an alert view must be made with std::make_shared to be shown");
    return;
  }
  std::vector<std::shared_ptr<AlertView>>& shown = shownAlerts();
  if (!shown.empty() && shown.back()->window_) shown.back()->window_->setHidden(true);
  shown.push_back(self);
  visible_ = true;
  makeButtons();

  window_ = std::make_shared<Window>();
  window_->setWindowLevel(kWindowLevelAlert);
  auto dimming = std::make_shared<View>(window_->bounds());
  dimming->setBackgroundColor(kDimming);
  window_->addSubview(dimming);
  window_->addSubview(self);
  Rect screen = window_->bounds();
  setTransform(AffineTransform());
  setBounds(Rect(0, 0, kWidth, measure().height));
  setCenter({std::round(screen.midX()), std::round(screen.midY())});
  layoutIfNeeded();
  previousKeyWindow_ = Window::keyWindow();
  window_->makeKeyAndVisible();
  if (delegate_) delegate_->willPresentAlertView(*this);

  window_->setAlpha(0);
  setTransform(AffineTransform::scale(1.15, 1.15));
  // The closures hold the alert weakly: the list of shown alerts keeps it, and its layer holds them.
  std::weak_ptr<AlertView> weak = self;
  std::shared_ptr<Window> window = window_;
  View::animate(kFadeDuration, [&] {
    window->setAlpha(1);
    self->setTransform(AffineTransform());
  }, [weak](bool) {
    std::shared_ptr<AlertView> alert = weak.lock();
    if (alert && alert->visible_ && alert->delegate_) alert->delegate_->didPresentAlertView(*alert);
  });
}

void AlertView::buttonTapped(int index) {
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  if (!visible_) return;
  if (delegate_) delegate_->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  visible_ = false;
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  if (delegate_) delegate_->willDismissWithButtonIndex(*this, index);
  if (!animated || !window_) {
    finishDismissal(index);
    return;
  }
  std::weak_ptr<AlertView> weak = self;
  std::shared_ptr<Window> window = window_;
  View::animate(kFadeDuration, [&] { window->setAlpha(0); }, [weak, index](bool) {
    if (std::shared_ptr<AlertView> alert = weak.lock()) alert->finishDismissal(index);
  });
}

void AlertView::takeDown() {
  visible_ = false;
  if (window_) window_->setHidden(true);
  // The window holds the alert as a subview; both go here.
  removeFromSuperview();
  window_.reset();
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
}

void AlertView::finishDismissal(int index) {
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  std::vector<std::shared_ptr<AlertView>>& shown = shownAlerts();
  std::erase(shown, self);
  bool wasKey = window_ && window_->isKeyWindow();
  takeDown();
  if (!shown.empty() && shown.back()->window_) shown.back()->window_->setHidden(false);
  std::shared_ptr<Window> previous = previousKeyWindow_.lock();
  if (wasKey && previous) previous->makeKeyWindow();
  if (delegate_) delegate_->didDismissWithButtonIndex(*this, index);
}

void AlertView::cancelBySystem() {
  if (!visible_) return;
  auto self = std::static_pointer_cast<AlertView>(weak_from_this().lock());
  if (delegate_) delegate_->alertViewCancel(*this);
  dismissWithClickedButtonIndex(cancelButtonIndex_, false);
}

}  // namespace platform
