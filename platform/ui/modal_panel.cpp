/*
 * Runs a panel from showing to dismissal, leaving looks and delegate calls to virtual hooks. A
 * kind calls beginShowing, which puts the panel in its shown list and a new window, and then
 * presentWindow. A tap or a direct call leads to dismissWithClickedButtonIndex, which ends in
 * finishDismissal, at once or after the animation. The shown list owns the panel meanwhile, and
 * `visible_` turns false at the start of a dismissal, so a second one does nothing.
 */
#include "platform/ui/modal_panel.h"

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

const Color kDimming = Color::fromWhite(0, 0.4);

}  // namespace

ModalPanel::ModalPanel(const Rect& frame, std::string tapActionName)
    : View(frame), tapActionName_(std::move(tapActionName)) {}

ModalPanel::~ModalPanel() = default;

// The list is emptied before any panel is taken down, so nothing reached from takeDown finds a
// half-cleared list. The local copy keeps the panels alive through the loop.
ModalPanel::ShownList* ModalPanel::makeShownList(const char* resetName) {
  auto* made = new ShownList;
  registerReset(resetName, [made] {
    ShownList panels = std::move(*made);
    made->clear();
    for (const std::shared_ptr<ModalPanel>& panel : panels) panel->takeDown();
  });
  return made;
}

// While the panel is shown the whole row of buttons is made again, so a Button fetched earlier is
// no longer the one on screen.
int ModalPanel::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  if (visible_) makeButtons();
  return numberOfButtons() - 1;
}

std::string ModalPanel::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

void ModalPanel::setCancelButtonIndex(int index) {
  // An index outside the buttons counts as none: with two buttons 1 is kept, while 2 becomes -1.
  // Buttons must therefore be added first.
  cancelButtonIndex_ = index >= 0 && index < numberOfButtons() ? index : -1;
  setNeedsLayout();
}

std::shared_ptr<Button> ModalPanel::buttonAtIndex(int index) const {
  if (!visible_ || index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void ModalPanel::makeButtons() {
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  for (int index = 0; index < numberOfButtons(); ++index) {
    std::shared_ptr<Button> button = Button::make(ButtonType::Custom);
    button->setTitle(buttonTitles_[static_cast<std::size_t>(index)], ControlState::kNormal);
    styleButton(*button, index);
    // The captured index stays right because titles are only ever appended.
    button->addTarget(this, tapActionName_, [this, index](Control&) { buttonTapped(index); },
                      ControlEvent::kTouchUpInside);
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  setNeedsLayout();
}

std::shared_ptr<View> ModalPanel::beginShowing(const char* madeWithMakeSharedMessage) {
  if (visible_) return nullptr;
  auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  if (!self) {
    log("ui", madeWithMakeSharedMessage);
    return nullptr;
  }
  ShownList& shown = shownPanels();
  // Must come before the push below, after which back() would be this panel itself.
  if (coversPanelBelow() && !shown.empty() && shown.back()->window_) shown.back()->window_->setHidden(true);
  shown.push_back(self);
  visible_ = true;
  makeButtons();

  window_ = std::make_shared<Window>();
  window_->setWindowLevel(kWindowLevelAlert);
  auto dimming = std::make_shared<View>(window_->bounds());
  dimming->setBackgroundColor(kDimming);
  window_->addSubview(dimming);
  window_->addSubview(self);
  return dimming;
}

void ModalPanel::presentWindow() {
  layoutIfNeeded();
  // Read before the panel's window becomes key, or the panel would remember its own window as the
  // one to return to.
  previousKeyWindow_ = Window::keyWindow();
  window_->makeKeyAndVisible();
  tellWillPresent();
}

std::function<void(bool)> ModalPanel::didPresentCompletion() {
  // Weak: the shown list keeps the panel, and its layer holds this closure.
  std::weak_ptr<ModalPanel> weak = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  return [weak](bool) {
    std::shared_ptr<ModalPanel> panel = weak.lock();
    if (panel && panel->visible_) panel->tellDidPresent();
  };
}

void ModalPanel::buttonTapped(int index) {
  // Holds the panel through the delegate's calls. If the delegate dismisses it in tellClicked, the
  // dismissal below finds `visible_` false and returns.
  auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  if (!visible_) return;
  tellClicked(index);
  dismissWithClickedButtonIndex(index, true);
}

void ModalPanel::dismissWithClickedButtonIndex(int index, bool animated) {
  if (!visible_) return;
  visible_ = false;
  auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  tellWillDismiss(index);
  if (!animated || !window_) {
    finishDismissal(index);
    return;
  }
  // Weak, so a panel that a reset has released is not kept alive by its animation.
  std::weak_ptr<ModalPanel> weak = self;
  animateDismissal([weak, index](bool) {
    if (std::shared_ptr<ModalPanel> panel = weak.lock()) panel->finishDismissal(index);
  });
}

// Callers must hold the panel by a shared pointer, since leaving its superview may drop the last
// other reference while members are still in use.
void ModalPanel::takeDown() {
  visible_ = false;
  if (window_) window_->setHidden(true);
  // The window holds the panel as a subview; both go here.
  removeFromSuperview();
  window_.reset();
  for (const std::shared_ptr<Button>& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
}

void ModalPanel::finishDismissal(int index) {
  // Keeps the panel alive once the shown list and the window let go of it.
  auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  ShownList& shown = shownPanels();
  std::erase(shown, self);
  // Asked before takeDown, which drops the window. The earlier key window gets its role back only
  // if this panel still had it.
  bool wasKey = window_ && window_->isKeyWindow();
  takeDown();
  if (coversPanelBelow() && !shown.empty() && shown.back()->window_) shown.back()->window_->setHidden(false);
  std::shared_ptr<Window> previous = previousKeyWindow_.lock();
  if (wasKey && previous) previous->makeKeyWindow();
  tellDidDismiss(index);
}

void ModalPanel::cancelBySystem() {
  if (!visible_) return;
  auto self = std::static_pointer_cast<ModalPanel>(weak_from_this().lock());
  // The delegate may dismiss the panel here; the call below then does nothing. Otherwise it
  // finishes without animation, passing -1 when no cancel button is set.
  tellCancel();
  dismissWithClickedButtonIndex(cancelButtonIndex_, false);
}

}  // namespace platform
