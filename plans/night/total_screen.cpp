/*
 * Assembles the night screen from its background, breathing lights, clock, tips, information
 * lines, buttons and a black shade, and passes outside events on to them. The shared instance is
 * created first and built afterwards, because delegates and button actions need shared or weak
 * pointers to it. The look flows from the picture mode and the colour theme through
 * refreshImageAndColor() and checkColor() into the parts. One timer rereads the charge every 5 s;
 * another moves the weather and message lines every 3 s and ends itself once neither has moved.
 */
#include "plans/night/total_screen.h"

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "common/helpers/common.h"
#include "plans/model/cvn_charge_plan_manager.h"
#include "plans/night/charging_guide_view.h"
#include "plans/night/custom_screen_saver_button.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/notification_center_view.h"
#include "plans/night/screen_safe_alarm_clock_view.h"
#include "plans/night/screen_safe_button_view.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/screen_saver_mode.h"
#include "plans/night/screen_saver_time_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/random.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text.h"
#include "platform/ui/application.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

namespace {

constexpr const char* kNightChargePlanSwitchNotification = "cp.cs";
constexpr double kNightPercentRefreshSeconds = 5;
constexpr double kNightLineAnimationSeconds = 3;

// The colour given here is only a start; checkColor() replaces it with that of the current look.
std::shared_ptr<platform::Label> nightTipLabel(const platform::Rect& frame) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(platform::Font::systemFont(17));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::fromWhite(0, 0.09));
  label->setShadowOffset({1, 1});
  label->setTextColor(ScreenSaverMode::nightLookColor());
  return label;
}

// Takes the name without its extension, so that the look's suffix can go before it:
// "screensafe_goback_btn_normal" becomes "screensafe_goback_btn_normal_d.png" by night.
std::shared_ptr<platform::Image> nightThemedImage(const std::string& name) {
  return ScreenSafeColor::sharedInstance().getImageWithName(name + ".png");
}

}  // namespace

TotalScreen& TotalScreen::sharedInstance() { return *sharedPointer(); }

std::shared_ptr<TotalScreen> TotalScreen::sharedPointer() {
  platform::Singleton<TotalScreen>::get("plans.TotalScreen", [] {
    auto screen = std::make_shared<TotalScreen>(platform::Rect(0, 0, 320, common::screenHeight()));
    // Kept out of the constructor: until make_shared has returned, no shared pointer owns the
    // object, and the shared_from_this() and weak_from_this() calls made while building would not
    // work.
    screen->build();
    return screen;
  });
  return platform::Singleton<TotalScreen>::existing();
}

TotalScreen::TotalScreen(const platform::Rect& frame) : platform::View(frame) {}

TotalScreen::~TotalScreen() {
  platform::cancelPerformRequests(this);
}

// The order of addSubview() is the stacking order: the side button lies lowest, then the
// background, the lights, showView_ with the clock and controls, and the shade on top. The steps
// from setItemsAlpha() on use the parts without null tests, so they must stay behind all the
// building.
void TotalScreen::build() {
  // The light dots draw their edges and journeys from random(): a new sequence each launch.
  platform::random::srandom(static_cast<unsigned>(platform::nowSince1970()));
  const double height = bounds().size.height;
  const bool tall = ScreenSaverDataSource::shearedInstance().IsIp5();
  showScreenSaverbutton_ = std::make_shared<CustomScreenSaverButton>(platform::Rect(-25, 130, 25, 95));
  addSubview(showScreenSaverbutton_);
  backGroundView_ = std::make_shared<ScreenSaverBackView>(platform::Rect(0, 0, 320, 568));
  // The delegate interface is another base than the view, so the pointer has to be cast across.
  // Were TotalScreen no longer derived from it, this would still compile and hand over a null
  // delegate.
  backGroundView_->setDelegate(std::dynamic_pointer_cast<ScreenSaverBackViewDelegate>(shared_from_this()));
  addSubview(backGroundView_);
  breathView_ = std::make_shared<ScreenSaverBreathView>(tall ? platform::Rect(0, 0, 320, 569)
                                                             : platform::Rect(0, 0, 320, 480));
  breathView_->build();
  breathView_->setDelegate(std::dynamic_pointer_cast<ScreenSaverBreathViewDelegate>(shared_from_this()));
  breathView_->setAlpha(0);
  addSubview(breathView_);
  showView_ = std::make_shared<platform::View>(bounds());
  showView_->setBackgroundColor(platform::Color::clearColor());
  addSubview(showView_);
  timeView_ = std::make_shared<ScreenSaverTimeView>(platform::Rect(-40, 51, 320, 122));
  showView_->addSubview(timeView_);
  buildTipBlock();
  buildLines();
  buildButtons();
  shadeView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, height));
  shadeView_->setBackgroundColor(platform::Color::blackColor());
  shadeView_->setAlpha(0);
  // The shade covers the buttons over the whole screen; with interaction off, touches pass through
  // to them however dark it is.
  shadeView_->setUserInteractionEnabled(false);
  addSubview(shadeView_);
  setItemsAlpha(0, true);
  // Registered once the parts exist, since a finished colour change leads through
  // changeImageColorFinish() to a refresh of them all.
  ScreenSafeColor::sharedInstance().setDelegate(std::dynamic_pointer_cast<ScreenSafeColorDelegate>(shared_from_this()));
  bIsDay_ = ScreenSaverDataSource::shearedInstance().currentTimeIsDay();
  observeNotifications();
  refreshImageAndColor();
}

