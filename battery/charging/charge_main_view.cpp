/*
 * Shows the battery level as animated water with a percentage on it, and below it a row with
 * either the hours and minutes or a single status text. The constructor builds the water, then its
 * cover, then the labels, and that order is also the stacking order. Afterwards setPercent(),
 * updateTime() and setPlugState() each refresh their own part and do not call one another, so the
 * owner has to call each one whose input changed.
 */
#include "battery/charging/charge_main_view.h"

#include <array>
#include <cmath>
#include <string_view>

#include "appearance/skin/skin_manager.h"
#include "battery/charging/charging_water_flow_view.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Rect;

const platform::Color kMainPanelColor = platform::Color::fromRGB255(47, 50, 57);
constexpr double kWaterSide = 180;
// Wave heights and frame rates by the device's state.
constexpr float kPluggedWaveHeight = 30;
constexpr float kUnpluggedWaveHeight = 8;
constexpr float kMovingFrameRate = 30;
constexpr float kOldModelPluggedFrameRate = 24;
constexpr float kStillFrameRate = 16;
constexpr int kWillChargedSeconds = 61;
// Models whose water runs at the slower rates.
constexpr std::array<std::string_view, 8> kSlowWaterModels = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1",
                                                               "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPod4,1"};

double mainViewScreenWidth() { return platform::Screen::main().bounds().size.width; }

}  // namespace

ChargeMainView::ChargeMainView(const Rect& frame) : platform::View(frame) {
  setBackgroundColor(kMainPanelColor);
  configWaterView();
  configRoundCover();
  configLabels();
}

void ChargeMainView::configWaterView() {
  // Centred on the screen's width, read once here: 320 points give x = (320 - 180) * 0.5 = 70. A
  // later change of width does not move it.
  vWater_ = std::make_shared<ChargingWaterFlowView>(Rect((mainViewScreenWidth() - kWaterSide) * 0.5, 5, kWaterSide, kWaterSide));
  vWater_->setClipsToBounds(false);
  vWater_->startAnimation();
  addSubview(vWater_);
}

void ChargeMainView::configRoundCover() {
  ivWaterCover_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("charge_water_mask.png"));
  ivWaterCover_->setBackgroundColor(platform::Color::clearColor());
  // Keeps the size the view took from its image and only puts the origin at the panel's corner.
  ivWaterCover_->setFrame(Rect({0, 0}, ivWaterCover_->frame().size));
  addSubview(ivWaterCover_);
}

std::shared_ptr<platform::Label> ChargeMainView::makeLabel(const Rect& frame, bool rounded, double pointSize,
                                                          bool overWater) {
  // Both kinds are held through the base label type, so the settings below apply to either.
  auto label = overWater ? std::make_shared<WaterLineLabel>(frame) : std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextColor(platform::Color::whiteColor());
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setFont(rounded ? platform::Font::named("Gotham Rounded", pointSize) : platform::Font::boldSystemFont(pointSize));
  return label;
}

void ChargeMainView::configLabels() {
  // The bottom edge of the time row. The 16-point captions end exactly on it, while the 35-point
  // boxes of the large digits end 10 points lower.
  const double bottom = common::isIphone5orTouch5() ? 234 : 225;
  lblPercent_ = makeLabel(Rect(20, 72.5, 140, 55), true, 50, true);
  lblPercent_->setText("0%");
  lblCurrentQuantity_ = makeLabel(Rect(20, LanguageCheck::isChinese() ? 140 : 125, 140, 17), false, 14, true);
  lblCurrentQuantity_->setText(platform::localizedString("Instruction_show_text3"));
  lblPlanComplete_ = makeLabel(Rect(10, bottom - 16, 145, 16), false, 14);
  lblPlanComplete_->setTextAlignment(platform::TextAlignment::Right);
  lblHourCount_ = makeLabel(Rect(145, bottom - 25, 45, 35), true, 30);
  lblHour_ = makeLabel(Rect(182, bottom - 16, 16, 16), false, 14);
  lblHour_->setText(platform::localizedString("Instruction_cell_hour_text"));
  lblMinuteCount_ = makeLabel(Rect(201, bottom - 25, 45, 35), true, 30);
  lblMinute_ = makeLabel(Rect(245, bottom - 16, 16, 16), false, 14);
  lblMinute_->setText(platform::localizedString("Instruction_cell_min_text"));
  // Centred and then moved 5 points right: a screen 320 points wide gives x = 15. It shares the
  // row with the time labels, so only one of the two sets may be visible.
  lblChargeComplete_ = makeLabel(Rect((mainViewScreenWidth() - 300) * 0.5 + 5, bottom - 16, 300, 16), false, 14);
  lblChargeComplete_->setText(platform::localizedString("charged"));
  // The five labels of the time row move together by 5 points, which keeps their spacing; the
  // status text stays where it is.
  if (LanguageCheck::isJanpanese()) {
    for (platform::Label* label : {lblPlanComplete_.get(), lblHourCount_.get(), lblHour_.get(), lblMinuteCount_.get(),
                                   lblMinute_.get()}) {
      Rect moved = label->frame();
      moved.origin.x += 5;
      label->setFrame(moved);
    }
  }
  // Needs the water view and lblPlanComplete_, so it cannot run any earlier in the set-up.
  setPlugState();
  // These two belong to the water view, so their frames count from its 180-point square: x 20 and
  // width 140 leave 20 on either side. The cover, added to the panel after the water, still lies
  // above them.
  vWater_->addSubview(lblPercent_);
  vWater_->addSubview(lblCurrentQuantity_);
  for (const auto& label : {lblPlanComplete_, lblChargeComplete_, lblHourCount_, lblMinuteCount_, lblHour_, lblMinute_}) {
    addSubview(label);
  }
}

