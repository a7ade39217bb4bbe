/*
 * Builds a page with a title bar and up to two buttons, and presents it over the topmost
 * controller of the key window, or of the first window if none is key. viewDidLoad lays out the
 * bar and then hands over to the subclass through buildContent, and taps reach the subclass
 * through the two virtual tap methods.
 */
#include "platform/ui/sheet_controller.h"

#include <utility>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

constexpr double kBarButtonWidth = 80;

// What the person sees on top: the last controller presented over the window's root.
std::shared_ptr<ViewController> topController() {
  std::shared_ptr<Window> window = Window::keyWindow();
  if (!window && !Window::windows().empty()) window = Window::windows().front();
  std::shared_ptr<ViewController> top = window ? std::dynamic_pointer_cast<ViewController>(window->rootViewController()) : nullptr;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  // Null when there is no window or its root is not a ViewController.
  return top;
}

}  // namespace

SheetController::SheetController(std::string title, std::string leftTitle, std::string rightTitle)
    : title_(std::move(title)), leftTitle_(std::move(leftTitle)), rightTitle_(std::move(rightTitle)) {}

// shared_from_this needs the sheet to be owned by a shared_ptr already. The result is read back
// from isShown, so it tells whether the presentation took hold, not just that it was asked for.
bool SheetController::presentOverKeyWindow(bool animated) {
  std::shared_ptr<ViewController> top = topController();
  if (!top) return false;
  top->presentViewController(shared_from_this(), animated);
  return isShown();
}

void SheetController::dismissSheet(bool animated) {
  // Does nothing for a sheet that is not being presented, so a repeated call after it has gone is
  // harmless.
  if (isShown()) dismissViewController(animated);
}

Rect SheetController::contentFrame() {
  const Rect bounds = view()->bounds();
  // A view of 320 by 480 leaves (0, 44, 320, 436).
  return Rect(0, kBarHeight, bounds.width(), bounds.height() - kBarHeight);
}

void SheetController::viewDidLoad() {
  std::shared_ptr<View> root = view();
  root->setBackgroundColor(Color::fromRGB255(239, 239, 244));
  const double width = root->bounds().width();
  auto bar = std::make_shared<View>(Rect(0, 0, width, kBarHeight));
  bar->setBackgroundColor(Color::fromRGB255(248, 248, 248));
  bar->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  root->addSubview(bar);
  // In the bar's own coordinates: the hairline fills the last half unit, 43.5 to 44.
  auto line = std::make_shared<View>(Rect(0, kBarHeight - 0.5, width, 0.5));
  line->setBackgroundColor(Color::fromRGB255(178, 178, 178));
  line->setAutoresizingMask(Autoresizing::kFlexibleWidth);
  bar->addSubview(line);
  // Leaves room for a button at both ends even when one is absent, so the title stays centred: 320
  // wide gives x 80 and width 160.
  titleLabel_ = std::make_shared<Label>(Rect(kBarButtonWidth, 0, width - 2 * kBarButtonWidth, kBarHeight));
  titleLabel_->setText(title_);
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  bar->addSubview(titleLabel_);
  // An empty title leaves the button null. The lambda calls the virtual method at tap time, so the
  // subclass's override runs; it holds a plain this, without keeping the sheet alive.
  if (!leftTitle_.empty()) leftButton_ = makeBarButton(leftTitle_, false, [this] { leftButtonTapped(); });
  if (!rightTitle_.empty()) rightButton_ = makeBarButton(rightTitle_, true, [this] { rightButtonTapped(); });
  for (const auto& button : {leftButton_, rightButton_}) {
    if (button) bar->addSubview(button);
  }
  // Comes last so that the subclass finds the bar, title and buttons in place.
  buildContent();
}

std::shared_ptr<Button> SheetController::makeBarButton(const std::string& title, bool atRight,
                                                       std::function<void()> tapped) {
  const double width = view()->bounds().width();
  std::shared_ptr<Button> button = Button::make(ButtonType::Custom);
  // In a view 320 wide the right button starts at 240.
  button->setFrame(Rect(atRight ? width - kBarButtonWidth : 0, 0, kBarButtonWidth, kBarHeight));
  button->setTitle(title, ControlState::kNormal);
  button->setTitleColor(Color::fromRGB255(0, 122, 255), ControlState::kNormal);
  button->setTitleColor(Color::fromRGB255(0, 122, 255, 0.3), ControlState::kHighlighted);
  button->titleLabel().setFont(atRight ? Font::boldSystemFont(17) : Font::systemFont(17));
  // The margin on the inner side stretches, so each button keeps to its own edge when the bar
  // changes width.
  button->setAutoresizingMask(atRight ? Autoresizing::kFlexibleLeftMargin : Autoresizing::kFlexibleRightMargin);
  button->addTarget(this, atRight ? "sheetRightButton" : "sheetLeftButton",
                    [tapped = std::move(tapped)](Control&) { tapped(); }, ControlEvent::kTouchUpInside);
  return button;
}

}  // namespace platform
