/*
 * Builds a two-row weather line, with the city's weather in one row and its current alert in a
 * second row one row height below. A refresh reads the engine's on/off switch and the sync
 * adapter's status, fills the labels and notes icon names, then resizes the view to its text and
 * loads the pictures for the day or night look. The sliding ticker shares the row frames with that
 * resize, so a counter tells a running slide that its rows were put back meanwhile. The string
 * helpers at the end turn codes, alerts and characters into picture names and texts.
 */
#include "weather/screens/weather_view.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/language_check.h"
#include "plans/night/screen_safe_color.h"
#include "plans/night/screen_saver_mode.h"
#include "platform/device/location_manager.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "weather/core/weather_records.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/weather_view_icons.h"

using platform::Rect;

namespace {

constexpr double kWidgetTextMargin = 50;
constexpr double kWidgetBareWidth = 40;
// Used both to draw the labels and to measure their text in resetFrame; if the two sizes differed,
// the computed width would no longer fit the text.
constexpr double kWidgetFontSize = 16;
const Rect kWidgetIconFrame(1, 6, 28, 28);
const Rect kWidgetTextFrame(44, 5, 255, 32);

std::shared_ptr<platform::Image> widgetBundleImage(const std::string& name) { return platform::Image::named(name); }

platform::Color widgetTextColor(bool dayLook) {
  return dayLook ? platform::Color::whiteColor() : platform::Color::fromRGB255(139, 167, 244);
}

}  // namespace

WeatherView::WeatherView(const Rect& frame) : NightScreenWeatherLine(frame) {
  // The night screen's plain line draws nothing here: this widget has rows of its own.
  for (const auto& subview : subviews()) subview->removeFromSuperview();
  setBackgroundColor(platform::Color::clearColor());
  // The rows keep a fixed width and slide beyond the frame, so clipping is what cuts them to the
  // measured width and hides the part that has moved out.
  setClipsToBounds(true);
  weatherRow_ = std::make_shared<platform::View>(Rect(0, 0, kRowWidth, kRowHeight));
  imgWeatherIcon_ = std::make_shared<platform::ImageView>(kWidgetIconFrame);
  labelNumber_ = makeLineLabel();
  // Shares one frame with labelNumber_, so a refresh empties both and then fills at most one of
  // them; text in both would overlap.
  labelTip_ = makeLineLabel();
  labelNumber_->setText("-1/-8℃");
  labelTip_->setText("aaa");
  weatherRow_->addSubview(imgWeatherIcon_);
  weatherRow_->addSubview(labelNumber_);
  weatherRow_->addSubview(labelTip_);
  warningView_ = std::make_shared<platform::View>(Rect(0, kRowHeight, kRowWidth, kRowHeight));
  warningIcon_ = std::make_shared<platform::ImageView>(kWidgetIconFrame);
  warningDetail_ = makeLineLabel();
  warningView_->addSubview(warningIcon_);
  warningView_->addSubview(warningDetail_);
  warningView_->setHidden(true);
  addSubview(weatherRow_);
  addSubview(warningView_);
  checkColor();
}

std::shared_ptr<platform::Label> WeatherView::makeLineLabel() {
  auto label = std::make_shared<platform::Label>(kWidgetTextFrame);
  label->setFont(platform::Font::systemFont(kWidgetFontSize));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setShadowColor(platform::Color::fromWhite(0, 0.09));
  label->setShadowOffset({1, 1});
  return label;
}

// Clears the texts and pictures first, so a status outside 0 to 6 leaves a bare icon with no text
// of the previous state. Statuses 4 and 5 show the weather or an error tip, 6 asks for a city, and
// 0 to 3 show the update text.
void WeatherView::refreshImageAndColor() {
  const bool enabled = WeatherManagerV2::sharedInstance().isEnabled();
  labelTip_->setText("");
  labelNumber_->setText("");
  warningDetail_->setText("");
  warningIcon_->setImage(nullptr);
  imgWeatherIcon_->setImage(nullptr);
  strIconName_ = "weather_disable";
  imgWeatherIcon_->setImage(ScreenSafeColor::sharedInstance().getImageWithName(strIconName_ + ".png"));
  // With the weather off the method ends before checkColor, so the picture from ScreenSafeColor
  // stays in place.
  if (!enabled) {
    resetFrame();
    imgWeatherIcon_->setBackgroundColor(platform::Color::clearColor());
    return;
  }
  const int status = weather::WeatherSyncAdapter::sharedInstance().weatherStatus();
  // Stays the icon name unless showWeatherInfoDetails replaces it below.
  strIconName_ = "weather_normal";
  imgWeatherIcon_->setImage(widgetBundleImage(strIconName_));
  if (status == 4 || status == 5) {
    if (showUpErrorTips()) {
      labelTip_->setText(NotFoundText());
    } else {
      showWeatherInfoDetails();
    }
  } else if (status == 6) {
    labelTip_->setText(platform::localizedString("weather_set_city"));
  } else if (status >= 0 && status <= 3) {
    labelTip_->setText(platform::localizedString("weather_update"));
  }
  resetFrame();
  // Has to follow the status branches: showWeatherInfoDetails only stores an icon name, and the
  // matching picture is loaded here.
  checkColor();
}

