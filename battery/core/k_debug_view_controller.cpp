/*
 * Lays out a row of buttons from a small table of titles and action names. The constructor fills
 * the table, viewDidLoad turns each entry into a button, and a tap goes by name through perform to
 * the matching method. A new button therefore needs both a table entry and a branch in perform.
 */
#include "battery/core/k_debug_view_controller.h"

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"

KDebugViewController::KDebugViewController(const platform::Rect& frame) : viewFrame_(frame) {
  buttonList_ = {
      platform::Value::dictionary({{kButtonTitle, platform::Value("插电")}, {kButtonSelector, platform::Value("action_plugin:")}}),
      platform::Value::dictionary(
          {{kButtonTitle, platform::Value("拔电")}, {kButtonSelector, platform::Value("action_unplugin:")}}),
  };
}

void KDebugViewController::loadView() { setView(std::make_shared<platform::ScrollView>(viewFrame_)); }

void KDebugViewController::viewDidLoad() {
  for (std::size_t index = 0; index < buttonList_.size(); ++index) {
    const platform::Value& description = buttonList_[index];
    auto button = platform::Button::make(platform::ButtonType::RoundedRect);
    // With a pitch of 81 and a side of 76, neighbours are 5 apart: the first button starts at x =
    // 5, the second at 5 + 81 = 86.
    button->setFrame(platform::Rect(kButtonInset + kButtonPitch * static_cast<double>(index), kButtonInset, kButtonSide,
                                    kButtonSide));
    button->setTitle(description[kButtonTitle].stringValue(), platform::ControlState::kNormal);
    const std::string selector = description[kButtonSelector].stringValue();
    // The selector is captured by value because the local string ends with this pass of the loop,
    // while the button keeps the handler.
    button->addTarget(this, selector, [this, selector](platform::Control&) { perform(selector); },
                      platform::ControlEvent::kTouchUpInside);
    view()->addSubview(button);
  }
}

void KDebugViewController::viewDidUnload() {}

bool KDebugViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const {
  return orientation == platform::InterfaceOrientation::Portrait;
}

void KDebugViewController::perform(const std::string& selector) {
  // A name that matches neither branch is ignored.
  if (selector == "action_plugin:") action_plugin();
  if (selector == "action_unplugin:") action_unplugin();
}