// The labels are placed relative to tipView_: the percent line at 45 lands at 395 on a tall screen
// and at 345 on others. chargingTip_ begins at the block's lower edge, 100, so once unhidden it
// can be seen only as long as tipView_ does not clip its children.
void TotalScreen::buildTipBlock() {
  const bool tall = ScreenSaverDataSource::shearedInstance().IsIp5();
  tipView_ = std::make_shared<platform::View>(tall ? platform::Rect(0, 350, 320, 100) : platform::Rect(0, 300, 320, 100));
  tipView_->setBackgroundColor(platform::Color::clearColor());
  percent_ = nightTipLabel(platform::Rect(0, 45, 320, 27));
  remainTime_ = nightTipLabel(platform::Rect(0, 75, 320, 20));
  chargingTip_ = nightTipLabel(platform::Rect(5, 100, 310, 40));
  chargingTip_->setNumberOfLines(2);
  chargingTip_->setHidden(true);
  chargingTip_->setText(platform::localizedString("screen_charging_tip"));
  tipFlashImageView_ = std::make_shared<platform::ImageView>(platform::Rect(90, 48, 12, 22));
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{percent_, remainTime_, chargingTip_,
                                                                                 tipFlashImageView_}) {
    tipView_->addSubview(part);
  }
  showView_->addSubview(tipView_);
}

// Each line view is followed by a clear button over the same place. Being added later, the button
// lies above the line and takes its touches, so the order within each pair matters. The rows join
// without a gap: 185 + 36 = 221 and 221 + 36 = 257.
void TotalScreen::buildLines() {
  alarmClockView_ = std::make_shared<ScreenSafeAlarmClockView>(platform::Rect(29, 185, 266, 36));
  showView_->addSubview(alarmClockView_);
  btnGoAlarm_ = addButton(platform::Rect(29, 185, 266, 36), &TotalScreen::goAlarmSettingButtonClick);
  weatherView_ = nightWeatherPort().get()->makeWeatherLine(platform::Rect(29, 221, 260, 36));
  showView_->addSubview(weatherView_);
  btnGoWeather_ = addButton(platform::Rect(29, 221, 260, 36), &TotalScreen::goWeatherSettingButtonClick);
  messageCenterView_ = std::make_shared<NotificationCenterView>(platform::Rect(29, 257, 260, 38));
  showView_->addSubview(messageCenterView_);
  btnGoMessageCenter_ = addButton(platform::Rect(29, 257, 260, 36), &TotalScreen::goMessageCenterButtonClick);
  guideView_ = std::make_shared<ChargingGuideView>(platform::Rect(280, 10, 30, 30));
  showView_->addSubview(guideView_);
  // Uses the guide's own frame, so moving the guide moves its touch area too.
  btnGoGuideView_ = addButton(guideView_->frame(), &TotalScreen::goChargingGuideButtonClick);
}

// Back and settings hang from the bottom edge: on a screen 568 high they span y 528 to 558, with
// pictures of 26 points inside frames of 30.
void TotalScreen::buildButtons() {
  const double height = bounds().size.height;
  btnGoBack_ = addButton(platform::Rect(10, height - 40, 30, 30), &TotalScreen::goBackButtonClick);
  btnGoBack_->setImageSize({26, 26});
  btnGoSetting_ = addButton(platform::Rect(280, height - 40, 30, 30), &TotalScreen::goSettingButtonClick);
  btnGoSetting_->setImageSize({26, 26});
  btnGoChangeBackGround_ = addButton(platform::Rect(140, 30, 40, 40), &TotalScreen::goChangeBackGroundButtonClick);
}