void WeatherView::showWeatherInfoDetails() {
  refreshAlertImageAndTitile();
  std::shared_ptr<CityInfo> city = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  const std::string name = city ? city->getShortenDisplayName().value_or("") : std::string();
  const std::string range = weather::WeatherSyncAdapter::sharedInstance().getCurrentTemperatureRangeString().value_or("");
  // A name "A", range "B" and air text "C" give "A B  C". The caller has already checked through
  // showUpErrorTips that name and range are not empty.
  labelNumber_->setText(name + platform::format(" %@  %@", {range, weather::WeatherSyncAdapter::sharedInstance().getPMSimpleString()}));
  std::shared_ptr<WeatherInfo> day = weather::WeatherSyncAdapter::sharedInstance().getTargetWeatherInfo();
  strIconName_ = day ? strGetImageNameWeatherCode(std::to_string(day->weatherCode)) : "weather_icon_100";
}

// Hides the alert row first and shows it again only when every check passes, so each early return
// leaves it hidden and showWeatherAnimation has nothing to slide.
bool WeatherView::refreshAlertImageAndTitile() {
  warningView_->setHidden(true);
  std::shared_ptr<CityInfo> city = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  if (!city || !city->cityCode) return false;
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  if (!engine.isHaveEffectiveAlert(*city->cityCode)) return false;
  const WeatherAlerts alerts = engine.getEffectiveWeatherAlertInfos(*city->cityCode);
  if (alerts.empty() || !alerts.front()) return false;
  // Only the first effective alert is shown, however many the engine returns.
  const WeatherAlertInfo& alert = *alerts.front();
  strAlertIconName_ = strGetAlertIcon(alert);
  const std::string typeText = WeatherUtility::getAlertTypeWithAlertCode(alert.alertType);
  if (typeText.empty() || strAlertIconName_.empty()) return false;
  warningDetail_->setText(strGetAlertTitile(alert, *city));
  warningIcon_->setImage(UIImage_Skin::imageForName(strAlertIconName_));
  warningView_->setHidden(false);
  return true;
}

// True when the short city name or the temperature range is empty; a missing city counts as an
// empty name.
bool WeatherView::showUpErrorTips() const {
  std::shared_ptr<CityInfo> city = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  const std::string name = city ? city->getShortenDisplayName().value_or("") : std::string();
  return name.empty() || weather::WeatherSyncAdapter::sharedInstance().getCurrentTemperatureRangeString().value_or("").empty();
}

std::string WeatherView::NotFoundText() const {
  // The network matters only when location is off in the engine or on the device; otherwise the
  // plain not-found text is returned.
  if (WeatherManagerV2::sharedInstance().isLocationEnabled() && platform::LocationManager::locationServicesEnabled()) {
    return platform::localizedString("state_tip_notfound");
  }
  return platform::localizedString(WeatherManagerV2::isNetworkAvailable() ? "state_tip_notfound" : "state_tip_notfound_net");
}

