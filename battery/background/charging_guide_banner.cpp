/*
 * Slides a tappable strip into view and out again. The banner itself stays where it was placed and
 * clips its content; what moves is the button inside it, from just above the top edge to 0 and
 * back. willShow asks the guide's limiter and starts the slide-in, whose completion schedules the
 * slide-out. A tap goes to the delegate first and then hides the banner at once.
 */
#include "battery/background/charging_guide_banner.h"

#include "appearance/skin/skin_manager.h"
#include "battery/background/charging_guide_utility.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

ChargingGuideBanner::ChargingGuideBanner(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  setClipsToBounds(true);
  action_ = std::make_shared<platform::Button>(bounds());
  action_->setBackgroundColor(platform::Color::clearColor());
  action_->setBackgroundImage(UIImage_Skin::imageForName("cg_alert_bg.png"), platform::ControlState::kNormal);
  action_->setTitleColor(platform::Color::fromRGB255(135, 81, 22), platform::ControlState::kNormal);
  action_->titleLabel().setFont(platform::Font::boldSystemFont(14));
  action_->setTitle(platform::localizedString("cg_banner_title"), platform::ControlState::kNormal);
  action_->addTarget(this, "actionButtonClicked", [this](platform::Control&) { actionButtonClicked(); },
                     platform::ControlEvent::kTouchUpInside);
  addSubview(action_);
  setHidden(true);
  // With a height of 40 the button waits at y = -40, wholly outside the clipped area, ready to
  // slide down to 0.
  setFrameOriginY(-frame.size.height);
}

// The delayed slide-out calls a method through a plain this, so requests still waiting are
// cancelled before the banner goes.
ChargingGuideBanner::~ChargingGuideBanner() { platform::cancelPerformRequests(this); }

void ChargingGuideBanner::willShow() {
  if (isShow_) return;
  // Set before the limiter is asked, so a refusal uses up the banner's one chance too.
  isShow_ = true;
  // A yes from the limiter is also recorded as a showing, so it is asked just when the banner will
  // really slide in.
  if (ChargingGuideUtility::needDisplayChargingGuideBanner()) showAnimation();
}

void ChargingGuideBanner::showAnimation() {
  setHidden(false);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(kSlideSeconds, 0, options, [this] { setFrameOriginY(0); },
                          [weak = weakSelf_.get(), this](bool) {
                            if (weak.expired()) return;
                            platform::performAfterDelay(weak, "hideAnimation", {}, kShownSeconds,
                                                        [this] { hideAnimation(); });
                          });
}

void ChargingGuideBanner::hideAnimation() {
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  platform::View::animate(kSlideSeconds, 0, options, [this] { setFrameOriginY(-frame().size.height); },
                          [weak = weakSelf_.get(), this](bool) {
                            if (!weak.expired()) setHidden(true);
                          });
}

void ChargingGuideBanner::willHidden() {
  setHidden(true);
  setFrameOriginY(-frame().size.height);
  platform::cancelPerformRequests(this, "hideAnimation", {});
}

void ChargingGuideBanner::actionButtonClicked() {
  // The strong reference keeps the delegate alive through the call. Without a delegate the tap
  // does nothing and the banner stays up.
  std::shared_ptr<ChargingGuideBannerDelegate> delegate = delegate_.lock();
  if (!delegate) return;
  delegate->chargingGuideBannerClicked(*this);
  willHidden();
}

void ChargingGuideBanner::setFrameOriginY(double y) {
  platform::Rect moved = action_->frame();
  moved.origin.y = y;
  action_->setFrame(moved);
}
