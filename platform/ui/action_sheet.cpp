#include "platform/ui/action_sheet.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kSideMargin = 20;
constexpr double kTop = 14;
constexpr double kButtonHeight = 44;
constexpr double kButtonSpacing = 8;
constexpr double kCancelGap = 10;
constexpr double kBottomMargin = 16;
const Color kDimming = Color::fromWhite(0, 0.4);

Font titleFont() { return Font::systemFont(13); }

enum class ButtonKind { Normal, Destructive, Cancel };

std::shared_ptr<const Image> buttonBackground(ButtonKind kind) {
  constexpr double kSide = 21;
  GraphicsContext context({kSide, kButtonHeight}, kMainScreenScale);
  Rect box = Rect(0, 0, kSide, kButtonHeight).insetBy(1, 1);
  Color top = Color::fromWhite(1);
  Color bottom = Color::fromWhite(0.85);
  if (kind == ButtonKind::Destructive) {
    top = Color::fromRGB255(235, 110, 110);
    bottom = Color::fromRGB255(190, 20, 20);
  } else if (kind == ButtonKind::Cancel) {
    top = Color::fromWhite(0.45);
    bottom = Color::fromWhite(0.2);
  }
  context.saveState();
  context.addRoundedRect(box, 8);
  context.clip();
  context.drawLinearGradient(Gradient{{{0, top}, {0.5, top}, {0.5, bottom}, {1, bottom}}}, {0, 0}, {0, kButtonHeight});
  context.restoreState();
  context.addRoundedRect(box, 8);
  context.setStrokeColor(Color::fromWhite(0, 0.6));
  context.setLineWidth(1);
  context.strokePath();
  std::shared_ptr<Image> made = context.makeImage();
  if (!made) return nullptr;
  return made->resizable(EdgeInsets{21, 10, 21, 10});
}

}  // namespace

std::vector<std::shared_ptr<ActionSheet>>& ActionSheet::shownSheets() {
  static auto* shown = [] {
    auto* made = new std::vector<std::shared_ptr<ActionSheet>>;
    registerReset("ui.actionSheets", [made] {
      std::vector<std::shared_ptr<ActionSheet>> sheets = std::move(*made);
      made->clear();
      for (const std::shared_ptr<ActionSheet>& sheet : sheets) sheet->takeDown();
    });
    return made;
  }();
  return *shown;
}

void ActionSheetDelegate::actionSheetCancel(ActionSheet& sheet) {
  if (sheet.cancelButtonIndex() >= 0) clickedButtonAtIndex(sheet, sheet.cancelButtonIndex());
}

// Where the parts of the sheet go, in its own coordinates.
struct ActionSheet::Layout {
  Rect title;
  std::vector<Rect> buttons;  // by button index
  double height = 0;
};

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect(0, 0, Screen::main().bounds().width(), 0)), title_(std::move(title)), delegate_(delegate) {
  setOpaque(false);
  if (destructiveButtonTitle) destructiveButtonIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
  for (std::string& other : otherButtonTitles) addButtonWithTitle(std::move(other));
  if (cancelButtonTitle) cancelButtonIndex_ = addButtonWithTitle(std::move(*cancelButtonTitle));
}

ActionSheet::~ActionSheet() = default;

void ActionSheet::setTitle(std::string title) {
  title_ = std::move(title);
  setNeedsLayout();
  setNeedsDisplay();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style) {
  style_ = style;
  setNeedsDisplay();
}

int ActionSheet::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  if (visible_) makeButtons();
  return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

void ActionSheet::setCancelButtonIndex(int index) {
  cancelButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
  setNeedsLayout();
}

void ActionSheet::setDestructiveButtonIndex(int index) {
  destructiveButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
  setNeedsLayout();
}