std::shared_ptr<ScreenSafeButtonView> TotalScreen::addButton(const platform::Rect& frame, void (TotalScreen::*action)()) {
  auto button = std::make_shared<ScreenSafeButtonView>(frame);
  button->setBackgroundColor(platform::Color::clearColor());
  // The screen owns the button and the button owns its action, so a strong pointer here would form
  // a cycle and keep the screen alive for good. With a weak one, a touch after the screen has gone
  // does nothing. The cast back to TotalScreen holds because the pointer was taken from this very
  // object.
  std::weak_ptr<platform::View> weak = weak_from_this();
  button->addTouchUpInsideTaget([weak, action] {
    if (auto self = std::static_pointer_cast<TotalScreen>(weak.lock())) ((*self).*action)();
  });
  showView_->addSubview(button);
  return button;
}

void TotalScreen::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe(platform::kApplicationDidEnterBackgroundNotification, nullptr,
                                         [this](const platform::Notification&) { screenSaverWillEnterBackGround(); }));
  // The flag tells viewWillShow() the occasion: true when the application becomes active, false
  // when the data source asks for the night screen.
  observations_.push_back(center.observe(platform::kApplicationDidBecomeActiveNotification, nullptr,
                                         [this](const platform::Notification&) { viewWillShow(true); }));
  observations_.push_back(center.observe(ScreenSaverDataSource::kShowNotification, nullptr,
                                         [this](const platform::Notification&) { viewWillShow(false); }));
  observations_.push_back(
      center.observe(kNightChargePlanSwitchNotification, nullptr,
                     [this](const platform::Notification&) { changeChargePlanSwitchCheckAlarm(); }));
  observations_.push_back(center.observe(kChargePlanChangedNotification, nullptr,
                                         [this](const platform::Notification&) { changeChargePlanTimeCheckAlarm(); }));
}

// A name that matches none of the tests gives the change-background button, so a misspelling
// raises no error. The name must not be null, as a std::string cannot be made from a null pointer.
ScreenSafeButtonView& TotalScreen::button(const char* name) const {
  const std::string which = name;
  if (which == "weather") return *btnGoWeather_;
  if (which == "alarm") return *btnGoAlarm_;
  if (which == "back") return *btnGoBack_;
  if (which == "setting") return *btnGoSetting_;
  if (which == "message") return *btnGoMessageCenter_;
  if (which == "guide") return *btnGoGuideView_;
  return *btnGoChangeBackGround_;
}

// The observer hears of a move only when it is made through here; a direct setFrame() would pass
// it by. It is told after the frame has changed.
void TotalScreen::setScreenFrame(const platform::Rect& frame) {
  setFrame(frame);
  if (frameObserver_) frameObserver_(frame);
}

std::string TotalScreen::getChargeInfomation() {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  // Relies on the order of the enumeration: the states from Fast to Trickle count as charging, so
  // the place given to a new state decides whether it shows a text. The empty string is how
  // updatePercent() learns that nothing is charging.
  if (state < ChargingState::Fast || state > ChargingState::Trickle) return {};
  return platform::format(platform::localizedString("ischarging"),
                          {platform::Value(chargePercent(Battery::sharedInstance().getLevel()))});
}

// Takes the level as a fraction and rounds half up by adding 0.5 before the cut: 0.456 becomes
// 46.1 and then 46.
std::int64_t TotalScreen::chargePercent(float level) {
  return static_cast<std::int64_t>(static_cast<double>(level) * 100 + 0.5);
}

void TotalScreen::updatePercent() {
  const std::string text = getChargeInfomation();
  percent_->setText(text);
  if (text.empty()) {
    tipFlashImageView_->setImage(nullptr);
    return;
  }
  tipFlashImageView_->setImage(nightThemedImage(ScreenSaverMode::lookImageName("screensafe_charge_remind_img")));
  platform::Rect frame = tipFlashImageView_->frame();
  const double width = platform::measureText(text, percent_->font()).width;
  // Keeps the flash 3 points left of the centred text, whatever its length: a text 100 wide starts
  // at 110, and the 12-point picture goes to 110 - 12 - 3 = 95. It is measured with the label's
  // own font, so both move together if the font changes.
  frame.origin.x = (320 - width) / 2 - frame.size.width - 3;
  tipFlashImageView_->setFrame(frame);
}

void TotalScreen::refreshImageAndColor() {
  remainTime_->setTextColor(ScreenSaverMode::nightLookColor());
  chargingTip_->setTextColor(ScreenSaverMode::nightLookColor());
  // Comes after the two night colours above and has the last word on those labels, which therefore
  // end up white in the day look.
  checkColor();
  alarmClockView_->refreshImageAndColor();
  weatherView_->refreshImageAndColor();
  messageCenterView_->refreshSelf();
}