// Changes only the width and keeps origin and height. Text 100 points wide gives 150: it starts at
// 44 and ends at 144, leaving 6 points on the right. Without text the width is 40, enough for the
// icon, which ends at 29.
void WeatherView::resetFrame() {
  const platform::Font font = platform::Font::systemFont(kWidgetFontSize);
  double width = kWidgetBareWidth;
  if (!labelNumber_->text().empty()) {
    width = platform::measureText(labelNumber_->text(), font).width + kWidgetTextMargin;
  } else if (!labelTip_->text().empty()) {
    width = platform::measureText(labelTip_->text(), font).width + kWidgetTextMargin;
  }
  Rect frame = this->frame();
  frame.size.width = width;
  setFrame(frame);
  // Raised before the animations are removed, so a slide's completion that runs from here on sees
  // a changed count and leaves the rows alone.
  ++rowsReset_;
  for (const auto& row : {weatherRow_, warningView_}) row->layer().removeAllAnimations();
  weatherRow_->setFrame(Rect(0, 0, kRowWidth, kRowHeight));
  warningView_->setFrame(Rect(0, kRowHeight, kRowWidth, kRowHeight));
}

void WeatherView::checkColor() {
  const bool dayLook = ScreenSaverMode::isCurrentDay();
  if (!strIconName_.empty()) {
    // The night picture has the suffix "_d", as in "weather_normal_d". If no picture is found, the
    // icon keeps the one it has.
    if (std::shared_ptr<platform::Image> icon = widgetBundleImage(dayLook ? strIconName_ : strIconName_ + "_d")) {
      imgWeatherIcon_->setImage(icon);
      if (dayLook) imgWeatherIcon_->setBackgroundColor(platform::Color::clearColor());
    }
  }
  if (!strAlertIconName_.empty()) {
    warningIcon_->setImage(widgetBundleImage(dayLook ? strAlertIconName_ : strAlertIconName_ + "_d"));
  }
  for (const auto& label : {labelNumber_, labelTip_, warningDetail_}) label->setTextColor(widgetTextColor(dayLook));
}

// Moves both rows up by one row height, so the lower one takes the top place, then puts the row
// that left back underneath. Repeated calls alternate weather and alert, each relying on the
// previous completion having run. Returns false without moving anything while no alert is shown.
bool WeatherView::showWeatherAnimation() {
  if (warningView_->isHidden()) return false;
  // Read before the slide changes the frames; it tells the completion which row went out at the
  // top.
  const bool weatherOnTop = weatherRow_->frame().origin.y == 0;
  std::vector<std::shared_ptr<platform::View>> rows{weatherRow_, warningView_};
  const int reset = rowsReset_;
  std::weak_ptr<platform::View> alive = weak_from_this();
  platform::View::animate(
      kTickerSlide,
      [rows] {
        for (const auto& row : rows) {
          Rect frame = row->frame();
          frame.origin.y -= kRowHeight;
          row->setFrame(frame);
        }
      },
      [this, alive, weatherOnTop, reset](bool) {
        // The completion holds a bare this, so it first checks that the view still exists, and
        // then that resetFrame has not already put the rows back.
        if (alive.expired() || rowsReset_ != reset) return;
        (weatherOnTop ? weatherRow_ : warningView_)->setFrame(Rect(0, kRowHeight, kRowWidth, kRowHeight));
      });
  return true;
}

int WeatherView::intGetImageNameWeatherCode(std::string_view weatherCode) {
  return WeatherIconNumbers::intGetImageNameWeatherCode(weatherCode);
}

std::string WeatherView::strGetImageNameWeatherCode(std::string_view weatherCode) {
  return "weather_icon_" + std::to_string(intGetImageNameWeatherCode(weatherCode));
}

std::string WeatherView::strGetAlertIcon(const WeatherAlertInfo& alert) {
  return WeatherUtility::getAlertTypeIconWithAlertType(alert.alertType);
}

std::string WeatherView::strGetAlertTitile(const WeatherAlertInfo& alert, const CityInfo& city) {
  return platform::format("%@ %@", {city.getDisplayName().value_or(""), WeatherUtility::getAlertShareTitile(alert)});
}

std::string WeatherView::strGetAlertIconBack(const WeatherAlertInfo& alert) {
  // Unlike the other picture names built here, this one carries its extension: level 2 gives
  // "weather_Alert_back_2.png".
  return platform::format("weather_Alert_back_%d.png", {alert.alertLevel});
}

// Takes one character of a temperature text at a time: "-1/8" gives weather_unit_h,
// time_watch_small_number_01, weather_unit_x and time_watch_small_number_08. Anything but "-" and
// "/" is appended unchanged.
std::string WeatherView::strGetImageNameFromChart(std::string_view character) {
  if (character == "-") return "weather_unit_h";
  if (character == "/") return "weather_unit_x";
  return "time_watch_small_number_0" + std::string(character);
}