int ActionSheet::firstOtherButtonIndex() const {
  for (int index = 0; index < numberOfButtons(); ++index) {
    if (index != cancelButtonIndex_ && index != destructiveButtonIndex_) return index;
  }
  return -1;
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int index) const {
  if (!visible_ || index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

// --- Layout and drawing -------------------------------------------------------------------------------

ActionSheet::Layout ActionSheet::measure(double width) const {
  Layout layout;
  double inner = std::max(0.0, width - 2 * kSideMargin);
  double y = kTop;
  if (!title_.empty()) {
    Size size = measureText(title_, titleFont(), {inner, 0});
    layout.title = Rect(kSideMargin, y, inner, size.height);
    y += size.height + kTop;
  }
  layout.buttons.resize(static_cast<std::size_t>(numberOfButtons()));
  for (int index = 0; index < numberOfButtons(); ++index) {
    if (index == cancelButtonIndex_) continue;
    layout.buttons[static_cast<std::size_t>(index)] = Rect(kSideMargin, y, inner, kButtonHeight);
    y += kButtonHeight + kButtonSpacing;
  }
  if (cancelButtonIndex_ >= 0) {
    y += kCancelGap;
    layout.buttons[static_cast<std::size_t>(cancelButtonIndex_)] = Rect(kSideMargin, y, inner, kButtonHeight);
    y += kButtonHeight + kButtonSpacing;
  }
  layout.height = std::ceil(y - kButtonSpacing + kBottomMargin);
  return layout;
}

Size ActionSheet::sizeThatFits(Size size) const {
  double width = size.width > 0 ? size.width : bounds().width();
  return {width, measure(width).height};
}

void ActionSheet::layoutSubviews() {
  Layout layout = measure(bounds().width());
  for (std::size_t i = 0; i < buttons_.size() && i < layout.buttons.size(); ++i) {
    buttons_[i]->setFrame(layout.buttons[i]);
  }
}

void ActionSheet::drawRect(GraphicsContext& context, const Rect&) {
  Rect box = bounds();
  bool black = style_ == ActionSheetStyle::BlackOpaque || style_ == ActionSheetStyle::BlackTranslucent;
  double alpha = style_ == ActionSheetStyle::BlackOpaque ? 1 : 0.85;
  Color top = black ? Color::fromWhite(0.25, alpha) : Color::fromRGB255(105, 115, 135, alpha);
  Color bottom = black ? Color::fromWhite(0.05, alpha) : Color::fromRGB255(45, 55, 80, alpha);
  context.drawLinearGradient(Gradient{{{0, top}, {1, bottom}}}, {0, box.minY()}, {0, box.maxY()});
  context.setFillColor(Color::fromWhite(1, 0.4));
  context.fillRect(Rect(0, 0, box.width(), 1));
  if (title_.empty()) return;
  TextOptions options;
  options.alignment = TextAlignment::Center;
  context.setFillColor(Color::fromWhite(0.9));
  context.drawText(title_, measure(box.width()).title, titleFont(), options);
}

void ActionSheet::makeButtons() {
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  for (int index = 0; index < numberOfButtons(); ++index) {
    ButtonKind kind = index == cancelButtonIndex_        ? ButtonKind::Cancel
                      : index == destructiveButtonIndex_ ? ButtonKind::Destructive
                                                         : ButtonKind::Normal;
    std::shared_ptr<Button> button = Button::make(ButtonType::Custom);
    button->setTitle(buttonTitles_[static_cast<std::size_t>(index)], ControlState::kNormal);
    bool dark = kind != ButtonKind::Normal;
    button->setTitleColor(dark ? Color::whiteColor() : Color::fromWhite(0.1), ControlState::kNormal);
    button->setTitleShadowColor(dark ? Color::fromWhite(0, 0.5) : Color::fromWhite(1, 0.8), ControlState::kNormal);
    button->titleLabel().setFont(Font::boldSystemFont(19));
    button->titleLabel().setShadowOffset(dark ? Size{0, -1} : Size{0, 1});
    button->setBackgroundImage(buttonBackground(kind), ControlState::kNormal);
    button->addTarget(this, "actionSheetButtonTapped", [this, index](Control&) { buttonTapped(index); },
                      ControlEvent::kTouchUpInside);
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  setNeedsLayout();
}

// --- Showing and dismissing ---------------------------------------------------------------------------------

void ActionSheet::showInView(View& view) { showAbove(view); }

void ActionSheet::showFromTabBar(TabBar& tabBar) { showAbove(tabBar); }

void ActionSheet::showFromToolbar(Toolbar& toolbar) { showAbove(toolbar); }

void ActionSheet::showAbove(View& view) {
  if (visible_) return;
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
  if (!self) {
    log("ui", "an action sheet must be made with std::make_shared to be shown");
    return;
  }
  visible_ = true;
  shownSheets().push_back(self);
  makeButtons();
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(kWindowLevelAlert);
  auto dimming = std::make_shared<View>(window_->bounds());
  dimming->setBackgroundColor(kDimming);
  window_->addSubview(dimming);
  window_->addSubview(self);

  // The bottom edge of the view on the screen; the screen's own when the view is not shown.
  Rect screen = window_->bounds();
  double bottom = screen.maxY();
  double left = screen.minX();
  double width = screen.width();
  if (std::shared_ptr<Window> host = view.window()) {
    Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    Point origin = window_->convertPointFromScreen(host->convertPointToScreen(inWindow.origin));
    bottom = origin.y + inWindow.height();
    left = origin.x;
    width = inWindow.width();
  }
  double height = measure(width).height;
  Rect shown(left, bottom - height, width, height);
  setFrame(shown.offsetBy(0, height));
  layoutIfNeeded();
  previousKeyWindow_ = Window::keyWindow();
  window_->makeKeyAndVisible();
  if (delegate_) delegate_->willPresentActionSheet(*this);

  // The closures hold the sheet weakly: the list of shown sheets keeps it, and its layer holds them.
  std::weak_ptr<ActionSheet> weak = self;
  dimming->setAlpha(0);
  View::animate(kSlideDuration, [&] {
    dimming->setAlpha(1);
    self->setFrame(shown);
  }, [weak](bool) {
    std::shared_ptr<ActionSheet> sheet = weak.lock();
    if (sheet && sheet->visible_ && sheet->delegate_) sheet->delegate_->didPresentActionSheet(*sheet);
  });
}

void ActionSheet::buttonTapped(int index) {
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
  if (!visible_) return;
  if (delegate_) delegate_->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  visible_ = false;
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
  if (delegate_) delegate_->willDismissWithButtonIndex(*this, index);
  if (!animated || !window_) {
    finishDismissal(index);
    return;
  }
  std::shared_ptr<Window> window = window_;
  Rect frame = this->frame();
  View::animate(kSlideDuration, [&] {
    window->subviews().front()->setAlpha(0);
    self->setFrame(frame.offsetBy(0, frame.height()));
  }, [weak = std::weak_ptr<ActionSheet>(self), index](bool) {
    if (std::shared_ptr<ActionSheet> sheet = weak.lock()) sheet->finishDismissal(index);
  });
}

void ActionSheet::takeDown() {
  visible_ = false;
  if (window_) window_->setHidden(true);
  // The window holds the sheet as a subview; both go here.
  removeFromSuperview();
  window_.reset();
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
}

void ActionSheet::finishDismissal(int index) {
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
  std::erase(shownSheets(), self);
  bool wasKey = window_ && window_->isKeyWindow();
  takeDown();
  std::shared_ptr<Window> previous = previousKeyWindow_.lock();
  if (wasKey && previous) previous->makeKeyWindow();
  if (delegate_) delegate_->didDismissWithButtonIndex(*this, index);
}

void ActionSheet::cancelBySystem() {
  if (!visible_) return;
  auto self = std::static_pointer_cast<ActionSheet>(weak_from_this().lock());
  if (delegate_) delegate_->actionSheetCancel(*this);
  dismissWithClickedButtonIndex(cancelButtonIndex_, false);
}

}  // namespace platform
