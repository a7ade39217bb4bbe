#include "shell/home/state_top_tip_view.h"

#include "platform/foundation/member_timer.h"
#include "platform/foundation/reset_registry.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"

using platform::Rect;

namespace {

struct StateTopTipClassState {
  std::shared_ptr<StateTopTipView> defaultTip;
  platform::MemberTimer timer;
};

StateTopTipClassState& tipClassState() {
  static StateTopTipClassState* state = [] {
    auto* made = new StateTopTipClassState();
    platform::registerReset("home.StateTopTipView", [made] {
      made->timer.stop();
      if (made->defaultTip) made->defaultTip->removeFromSuperview();
      made->defaultTip.reset();
    });
    return made;
  }();
  return *state;
}

}  // namespace

StateTopTipView::StateTopTipView() : ImageView(Rect(0, 20, 320, 50)) {
  setUserInteractionEnabled(true);
  setImage(platform::Image::named("state_top_label_bg.png"));
  imageView_ = std::make_shared<platform::ImageView>(Rect(8, 8, 28, 28));
  addSubview(imageView_);
  label_ = std::make_shared<platform::Label>(Rect(44, 2, 258, 42));
  label_->setTextAlignment(platform::TextAlignment::Left);
  label_->setFont(platform::Font::boldSystemFont(14));
  label_->setNumberOfLines(2);
  label_->setBackgroundColor(platform::Color::clearColor());
  label_->setTextColor(platform::Color::fromRGB255(40, 42, 48));
  addSubview(label_);
  accessView_ = std::make_shared<platform::ImageView>(Rect(300, 13, 11, 18));
  addSubview(accessView_);
  button_ = std::make_shared<platform::Button>(Rect(0, 0, 320, 44), platform::ButtonType::Custom);
  addSubview(button_);
}

StateTopTipView::~StateTopTipView() { tipClassState().timer.stop(); }

std::shared_ptr<StateTopTipView> StateTopTipView::defaultTip() {
  StateTopTipClassState& state = tipClassState();
  if (!state.defaultTip) {
    state.defaultTip = std::make_shared<StateTopTipView>();
    // On the application's own window: an alert's window is key while it shows, and goes with it.
    AppShellState* application = AppShellState::current();
    if (std::shared_ptr<platform::Window> window = application ? application->window() : nullptr) {
      window->addSubview(state.defaultTip);
    }
  }
  invalideTimer();
  startTimer();
  return state.defaultTip;
}

void StateTopTipView::startTimer() {
  StateTopTipClassState& state = tipClassState();
  if (state.timer.isRunning()) return;
  state.timer.start(kHideSeconds, false, [](platform::Timer&) { timerRunloop(); });
}

void StateTopTipView::invalideTimer() { tipClassState().timer.stop(); }

bool StateTopTipView::isTimerRunning() { return tipClassState().timer.isRunning(); }

void StateTopTipView::timerRunloop() {
  StateTopTipClassState& state = tipClassState();
  invalideTimer();
  if (!state.defaultTip) return;
  if (state.defaultTip->hide_) {
    auto hide = state.defaultTip->hide_;
    hide();
  } else {
    state.defaultTip->setHidden(true);
  }
}

void StateTopTipView::releaseDefaultTip() {
  StateTopTipClassState& state = tipClassState();
  if (state.defaultTip) state.defaultTip->removeFromSuperview();
  state.defaultTip.reset();
}

void StateTopTipView::setLogoImage(std::shared_ptr<const platform::Image> logo, const std::string& text,
                                   std::shared_ptr<const platform::Image> accessImage,
                                   const platform::ActionTarget& target, std::string action,
                                   platform::ControlAction call) {
  imageView_->setImage(std::move(logo));
  label_->setText(text);
  accessView_->setImage(std::move(accessImage));
  if (actionTarget_ != nullptr) {
    for (const std::string& old : button_->actionsForTarget(actionTarget_, platform::ControlEvent::kTouchUpInside)) {
      button_->removeTarget(actionTarget_, old, platform::ControlEvent::kTouchUpInside);
    }
  }
  actionTarget_ = target.identity();
  button_->addTarget(target, std::move(action), std::move(call), platform::ControlEvent::kTouchUpInside);
}
