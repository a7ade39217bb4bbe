#include "common/widgets/ui_battery_indicator_view.h"

#include <numbers>

#include "appearance/skin/skin_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"

namespace {

std::shared_ptr<platform::Image> batteryIndicatorImage(const char* name, bool plain) {
  return plain ? platform::Image::named(name) : UIImage_Skin::imageForName(name);
}

}  // namespace

UIBatteryIndicatorView::UIBatteryIndicatorView(const platform::Rect& frame, bool notChange)
    : View(frame), notChange_(notChange) {
  setBackgroundColor(platform::Color::clearColor());
  setOpaque(false);
  auto shell = platform::Layer::make();
  shell->setFrame(platform::Rect(0, 0, 29, 38));
  shell->setContentsGravity(platform::ContentsGravity::ResizeAspect);
  shell->setContents(batteryIndicatorImage("batteryloadingke.png", notChange_));
  shell->setContentsScale(platform::Screen::main().scale());
  layer().addSublayer(shell);

  spinningView_ = std::make_shared<platform::ImageView>(platform::Rect(5, 12, 19, 19));
  spinningView_->setImage(batteryIndicatorImage("batteryloadingnei.png", notChange_));
  spinningView_->setTag(kSpinningViewTag);
  addSubview(spinningView_);
}

UIBatteryIndicatorView::~UIBatteryIndicatorView() {
  if (animating_) spinningView_->layer().removeAnimationForKey(kRotationKey);
}

void UIBatteryIndicatorView::setBAnimation(bool wanted) {
  bAnimation_ = wanted;
  if (!wanted) {
    checkAnimatingTimer_.stop();
    return;
  }
  if (checkAnimatingTimer_) return;
  std::weak_ptr<View> weak = weak_from_this();
  checkAnimatingTimer_.start(kCheckInterval, true, [weak](platform::Timer&) {
    if (auto self = std::static_pointer_cast<UIBatteryIndicatorView>(weak.lock())) self->checkAnimatingStatus();
  });
}

void UIBatteryIndicatorView::checkAnimatingStatus() {
  if (!animating_) startAnimating();
}

void UIBatteryIndicatorView::startAnimating() {
  if (!bAnimation_) return;
  platform::Layer& spinning = spinningView_->layer();
  spinning.removeAnimationForKey(kRotationKey);
  auto rotation = platform::BasicAnimation::make("transform");
  rotation->toValue = platform::AffineTransform::rotation(std::numbers::pi_v<float> / 2);
  rotation->duration = kCheckInterval;
  rotation->cumulative = true;
  rotation->repeatCount = platform::kRepeatForever;
  std::weak_ptr<View> weak = weak_from_this();
  rotation->onStart = [weak] {
    if (auto self = std::static_pointer_cast<UIBatteryIndicatorView>(weak.lock())) self->animating_ = true;
  };
  rotation->onStop = [weak](bool) {
    if (auto self = std::static_pointer_cast<UIBatteryIndicatorView>(weak.lock())) self->animating_ = false;
  };
  spinning.addAnimation(*rotation, kRotationKey);
}

void UIBatteryIndicatorView::stopAnimating() {
  platform::Layer& spinning = spinningView_->layer();
  if (spinning.animationForKey(kRotationKey)) spinning.removeAnimationForKey(kRotationKey);
}
