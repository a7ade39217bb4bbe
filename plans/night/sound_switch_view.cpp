/*
 * Shows the alarm-sound setting as one of two speaker images and lets a touch flip it. The
 * settings store is the source: the view copies its value into isOn_ when built and again whenever
 * the user defaults change. A touch goes the other way, changing the picture first, then the night
 * screen's prompt line, and the store last.
 */
#include "plans/night/sound_switch_view.h"

#include "plans/night/total_screen.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch.h"
#include "shell/settings/c_app_setting.h"

SoundSwitchView::SoundSwitchView(const platform::Rect& frame) : platform::View(frame) {
  setBackgroundColor(platform::Color::clearColor());
  on_ = platform::Image::named("sound_on.png");
  off_ = platform::Image::named("sound_off.png");
  imageView_ = std::make_shared<platform::ImageView>(bounds());
  imageView_->setContentMode(platform::ContentMode::Center);
  addSubview(imageView_);
  isOn_ = CAppSetting::sharedInstance().bAlarmBySound();
  showImage();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kUserDefaultsDidChangeNotification, nullptr, [this](const platform::Notification&) { refreshLock(); }));
}

SoundSwitchView::~SoundSwitchView() { platform::cancelPerformRequests(this); }

void SoundSwitchView::refreshLock() {
  isOn_ = CAppSetting::sharedInstance().bAlarmBySound();
  showImage();
}

void SoundSwitchView::showImage() { imageView_->setImage(isOn_ ? on_ : off_); }

bool SoundSwitchView::pointInside(platform::Point point, const platform::Event*) const {
  // Negative insets grow the bounds: a view of 40 by 40 points takes touches from -20 to 60 on
  // both axes.
  return bounds().insetBy(-kTouchMargin, -kTouchMargin).contains(point);
}

void SoundSwitchView::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
  // The finger may have slid away since it went down, so the place where it lifts decides.
  if (touches.empty() || !pointInside(touches.front()->locationInView(this), nullptr)) return;
  isOn_ = !isOn_;
  showImage();
  TotalScreen& screen = TotalScreen::sharedInstance();
  screen.debug().setText(platform::localizedString(isOn_ ? "screen_sound_prompt_on" : "screen_sound_prompt_off"));
  screen.makeDebugLabelAppera();
  platform::performAfterDelay(weak_from_this(), "makeDebugLabelDisappera", {}, kPromptSeconds,
                              [] { TotalScreen::sharedInstance().makeDebugLabelDisappera(); });
  // Stored last: a write that changes the user defaults leads to refreshLock(), which overwrites
  // isOn_ with the store's value, while the prompt must be chosen from the flipped one.
  CAppSetting::sharedInstance().setBAlarmBySound(isOn_);
}
