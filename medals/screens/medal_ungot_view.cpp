/*
 * Builds a see-through pop-up once, in the constructor, and then only changes its alpha, its light
 * and its place in the view tree. The caller first gets it from create() and then calls show();
 * hide() fades it out and removes it. Both fades share isAnimation_, so a request that arrives
 * during a running fade is dropped, not queued. The jump button takes a shorter way out: it tells
 * the delegate and removes the view without a fade. The delegate is a raw pointer, tested for null
 * before it is called.
 */
#include "medals/screens/medal_ungot_view.h"

#include <numbers>

#include "medals/screens/medal_item_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

using platform::Rect;

namespace {

constexpr double kFadeSeconds = 0.5;
// Length of one animation cycle, which holds three full turns, so the light takes 5 s for a single
// turn.
constexpr double kLightTurnSeconds = 15;
constexpr double kPictureSide = 140;

// Row i belongs to the id at index i of kJumpMedals. Medals 1 and 2 lead to the same place, so the
// first two rows are equal.
constexpr MedalUngotView::Jump kJumps[] = {
    {"ungot_medal_jump_to_state_clock", "stateClock"},
    {"ungot_medal_jump_to_state_clock", "stateClock"},
    {"ungot_medal_jump_to_market", "market"},
    {"ungot_medal_jump_to_clear", "clear"},
    {"ungot_medal_jump_to_storage", "storage"},
};
// Must stay as long as kJumps and in the same order, because the search below takes its bound from
// this array alone.
constexpr int kJumpMedals[] = {1, 2, 6, 12, 17};

std::shared_ptr<platform::Label> whiteText(const Rect& frame, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(platform::Color::whiteColor());
  label->setShadowColor(platform::Color::blackColor());
  label->setShadowOffset({0, -1});
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

// Finds the id's index and returns the row at that index: medal 12 is at index 3 and gives
// "clear", while medal 3 gives null. The row is static, so the caller must not free it.
const MedalUngotView::Jump* MedalUngotView::jumpForMedal(int medalId) {
  for (std::size_t i = 0; i < std::size(kJumpMedals); ++i) {
    if (kJumpMedals[i] == medalId) return &kJumps[i];
  }
  return nullptr;
}

std::shared_ptr<MedalUngotView> MedalUngotView::create(const Rect& frame, platform::View& superView, int medalId,
                                                      const std::shared_ptr<platform::Image>& image,
                                                      const std::string& name, const std::string& description,
                                                      MedalUngotViewDelegate* delegate) {
  auto popUp = std::make_shared<MedalUngotView>(frame, medalId, image, name, description, delegate);
  superView.addSubview(popUp);
  return popUp;
}

MedalUngotView::MedalUngotView(const Rect& frame, int medalId, const std::shared_ptr<platform::Image>& image,
                               const std::string& name, const std::string& description,
                               MedalUngotViewDelegate* delegate)
    : View(frame), type_(medalId), delegate_(delegate) {
  setAlpha(0);
  setTag(kTag);
  // Registered here and not in show(), so a push also removes a pop-up that is still transparent.
  // The weak handle is tested first because the closure holds only a raw this.
  platform::NotificationCenter::defaultCenter().addObserver(this, kRemotePushNotification, nullptr,
                                                            [alive = weakSelf_.get(), this](const auto&) {
                                                              if (alive.lock()) removeFromSuperview();
                                                            });
  auto back = std::make_shared<platform::ImageView>(platform::Image::named("detail_wx_bg_img.png")->stretchable(4, 30));
  back->setFrame(bounds());
  back->setAlpha(0.9);
  addSubview(back);
  // Subviews are added from back to front: backdrop, mask, light, picture, texts, button. The
  // light, picture and labels have interaction switched off, so that they don't take the touches
  // meant for the mask.
  bgMask_ = std::make_shared<platform::Button>(bounds());
  bgMask_->setBackgroundColor(platform::Color::blackColor());
  bgMask_->setAlpha(0);
  // bgMask_ is held as a plain View, hence the cast to reach addTarget. Closing starts on touch
  // down, before the finger lifts.
  std::static_pointer_cast<platform::Button>(bgMask_)->addTarget(
      this, "hide", [this](platform::Control&) { hide(); }, platform::ControlEvent::kTouchDown);
  addSubview(bgMask_);
  ivLight_ = std::make_shared<platform::ImageView>(platform::Image::named("share_light_bg.png"));
  // Half the image's own height as the centre puts its top edge on the top edge of the pop-up.
  ivLight_->setCenter({frame.size.width / 2, ivLight_->frame().size.height / 2});
  ivLight_->setUserInteractionEnabled(false);
  addSubview(ivLight_);
  auto picture = std::make_shared<platform::ImageView>(MedalItemView::grayscale(image, 1));
  // Centred across the width: in a 320 wide frame the picture starts at x = 90 and spans y from 70
  // to 210, just above the name at 225.
  picture->setFrame(Rect((frame.size.width - kPictureSide) / 2, 70, kPictureSide, kPictureSide));
  picture->setUserInteractionEnabled(false);
  addSubview(picture);
  addTexts(name, description);
  // An empty title means that the medal has no jump. actionButton_ then stays null, which users of
  // actionButton() must expect.
  if (const std::string title = configActionButtonTitle(); !title.empty()) {
    actionButton_ = std::make_shared<platform::Button>(Rect((frame.size.width - 275) / 2, 370, 275, 45));
    actionButton_->setBackgroundImage(platform::Image::named("cl_btn_clear.png")->stretchable(64, 21), platform::ControlState::kNormal);
    actionButton_->setTitle(title, platform::ControlState::kNormal);
    actionButton_->addTarget(this, "actionButtonClick", [this](platform::Control&) { actionButtonClick(); },
                             platform::ControlEvent::kTouchUpInside);
    addSubview(actionButton_);
  }
}

MedalUngotView::~MedalUngotView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MedalUngotView::addTexts(const std::string& name, const std::string& description) {
  const double left = (frame().size.width - 240) / 2;
  auto nameLabel = whiteText(Rect(left, 225, 240, 30), platform::Font::boldSystemFont(20));
  nameLabel->setText(name);
  addSubview(nameLabel);
  auto descriptionLabel = whiteText(Rect(left, 230, 240, 100), platform::Font::boldSystemFont(15));
  descriptionLabel->setNumberOfLines(2);
  descriptionLabel->setText(description);
  addSubview(descriptionLabel);
}

// Gives an empty string for a medal without a jump, and the constructor reads that as "no button".
std::string MedalUngotView::configActionButtonTitle() const {
  const Jump* jump = jumpForMedal(type_);
  return jump ? platform::localizedString(jump->titleKey) : std::string();
}

void MedalUngotView::show() {
  if (isAnimation_) return;
  isAnimation_ = true;
  if (delegate_) delegate_->medalUngotViewShowAnimationStart(*this);
  // Starts the light again whenever the app returns to the foreground. The destructor drops this
  // observer together with the push one.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kApplicationWillEnterForegroundNotification, nullptr,
      [alive = weakSelf_.get(), this](const auto&) {
        if (alive.lock()) ivLightStartAnimation();
      });
  // Touches stay off until the fade ends, so neither the mask nor the jump button can fire halfway
  // through.
  setUserInteractionEnabled(false);
  View::animate(kFadeSeconds, 0, {.curve = platform::AnimationCurve::EaseIn},
                [this] {
                  setAlpha(1);
                  bgMask_->setAlpha(0.5);
                },
                [alive = weakSelf_.get(), this](bool) {
                  if (!alive.lock()) return;
                  // The flag is cleared before the delegate is told, so the delegate may call
                  // hide() from that callback and have it take effect.
                  isAnimation_ = false;
                  ivLightStartAnimation();
                  setUserInteractionEnabled(true);
                  if (delegate_) delegate_->medalUngotViewShowAnimationStop(*this);
                });
}

void MedalUngotView::hide() {
  if (isAnimation_) return;
  isAnimation_ = true;
  setUserInteractionEnabled(false);
  // The completion closure owns the view, so it outlives the fade even if others let go of it.
  // This needs the object to be held by a shared_ptr, as create() does.
  auto self = std::static_pointer_cast<MedalUngotView>(shared_from_this());
  View::animate(kFadeSeconds, 0, {.curve = platform::AnimationCurve::EaseIn},
                [this] {
                  setAlpha(0);
                  bgMask_->setAlpha(0);
                },
                [self](bool) {
                  self->isAnimation_ = false;
                  // Called after the fade but before removal, so the delegate still finds the view
                  // in its superview.
                  if (self->delegate_) self->delegate_->medalUngotViewWillDismiss(*self);
                  self->setUserInteractionEnabled(true);
                  self->removeFromSuperview();
                });
}

void MedalUngotView::actionButtonClick() {
  // isDismiss_ is never reset, so the delegate hears of one click at most in the life of a pop-up.
  if (isDismiss_) return;
  isDismiss_ = true;
  setUserInteractionEnabled(false);
  // The delegate may let go of the pop-up; it lives to the end of this call.
  auto self = std::static_pointer_cast<MedalUngotView>(shared_from_this());
  if (delegate_) delegate_->medalUngotViewActionButtonClick(*this, type_);
  removeFromSuperview();
}

void MedalUngotView::ivLightStartAnimation() {
  if (!ivLight_) return;
  // Removing the old animation first makes this method safe to repeat: show() and each return to
  // the foreground both come here.
  ivLight_->layer().removeAnimationForKey(kLightAnimationKey);
  auto turn = platform::BasicAnimation::make("transform.rotation.z");
  // 6 pi is three whole turns, so a cycle ends at the angle where it began. With cumulative set,
  // the next one carries on from there without a jump.
  turn->toValue = 6 * std::numbers::pi;
  turn->duration = kLightTurnSeconds;
  turn->cumulative = true;
  turn->repeatCount = platform::kRepeatForever;
  ivLight_->layer().addAnimation(*turn, kLightAnimationKey);
}
