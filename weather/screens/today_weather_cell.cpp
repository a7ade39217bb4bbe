/*
 * Builds the views of the today row once, in the constructor, and afterwards only refills, moves,
 * hides or recolours them. Three separate entry points feed it: valueCellWithArray takes the days,
 * valueCellWithAlertArray the alerts, and updateTemperatureLabel the update line. The texts and
 * the share button lie in contentView_, so moving that one view moves them together, while the two
 * strips lie beside it in cellContentView_ and stay put. A day list without a first day also hides
 * the alert strip, so alerts have to be filled after the days.
 */
#include "weather/screens/today_weather_cell.h"

#include <cmath>
#include <string>

#include "appearance/skin/skin_manager.h"
#include "common/foundation/date_helper.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "weather/core/time_zone_date.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/warning_view.h"

using platform::Rect;

namespace {

// A refresh this recent explains data over 12 hours old: the server has nothing newer yet.
constexpr double kTodayRecentRefreshSeconds = 1800;

std::shared_ptr<platform::Label> todayLabel(const Rect& frame, const platform::Font& font) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(font);
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::clearColor());
  return label;
}

}  // namespace

// The order matters: both build methods add their views to cellContentView_, so it has to exist
// first, and the strips are added after the texts so that they lie above them.
TodayWeatherCell::TodayWeatherCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(platform::Color::clearColor());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  Rect frame = contentView()->bounds();
  // Everything in the row hangs below cellContentView_, so this one shift lowers texts and strips
  // alike by 20 points.
  if (common::isIphone5orTouch5()) frame.origin.y += 20;
  cellContentView_ = std::make_shared<platform::View>(frame);
  cellContentView_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  cellContentView_->setBackgroundColor(platform::Color::clearColor());
  contentView()->addSubview(cellContentView_);
  buildTexts();
  buildStrips();
}

void TodayWeatherCell::buildTexts() {
  // contentView_ is the row's own view for the texts; contentView(), with parentheses, is the one
  // inherited from the table cell. Mixing them up would move the strips along with the texts.
  contentView_ = std::make_shared<platform::View>(Rect(0, 0, bounds().size.width, contentView()->bounds().size.height));
  contentView_->setBackgroundColor(platform::Color::clearColor());
  PMLabel_ = todayLabel(Rect(15, 5, 200, 20), platform::Font::systemFont(18));
  shareButton_ = std::make_shared<platform::Button>(Rect(60, -4, 40, 40), platform::ButtonType::Custom);
  shareButton_->setImage(UIImage_Skin::imageForName("weather_details_share.png"), platform::ControlState::kNormal);
  // The handler captures a raw `this`, so the button must not be tapped after the cell is gone.
  shareButton_->addTarget(shareButton_.get(), "shareWeatherDetailsButtonWasClick",
                          [this](platform::Control&) { shareWeatherDetailsButtonWasClick(); },
                          platform::ControlEvent::kTouchUpInside);
  cityLabel_ = todayLabel(Rect(11, 20, 300, 120), platform::Font::named("Roboto-Thin", 100));
  // The degree sign and the unit letter start with empty frames because their places depend on the
  // width of the number, which valueCellWithArray measures.
  labelDu_ = todayLabel(Rect(), platform::Font::named("Roboto-Thin", 70));
  unitLabel_ = todayLabel(Rect(), platform::Font::systemFont(20));
  temperatureLabel_ = todayLabel(Rect(15, 121, 220, 20), platform::Font::systemFont(12));
  for (const auto& view : {std::static_pointer_cast<platform::View>(PMLabel_), std::static_pointer_cast<platform::View>(shareButton_),
                           std::static_pointer_cast<platform::View>(cityLabel_), std::static_pointer_cast<platform::View>(labelDu_),
                           std::static_pointer_cast<platform::View>(unitLabel_),
                           std::static_pointer_cast<platform::View>(temperatureLabel_)}) {
    contentView_->addSubview(view);
  }
  cellContentView_->addSubview(contentView_);
}