// Pushes the current look into the parts and fetches the button pictures again, so it serves a
// change of picture mode as well as one of colour theme.
void TotalScreen::checkColor() {
  alarmClockView_->checkColor();
  weatherView_->checkColor();
  messageCenterView_->checkColor();
  guideView_->checkColor();
  breathView_->checkColor();
  timeView_->checkColor();
  const platform::Color color = ScreenSaverMode::lookColor();
  for (const auto& label : {percent_, remainTime_, chargingTip_}) label->setTextColor(color);
  btnGoBack_->setNormalImage(nightThemedImage(ScreenSaverMode::lookImageName("screensafe_goback_btn_normal")));
  btnGoBack_->setHighLightedImage(nightThemedImage(ScreenSaverMode::lookImageName("screensafe_goback_btn_touch")));
  btnGoSetting_->setNormalImage(nightThemedImage(ScreenSaverMode::lookImageName("screensafe_setting_btn_normal")));
  btnGoSetting_->setHighLightedImage(nightThemedImage(ScreenSaverMode::lookImageName("screensafe_setting_btn_touch")));
  // Follows the rule of updatePercent(): without a charging text there is no flash. The position
  // needs no new reckoning, because the text stays the same.
  tipFlashImageView_->setImage(
      percent_->text().empty() ? nullptr
                               : nightThemedImage(ScreenSaverMode::lookImageName("screensafe_charge_remind_img")));
}

// Renews the alarm line and not the clock: timeView_ refreshes itself with its own timer.
void TotalScreen::refreshTime() { alarmClockView_->refreshImageAndColor(); }
void TotalScreen::refreshAlarmClock() { alarmClockView_->refreshImageAndColor(); }
void TotalScreen::changeChargePlanTimeCheckAlarm() { alarmClockView_->refreshImageAndColor(); }
void TotalScreen::changeChargePlanSwitchCheckAlarm() { alarmClockView_->refreshImageAndColor(); }
void TotalScreen::refreshWeather() { weatherView_->refreshImageAndColor(); }
void TotalScreen::refreshGuideSettings() { guideView_->refreshSettings(); }
void TotalScreen::messageCenterRefresh() { messageCenterView_->refreshSelf(); }
void TotalScreen::updateScreenSaverBackViewMode() { backGroundView_->updateBackGroundViewMode(); }

void TotalScreen::setAnimation(bool animate) {
  if (!animate) {
    timerUpdate_.stop();
    return;
  }
  // Shows the charge at once instead of after the first 5 s. Stopping leaves the last text in
  // place.
  updatePercent();
  timerUpdate_.start(kNightPercentRefreshSeconds, true, [this](platform::Timer&) { updatePercent(); });
}

// Begins a fresh 3 s interval, even when the lines are already moving.
void TotalScreen::startTimer() {
  stopTimer();
  myTimer_.start(kNightLineAnimationSeconds, true, [this](platform::Timer&) { showAnimation(); });
}

void TotalScreen::stopTimer() { myTimer_.stop(); }

// Both calls are made before the test. Joined in one condition with ||, a moving weather line
// would keep the message line from getting its turn. Once the timer has ended itself here, it
// takes a new startTimer() to move the lines again.
void TotalScreen::showAnimation() {
  const bool weatherMoved = weatherView_->showWeatherAnimation();
  const bool messagesMoved = messageCenterView_->changeTitleLableFrame();
  if (!weatherMoved && !messagesMoved) stopTimer();
}

// Leaves the percent timer alone, which is governed by setAnimation().
void TotalScreen::screenSaverWillEnterBackGround() {
  breathView_->clearLights();
  breathView_->stopChargingAnimation();
  stopTimer();
}

// Views belong to the main thread, so the refresh is handed to the main loop whichever thread
// reports the finished colours. The weak pointer turns it into nothing if the screen goes away
// first.
void TotalScreen::changeImageColorFinish() {
  std::weak_ptr<platform::View> weak = weak_from_this();
  platform::RunLoop::main().performOnMain(
      [weak] {
        if (auto self = std::static_pointer_cast<TotalScreen>(weak.lock())) self->refreshImageAndColor();
      },
      true);
}

// Goes part by part because setting the alpha of showView_ would also fade btnGoChangeBackGround_,
// which is left out here. A new part that should fade with the rest has to be added to this list.
void TotalScreen::setItemsAlpha(double alpha, bool withBreathingLight) {
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{
           alarmClockView_, weatherView_, messageCenterView_, guideView_, btnGoGuideView_, btnGoBack_, btnGoSetting_,
           timeView_, tipView_}) {
    part->setAlpha(alpha);
  }
  if (withBreathingLight) breathView_->setAlpha(alpha);
  // The picture is looked up by its tag on each call and skipped when the background does not hold
  // one.
  if (auto picture = backGroundView_->viewWithTag(ScreenSaverBackView::kGoddessPictureTag)) picture->setAlpha(alpha);
}
