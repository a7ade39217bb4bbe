#include "plans/night/screen_saver_back_view.h"

#include <algorithm>

#include "plans/night/quartz_gradient_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {

using platform::Color;

constexpr const char* kBackViewForeignModeNotification = "def_notification_foreginmode";

Color nightSkyColor(int r, int g, int b) { return Color::fromRGB255(r, g, b); }

// Day, dusk and night, each from its top colour down.
std::array<std::array<Color, 3>, 3> colorfulSky() {
  return {{{nightSkyColor(143, 193, 240), nightSkyColor(192, 200, 179), nightSkyColor(242, 208, 117)},
           {nightSkyColor(108, 73, 95), nightSkyColor(117, 105, 134), nightSkyColor(143, 193, 240)},
           {nightSkyColor(24, 31, 67), nightSkyColor(76, 57, 84), nightSkyColor(108, 73, 95)}}};
}

}  // namespace

ScreenSaverBackView::ScreenSaverBackView(const platform::Rect& frame) : platform::View(frame) {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kBackViewForeignModeNotification, nullptr,
      [this](const platform::Notification& notification) { setForeginMode(notification); }));
  bIsIp5_ = ScreenSaverDataSource::shearedInstance().IsIp5();
  viewWillShow();
}

ScreenSaverBackView::~ScreenSaverBackView() = default;

void ScreenSaverBackView::setForeginMode(const platform::Notification& notification) {
  auto found = notification.userInfo.find("isForegin");
  isForeignMode_ = found != notification.userInfo.end() && found->second.boolValue();
}

double ScreenSaverBackView::dayToNightAnimationDuration() { return ScreenSaverMode::isGoddessMode() ? 1.0 : 1.5; }

void ScreenSaverBackView::updateBackGroundViewMode() {
  ScreenSaverMode::isGoddessMode() ? updateBackViewGoddessMode() : updateBackViewColorfulMode();
}

void ScreenSaverBackView::updateBackViewColorfulMode() { rebuild(colorfulSky()); }

void ScreenSaverBackView::initView() { rebuild(colorfulSky(), false); }

void ScreenSaverBackView::updateBackViewGoddessMode() {
  const Color sea = nightSkyColor(21, 186, 205);
  const Color deep = nightSkyColor(0, 106, 150);
  rebuild({{{sea, sea, sea}, {deep, deep, sea}, {deep, deep, deep}}});
  addGoddessPicture();
}

void ScreenSaverBackView::rebuild(const Sky& sky, bool replacing) {
  std::shared_ptr<QuartzGradientView>* views[] = {&day_, &middle_, &night_};
  for (int i = 0; i < 3; ++i) {
    if (replacing && *views[i]) (*views[i])->removeFromSuperview();
    auto gradient = std::make_shared<QuartzGradientView>(platform::Rect(0, shift(), 320, kSkyHeight));
    gradient->setColors(sky[i]);
    gradient->setType(QuartzGradientView::kLinear);
    gradient->setExtendsPastStart(true);
    gradient->setExtendsPastEnd(true);
    addSubview(gradient);
    *views[i] = gradient;
  }
  // The sky follows the time of day in both modes (only the texts keep the day look for the goddess).
  bCurrentShowIsDay_ = ScreenSaverDataSource::shearedInstance().IsCurrentIsDay();
  day_->setHidden(!bCurrentShowIsDay_);
  night_->setHidden(bCurrentShowIsDay_);
  middle_->setHidden(true);
}

void ScreenSaverBackView::addGoddessPicture() {
  while (std::shared_ptr<platform::View> old = viewWithTag(kGoddessPictureTag)) {
    if (old.get() == this) break;
    old->setBackgroundColor(Color::clearColor());
    old->removeFromSuperview();
  }
  auto picture = std::make_shared<platform::ImageView>(
      platform::Rect(0, 0, platform::Screen::main().bounds().size.width, kSkyHeight));
  picture->setImage(platform::Image::named("foregin_screensaver.png"));
  picture->setTag(kGoddessPictureTag);
  picture->setAlpha(isForeignMode_ ? 1 : 0);
  addSubview(picture);
}

