/*
 * Runs the fades, the timer and the removal of one tip label. show() only animates the alpha and
 * adds the label to nothing, so placeOnWindow() has to come first, at a time when there is a key
 * window.
 */
#include "appearance/skins/skin_tip.h"

#include "common/helpers/utility_helper.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

SkinTip::SkinTip(std::optional<std::string> text) : label_(UtilityHelper::marketAlertNetWorkBadTipsLabel()) {
  if (!text) return;
  if (auto inner = std::dynamic_pointer_cast<platform::Label>(label_->viewWithTag(UtilityHelper::kNetworkTipTextTag))) {
    inner->setText(*text);
  }
}

SkinTip::~SkinTip() {
  timer_.stop();
  label_->removeFromSuperview();
}

void SkinTip::placeOnWindow() {
  label_->setAlpha(0);
  if (std::shared_ptr<platform::Window> window = platform::Window::keyWindow()) window->addSubview(label_);
}

void SkinTip::show() {
  timer_.stop();
  // The fade blocks hold the label weakly, so a fade that runs after the label is gone does
  // nothing.
  std::weak_ptr<platform::Label> tip = label_;
  timer_.start(kShowSeconds, false, [this, tip](platform::Timer&) {
    platform::View::animate(kFadeSeconds, [tip] {
      if (auto label = tip.lock()) label->setAlpha(0);
    });
  });
  platform::View::animate(kFadeSeconds, [tip] {
    if (auto label = tip.lock()) label->setAlpha(1);
  });
}

void SkinTip::stop() {
  timer_.stop();
  label_->setAlpha(0);
}