void TodayWeatherCell::buildStrips() {
  const double width = contentView()->bounds().size.width;
  // The strip is 112 points wide and starts 127 from the right edge, which leaves a margin of 15:
  // in a row 320 wide it runs from 193 to 305. The width is read once, at construction.
  warningView_ = std::make_shared<WarningView>(Rect(width - 127, 83, 112, 32));
  warningView_->addTarget(warningView_.get(), "showPMDeatilsView:", [this](platform::Control&) { showPMDeatilsView(); },
                          platform::ControlEvent::kTouchUpInside);
  heavyWeatherWarningView_ = std::make_shared<WarningView>(Rect(width - 127, 43, 112, 32));
  // This button covers the whole alert strip and is added after the strip's own labels, so it
  // takes the taps; the action is registered here and not on the strip itself.
  auto alertButton = std::make_shared<platform::Button>(heavyWeatherWarningView_->bounds(), platform::ButtonType::Custom);
  alertButton->layer().setCornerRadius(5);
  alertButton->layer().setMasksToBounds(true);
  alertButton->addTarget(alertButton.get(), "showBadWeatherDeatilsView",
                         [this](platform::Control&) { showBadWeatherDeatilsView(); },
                         platform::ControlEvent::kTouchUpInside);
  heavyWeatherWarningView_->addSubview(alertButton);
  cellContentView_->addSubview(warningView_);
  cellContentView_->addSubview(heavyWeatherWarningView_);
  // Both strips stay hidden until a fill has something to show: fillAirQuality reveals the first,
  // valueCellWithAlertArray the second.
  warningView_->setHidden(true);
  heavyWeatherWarningView_->setHidden(true);
}

// The colour lasts until the next call; neither resetCell nor updateTemperatureLabel changes it.
void TodayWeatherCell::resetUpdateTimeLabelWithRedColor(bool red) {
  temperatureLabel_->setTextColor(red ? platform::Color::fromRGB255(222, 59, 59) : platform::Color::whiteColor());
}

void TodayWeatherCell::selectAlpha(platform::View& view) { view.setBackgroundColor(platform::Color::fromRGB255(0, 0, 0, 0.2)); }

void TodayWeatherCell::resetAlpha(platform::View& view) { view.setBackgroundColor(platform::Color::clearColor()); }

void TodayWeatherCell::valueCellWithArray(const WeatherDays& days) {
  // A null first entry counts as no data, just like an empty list. The reset also hides the alert
  // strip.
  if (days.empty() || !days.front()) {
    resetCell();
    return;
  }
  const WeatherInfo& today = *days.front();
  // The unit is read from the engine at each fill, so after a change of unit the row shows the old
  // one until it is filled again.
  const bool celsius = WeatherManagerV2::sharedInstance().isCelsius();
  const std::string temperature = std::to_string(today.getCurTemp(celsius));
  cityLabel_->setText(temperature);
  Rect temperatureFrame = cityLabel_->frame();
  // The label shrinks to the width of its number, rounded up to a whole point so that the last
  // digit is not cut. The degree sign is placed from this width.
  temperatureFrame.size.width = std::ceil(platform::measureText(temperature, cityLabel_->font()).width);
  cityLabel_->setFrame(temperatureFrame);
  labelDu_->setText("°");
  // With a number 110 points wide the degree sign starts at x = 11 + 110 = 121 and y = 20 + 14 =
  // 34, and the unit letter below it at 129, 94.
  const Rect degreeFrame(temperatureFrame.origin.x + temperatureFrame.size.width, temperatureFrame.origin.y + 14, 70, 70);
  labelDu_->setFrame(degreeFrame);
  unitLabel_->setText(celsius ? "C" : "F");
  unitLabel_->setFrame(Rect(degreeFrame.origin.x + 8, degreeFrame.origin.y + 60, 20, 20));
  const std::string weatherText = WeatherUtility::getWeatherStringWithWeatherCode(today.weatherCode);
  PMLabel_->setText(weatherText);
  Rect shareFrame = shareButton_->frame();
  // The share button keeps 20 points from the end of the weather text: a text 40 wide puts it at
  // 15 + 40 + 20 = 75. The width is measured because the label's own frame stays 200 wide.
  shareFrame.origin.x = PMLabel_->frame().origin.x + platform::measureText(weatherText, PMLabel_->font()).width + 20;
  shareButton_->setFrame(shareFrame);
  fillAirQuality(today.pollutionDegree);
}

void TodayWeatherCell::fillAirQuality(int figure) {
  // The missing-value marker needs its own check because it is a large positive number that would
  // pass the test against 1. Zero and negative figures hide the strip too.
  if (figure == WeatherUtility::kMissingValue || figure < 1) {
    warningView_->setHidden(true);
    return;
  }
  // The strip may be hidden from an earlier fill, so it is shown again before its pictures and
  // text are set.
  warningView_->setHidden(false);
  warningView_->setBackgroundImage(UIImage_Skin::imageForName("Warning_gray.png"), platform::ControlState::kNormal);
  warningView_->rightImageView().setImage(
      platform::Image::named(WeatherUtility::getPollutionDegreeImageNameWithPollutionDegree(figure)));
  warningView_->labelLeftTitle().setText(platform::format(platform::localizedString("weather_PM2.5_leftTitle"),
                                                          {platform::Value(figure)}));
}

