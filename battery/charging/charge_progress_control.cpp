/*
 * Stacks the images of one stage ring and drives its pulse, and draws the pipe between two rings.
 * The one-argument setProgress stores the stage value and picks the mask; beginAnimation and
 * stopAnimation read that stored value, so a caller stores first and begins after. The repeating
 * timer needs the pulsing state, a window and the shared animation flag together, and
 * updatePulseTimer weighs them when pulsing begins, the window changes or the flag is announced.
 * The pipe's fill can be hidden on its own, between the background colour and the shadow.
 */
#include "battery/charging/charge_progress_control.h"

#include <cmath>

#include "appearance/skin/skin_manager.h"
#include "battery/charging/charging_animation_flag.h"
#include "common/widgets/orbix_circular_progress_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"

namespace {

using platform::Rect;
using platform::Size;

constexpr double kRingSide = 52;

// Centres within the fixed 52-point square, not the control's bounds; a 60-point image gets the
// origin -4 and overhangs evenly.
Rect ringCentredIn(Size size) { return Rect((kRingSide - size.width) / 2, (kRingSide - size.height) / 2, size.width, size.height); }

Size ringHalfSizeOf(const std::shared_ptr<platform::Image>& image) {
  if (!image) return {};
  return {image->size().width / 2, image->size().height / 2};
}

std::shared_ptr<platform::ImageView> ringCentredImage(const std::shared_ptr<platform::Image>& image, bool halfSize) {
  auto view = std::make_shared<platform::ImageView>(image);
  view->setFrame(ringCentredIn(halfSize ? ringHalfSizeOf(image) : (image ? image->size() : Size{})));
  return view;
}

}  // namespace

ChargeProgressControl::ChargeProgressControl(const Rect& frame, const std::string& imageName)
    : platform::Control(frame) {
  // The step is fixed by the name given here, since later mask swaps change maskImageName_.
  // Another name leaves it at 1, whose mask setProgress does not touch.
  if (imageName == "charge_step2_mask.png") nSelfStep_ = 2;
  else if (imageName == "charge_step3_mask.png") nSelfStep_ = 3;
  // The order of the addSubview calls is the stacking order: turning halo at the back, then still
  // halo, fill, mask, and the shadow on top.
  subProgressView_ = std::make_shared<SubProgressHalo>(bounds().size);
  addSubview(subProgressView_);
  addSubview(ringCentredImage(platform::Image::named("stageprogresshalo.png"), true));
  std::shared_ptr<platform::Image> fill = platform::Image::named("stage_progress_control_bk2.png");
  progressView_ = std::make_shared<OrbixCircularProgressView>(ringCentredIn(ringHalfSizeOf(fill)));
  progressView_->setThicknessRatio(1.0f);
  progressView_->setProgressTintColor(platform::Color::clearColor());
  progressView_->setTrackTintColor(platform::Color::clearColor());
  progressView_->setProgressTintImage(fill);
  // The kit's reversed direction draws the remainder of the value (a full ring for 0), so the ring
  // keeps the default direction: the fill grows from the bottom with the stage.
  progressView_->setClockwise(false);
  progressView_->setUserInteractionEnabled(false);
  addSubview(progressView_);
  ivBkViewMiddle_ = std::make_shared<platform::ImageView>();
  setMaskImage(imageName);
  addSubview(ivBkViewMiddle_);
  addSubview(ringCentredImage(platform::Image::named("charge_progress_control_shadow.png"), false));
  // Without this a flag turned on again would not revive the pulse, because beginAnimation returns
  // early while pulsing_ is still set.
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      ChargingAnimationFlag::kDidChangeNotification, nullptr,
      [this](const platform::Notification&) { updatePulseTimer(); }));
}

ChargeProgressControl::~ChargeProgressControl() = default;

void ChargeProgressControl::setMaskImage(const std::string& name) {
  if (name == maskImageName_) return;
  maskImageName_ = name;
  std::shared_ptr<platform::Image> image = platform::Image::named(name);
  // The frame follows the new image's size, so lit and unlit masks of different sizes stay
  // centred.
  ivBkViewMiddle_->setImage(image);
  ivBkViewMiddle_->setFrame(ringCentredIn(image ? image->size() : Size{}));
}

void ChargeProgressControl::setProgress(float progress) {
  if (nSelfStep_ == 2) setMaskImage(progress > 0 ? "charge_step2_mask.png" : "charge_step2_mask-.png");
  if (nSelfStep_ == 3) setMaskImage(progress > 0 ? "charge_step3_mask.png" : "charge_step3_mask-.png");
  // A running pulse picks the new value up at its next tick, so the timer needs no restart.
  fCurrentProgress_ = progress;
}

void ChargeProgressControl::beginAnimation() {
  if (pulsing_) return;
  // An empty or full ring has nothing to sweep, so it is drawn at once without animation.
  if (fCurrentProgress_ >= 1 || fCurrentProgress_ <= 0) {
    progressView_->setProgress(fCurrentProgress_ >= 1 ? 1.0f : 0.0f, false);
    stopAnimation();
    return;
  }
  pulsing_ = true;
  updatePulseTimer();
}

void ChargeProgressControl::stopAnimation() {
  pulsing_ = false;
  timerAni_.stop();
  // A value between the ends, such as 0.4, matches neither branch and leaves the ring as last
  // drawn.
  if (fCurrentProgress_ >= 1) progressView_->setProgress(1.0f, false);
  else if (fCurrentProgress_ <= 0) progressView_->setProgress(0.0f, false);
}

void ChargeProgressControl::didMoveToWindow() { updatePulseTimer(); }

void ChargeProgressControl::updatePulseTimer() {
  // pulsing_ survives a lost window or a cleared flag, so the pulse resumes by itself when both
  // are back.
  const bool mayPulse = pulsing_ && window() != nullptr && ChargingAnimationFlag::isOn();
  if (!mayPulse) {
    timerAni_.stop();
    return;
  }
  // Restarting a running timer would put off its next tick at each call.
  if (timerAni_.isRunning()) return;
  timerAni_.start(kPulseInterval, true, [this](platform::Timer&) { selectorRefreshProgress(); });
}

void ChargeProgressControl::selectorRefreshProgress() {
  if (ChargingAnimationFlag::isOn()) progressView_->setProgressFromZero(fCurrentProgress_);
}

float ChargeProgressControl::progress() const { return progressView_->progress(); }

void ChargeProgressControl::setProgress(float progress, bool animated) {
  // Twice the distance keeps the speed constant: 0.25 to 0.75 takes 1.0. It is measured before the
  // value changes, and neither the stored progress nor the mask follows.
  if (animated) progressView_->setAnimationDuration(2 * std::fabs(progress - progressView_->progress()));
  progressView_->setProgress(progress, animated);
}

ChargePipeView::ChargePipeView(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::fromRGB255(36, 37, 43));
  configPipe();
  configShadow();
}

void ChargePipeView::configPipe() {
  vPipe_ = std::make_shared<platform::View>(bounds());
  vPipe_->setBackgroundColor(platform::Color::fromRGB255(122, 193, 60));
  addSubview(vPipe_);
}

void ChargePipeView::configShadow() {
  ivShadow_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("charge_pipe_shadow.png"));
  ivShadow_->setFrame(bounds());
  addSubview(ivShadow_);
}

void ChargePipeView::setPipeHidden(bool hidden) { vPipe_->setHidden(hidden); }

bool ChargePipeView::isPipeHidden() const { return vPipe_->isHidden(); }