void ChargeMainView::setPercent(float level) {
  // Rounds to the nearest percent, so 0.996 reads "100%", whereas updateTime() cuts the same level
  // down to 99.
  lblPercent_->setText(platform::format("%d%%", {static_cast<int>(std::lround(level * 100))}));
  vWater_->setLevel(level);
}

void ChargeMainView::showCompleteLabel(bool show) {
  lblChargeComplete_->setHidden(!show);
  for (platform::Label* label :
       {lblPlanComplete_.get(), lblHour_.get(), lblHourCount_.get(), lblMinute_.get(), lblMinuteCount_.get()}) {
    label->setHidden(show);
  }
}

// First decides by charging state and level whether the row shows a status text or the time, then
// writes the hours and minutes in either case, even if their labels are hidden.
void ChargeMainView::updateTime() {
  BatteryCharging& charging = BatteryCharging::sharedInstance();
  double timeLeft = charging.getTotalTimeLeft();
  const int percent = static_cast<int>(Battery::sharedInstance().getLevel() * 100);
  auto showText = [this](const char* key) {
    lblChargeComplete_->setText(platform::localizedString(key));
    showCompleteLabel(true);
  };
  switch (charging.State()) {
    case ChargingState::Undetermined:
    case ChargingState::NotCharging:
      if (percent >= 100) showText("chargeViewUnwantedChargeText1");
      else showCompleteLabel(false);
      break;
    case ChargingState::PluggedAtFull:
    case ChargingState::Complete:
      // In these two states the row shows the length of the last charge instead of a time left. It
      // is visible only while the level is below 100.
      timeLeft = charging.getLastChargingTimeInterval();
      if (percent < 100) showCompleteLabel(false);
      else showText("chargeViewUnwantedChargeText2");
      break;
    case ChargingState::Fast:
    case ChargingState::Continuous:
      showCompleteLabel(false);
      break;
    case ChargingState::Trickle:
      showCompleteLabel(false);
      // Comes after the time row was shown, so it can replace it: 61 s or less brings the text, 62
      // s leaves the figures 0 and "01".
      if (timeLeft <= kWillChargedSeconds) showText("willcharged");
      break;
    // A state not listed keeps whichever labels were visible, but still gets new figures below.
    default:
      break;
  }
  // Whole hours, with the rest going to the minutes: 5430 s give 1 here and 90 % 60 = 30 below.
  lblHourCount_->setText(platform::format("%d", {static_cast<int>(timeLeft / 60 / 60)}));
  int minutes = static_cast<int>(timeLeft / 60) % 60;
  // The minutes never read "00": 30 s are shown as 0 and "01".
  if (minutes < 1) minutes = 1;
  lblMinuteCount_->setText(platform::format(minutes < 10 ? "0%d" : "%d", {minutes}));
}

// Sets the caption and the water's motion from the battery's present state. It reads the battery
// itself, so call it after the battery has taken on the new state.
void ChargeMainView::setPlugState() {
  Battery& battery = Battery::sharedInstance();
  const int state = battery.getState();
  // States 2 and 3 count as plugged in and get the higher waves; any other value gets the low
  // ones.
  if (state == 2 || state == 3) {
    lblPlanComplete_->setText(platform::localizedString("chargeViewEstimateChargeingTitle12"));
    vWater_->setWaveHeight(kPluggedWaveHeight);
    vWater_->setFrequency(canDeviceMoving() ? kMovingFrameRate : kOldModelPluggedFrameRate);
  } else {
    lblPlanComplete_->setText(platform::localizedString("chargeViewEstimateChargeingTitle1"));
    vWater_->setWaveHeight(kUnpluggedWaveHeight);
    vWater_->setFrequency(canDeviceMoving() ? kMovingFrameRate : kStillFrameRate);
  }
  // Has to stay last, because a full battery overrides the wave and rate chosen above: the water
  // lies flat at the lowest rate, plugged in or not.
  if (battery.getLevel() >= 1) {
    vWater_->setWaveHeight(0);
    vWater_->setFrequency(kStillFrameRate);
  }
}

// False for the listed models only, compared by the whole model name, so an unknown model gets the
// full rate of 30. A listed one runs at 24 when plugged in and 16 otherwise.
bool ChargeMainView::canDeviceMoving() {
  const std::string model = CvnApp::currentApp().deviceModel();
  for (std::string_view slow : kSlowWaterModels) {
    if (model == slow) return false;
  }
  return true;
}
