#include "battery/charging/sub_progress_halo.h"

#include <numbers>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"

SubProgressHalo::SubProgressHalo(platform::Size ringSize)
    : platform::ImageView(platform::Image::named("stageprogresshalo2.png")) {
  const platform::Size size = image() ? image()->size() : platform::Size{};
  setFrame(platform::Rect((ringSize.width - size.width) / 2, (ringSize.height - size.height) / 2, size.width,
                          size.height));
  setUserInteractionEnabled(false);
  setAlpha(0);
}

void SubProgressHalo::beginSubProgressAnimation() {
  if (isSubProgressAnimation_) return;
  setAlpha(1);
  isSubProgressAnimation_ = true;
  doSubProgressAnimation();
}

void SubProgressHalo::stopSubProgressAnimation() {
  setAlpha(0);
  layer().removeAnimationForKey(kTurnAnimationKey);
  turnTimer_.stop();
  isSubProgressAnimation_ = false;
}

void SubProgressHalo::doSubProgressAnimation() {
  if (!isSubProgressAnimation_) return;
  constexpr float kThird = 2 * std::numbers::pi_v<float> / 3;
  auto turn = platform::KeyframeAnimation::make("transform");
  turn->values = {platform::AffineTransform(), platform::AffineTransform::rotation(kThird),
                  platform::AffineTransform::rotation(2 * kThird), platform::AffineTransform::rotation(3 * kThird)};
  turn->duration = kTurnSeconds;
  layer().addAnimation(*turn, kTurnAnimationKey);
  turnTimer_.start(kTurnSeconds, false, [this](platform::Timer&) { doSubProgressAnimation(); });
}