void TodayWeatherCell::valueCellWithAlertArray(const WeatherAlerts& alerts) {
  // The language is checked at each call, so a strip shown earlier disappears at the next fill
  // once the language is no longer simplified Chinese.
  if (alerts.empty() || !alerts.front() || !isShowAlertInfo()) {
    heavyWeatherWarningView_->setHidden(true);
    return;
  }
  const WeatherAlertInfo& alert = *alerts.front();
  heavyWeatherWarningView_->setHidden(false);
  const std::optional<std::string> image = WeatherUtility::getAlertLevelImageNameWithAlertCode(alert.alertLevel);
  // A level without a picture or a description still shows the strip, with a null background and
  // an empty right text.
  heavyWeatherWarningView_->setBackgroundImage(image ? platform::Image::named(*image) : nullptr,
                                               platform::ControlState::kNormal);
  heavyWeatherWarningView_->labelRightTitle().setText(
      WeatherUtility::getAlertDescWithAlertCode(alert.alertLevel).value_or(""));
  heavyWeatherWarningView_->labelLeftTitle().setText(WeatherUtility::getAlertTypeWithAlertCode(alert.alertType));
}

// Used when there is no update line to show: the texts move down 23 points and their view narrows
// to half the row. The next updateTemperatureLabel undoes the frame before it decides again.
void TodayWeatherCell::lowerTexts() {
  contentView_->setFrame(Rect(0, 23, bounds().size.width / 2, contentView()->bounds().size.height));
  temperatureLabel_->setText("");
}

void TodayWeatherCell::updateTemperatureLabel(const WeatherInfo& today, const std::optional<platform::TimeZone>& zone,
                                              const std::optional<platform::Date>& refreshDate) {
  // Puts the texts back at the top first, since an earlier call may have lowered them; the paths
  // that show no line lower them again.
  contentView_->setFrame(Rect(0, 0, bounds().size.width, contentView()->bounds().size.height));
  const int updated = today.dataUpdateTimestamp;
  if (!WeatherUtility::isValidateInterger(updated)) {
    lowerTexts();
    return;
  }
  std::string text;
  // Without a zone for the city, the device's own is used both for the age check and for the time
  // shown.
  const platform::TimeZone cityZone = zone.value_or(platform::TimeZone::local());
  if (NSDateHelper::isOver12Hour(updated, cityZone.name())) {
    const double now = platform::Clock::current().now();
    // The absolute difference also accepts a refresh date slightly ahead of the clock. For data 13
    // hours old, a refresh 600 seconds ago leaves the line empty, while one 7200 seconds ago, or
    // none at all, shows the out-of-date text.
    if (refreshDate && std::fabs(now - refreshDate->since1970()) < kTodayRecentRefreshSeconds) {
      lowerTexts();
      return;
    }
    text = platform::localizedString("weather_data_overDate");
  } else {
    text = TimeZoneDate::dateWithTimeSpan(updated, cityZone);
  }
  // Chinese shows the bare text; the other languages wrap it in brackets, and the out-of-date text
  // gets the same wrapping as a time.
  if (LanguageCheck::isChinese()) {
    temperatureLabel_->setText(text);
  } else if (LanguageCheck::isJanpanese()) {
    temperatureLabel_->setText("[" + text + " 更新]");
  } else {
    temperatureLabel_->setText("[" + text + " Updated]");
  }
}

// Empties texts and hides strips but leaves frames alone, and the share button stays visible where
// the last weather text put it.
void TodayWeatherCell::resetCell() {
  for (platform::Label* label : {cityLabel_.get(), temperatureLabel_.get(), PMLabel_.get(), labelDu_.get(), unitLabel_.get()}) {
    label->setText("");
  }
  warningView_->setHidden(true);
  heavyWeatherWarningView_->setHidden(true);
}

bool TodayWeatherCell::isShowAlertInfo() { return LanguageCheck::isSimplifiedChinese(); }

// Both strips post the same notification name, so an observer has to look at the key in the user
// info to tell them apart. The background is cleared first, which removes the shade selectAlpha
// gives a pressed view.
void TodayWeatherCell::showPMDeatilsView() {
  warningView_->setBackgroundColor(platform::Color::clearColor());
  platform::NotificationCenter::defaultCenter().post(kWarningViewWasClickNotification, nullptr,
                                                    {{"key_showPM", platform::Value("showPM")}});
}

void TodayWeatherCell::showBadWeatherDeatilsView() {
  platform::NotificationCenter::defaultCenter().post(kWarningViewWasClickNotification, nullptr,
                                                    {{"key_badWeather", platform::Value("showBadWeather")}});
}

void TodayWeatherCell::shareWeatherDetailsButtonWasClick() {
  platform::NotificationCenter::defaultCenter().post(kShareWasClickNotification);
}