void ScreenSaverBackView::changeBackGroundImageCheckCurrentTime(bool checkClock) {
  auto delegate = delegate_.lock();
  auto tell = [&](bool towardsNight) {
    if (delegate) delegate->changeBackGroundWillGoDayToNight(towardsNight);
  };
  if (!checkClock) {
    tell(bCurrentShowIsDay_);
    bCurrentShowIsDay_ ? dayToNightAnimation() : nightToDayAnimation();
    return;
  }
  bIsDay_ = ScreenSaverDataSource::shearedInstance().currentTimeIsDay();
  if (bIsDay_ && !bCurrentShowIsDay_) {
    tell(false);
    nightToDayAnimation();
  } else if (!bIsDay_ && bCurrentShowIsDay_) {
    tell(true);
    dayToNightAnimation();
  }
}

void ScreenSaverBackView::dayToNightAnimation() {
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  // Before the first rebuild there is no sky to move.
  if (state.IsBackAnimation() || !day_) return;
  state.setIsBackAnimation(true);
  // Away, the guard stays taken until the next show or hide clears it: what is asked meanwhile
  // is dropped.
  if (!state.ScreenSaverIsShow()) return;
  bCurrentShowIsDay_ = false;
  scroll("showNightAnimation", night_, day_, {0, -568, -1120}, {1120, 568, 0});
  state.setIsCurrentIsDay(false);
}

void ScreenSaverBackView::nightToDayAnimation() {
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  if (state.IsBackAnimation() || !day_) return;
  state.setIsBackAnimation(true);
  if (!state.ScreenSaverIsShow()) return;
  bCurrentShowIsDay_ = true;
  scroll("showDayAnimation", day_, night_, {1120, 568, 0}, {0, -568, -1120});
  state.setIsCurrentIsDay(true);
}

void ScreenSaverBackView::scroll(const char* name, std::shared_ptr<QuartzGradientView> arriving,
                                 const std::shared_ptr<QuartzGradientView>& leaving, std::array<double, 3> from,
                                 std::array<double, 3> to) {
  const auto& list = subviews();
  auto indexOf = [&](const platform::View* view) {
    return static_cast<std::size_t>(std::find_if(list.begin(), list.end(), [&](auto& v) { return v.get() == view; }) -
                                    list.begin());
  };
  const std::size_t arrivingAt = indexOf(arriving.get());
  const std::size_t leavingAt = indexOf(leaving.get());
  if (arrivingAt < leavingAt) exchangeSubviews(arrivingAt, leavingAt);
  // from and to hold the day, middle and night positions in that order.
  QuartzGradientView* views[] = {day_.get(), middle_.get(), night_.get()};
  for (int i = 0; i < 3; ++i) {
    views[i]->setFrame(platform::Rect(0, from[i] + shift(), 320, kSkyHeight));
    views[i]->setHidden(false);
  }
  platform::View::beginAnimations(name);
  platform::View::setAnimationDuration(dayToNightAnimationDuration());
  platform::View::setAnimationDelegate(std::dynamic_pointer_cast<platform::ViewAnimationDelegate>(shared_from_this()));
  for (int i = 0; i < 3; ++i) views[i]->setFrame(platform::Rect(0, to[i] + shift(), 320, kSkyHeight));
  platform::View::commitAnimations();
}

void ScreenSaverBackView::animationDidStop(const std::string& name, bool finished, const platform::Value&) {
  const bool arrivedAtDay = name == "showDayAnimation" && finished;
  if (name == "showNightAnimation" && finished) {
    day_->setHidden(true);
    middle_->setHidden(true);
    day_->setFrame(platform::Rect(0, -kSkyHeight, 320, kSkyHeight));
  } else if (arrivedAtDay) {
    night_->setHidden(true);
    middle_->setHidden(true);
    night_->setFrame(platform::Rect(0, -kSkyHeight, 320, kSkyHeight));
  }
  if (auto delegate = delegate_.lock()) delegate->changeBackGroundDoneDayToNight(!arrivedAtDay);
  ScreenSaverDataSource::shearedInstance().setIsBackAnimation(false);
}
