#include "weather/screens/forecast_cell.h"

#include <string>

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_animation.h"
#include "weather/core/time_zone_date.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/texts/vtl_user_default.h"

using platform::Rect;

namespace {

constexpr double kForecastPanelHeight = 152;
constexpr double kForecastFadeSeconds = 0.3;

std::shared_ptr<platform::Label> forecastLabel(const Rect& frame, platform::TextAlignment alignment,
                                               const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setFont(platform::Font::systemFont(15));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setTextAlignment(alignment);
  label->setTextColor(color);
  return label;
}

}  // namespace

ForecastWeatherView::ForecastWeatherView(const Rect& frame) : platform::View(frame) {
  const platform::Color white = platform::Color::whiteColor();
  labelWeekDay_ = forecastLabel(Rect(10, 0, 90, 42), platform::TextAlignment::Left, white);
  labelDate_ = forecastLabel(Rect(10, 0, 90, 42), platform::TextAlignment::Left, white);
  imageWeatherCode_ = std::make_shared<platform::ImageView>(Rect(98, 8, 26, 26));
  labelWeatherCode_ = forecastLabel(Rect(133, 0, 60, 42), platform::TextAlignment::Center, white);
  if (!LanguageCheck::isChineseInForeignVersion()) {
    labelWeatherCode_->setFrame(Rect(30, 0, 220, 42));
    imageWeatherCode_->setFrame(Rect(126.5, 8, 26, 26));
  }
  const double width = frame.size.width;
  labelHighTemperature_ = forecastLabel(Rect(width - 70, 0, 40, 42), platform::TextAlignment::Right, white);
  labelLowTemperature_ =
      forecastLabel(Rect(width - 30, 0, 40, 42), platform::TextAlignment::Right, platform::Color::fromRGB255(138, 198, 255));
  for (const std::shared_ptr<platform::View>& part :
       {std::static_pointer_cast<platform::View>(labelWeekDay_), std::static_pointer_cast<platform::View>(labelDate_),
        std::static_pointer_cast<platform::View>(imageWeatherCode_), std::static_pointer_cast<platform::View>(labelWeatherCode_),
        std::static_pointer_cast<platform::View>(labelHighTemperature_),
        std::static_pointer_cast<platform::View>(labelLowTemperature_)}) {
    addSubview(part);
  }
  refreshData();
}

void ForecastWeatherView::valueWithWeatherInfo(const std::shared_ptr<WeatherInfo>& day, int index) {
  setTag(kTagBase + index);
  info_ = day;
  if (!day) return;
  int code = day->weatherCode;
  if (index == 0) {
    labelWeekDay_->setText(platform::localizedString("weather_today"));
    labelDate_->setText(platform::localizedString("weather_today"));
    code = day->weatherCodeToday;
  } else {
    labelWeekDay_->setText(WeatherUtility::getWeekdayStringWithWindLevel(day->weekday));
    labelDate_->setText(TimeZoneDate::transformDateStringWithString(day->date));
  }
  imageWeatherCode_->setImage(
      platform::Image::named(platform::format("weather_code_day_%d", {WeatherUtility::intGetImageNameWeatherCode(code)})));
  labelWeatherCode_->setText(WeatherUtility::getWeatherStringWithWeatherCode(code));
  const bool celsius = WeatherManagerV2::sharedInstance().isCelsius();
  labelLowTemperature_->setText(std::to_string(day->getLowTemp(celsius)) + "°");
  labelHighTemperature_->setText(std::to_string(day->getHighTemp(celsius)) + "°");
  refreshData();
}

void ForecastWeatherView::refreshData() {
  const bool weekday = vtlUserDefault::sharedInstance().isShowWeekDayWeather();
  labelWeekDay_->setAlpha(weekday ? 1 : 0);
  labelDate_->setAlpha(weekday ? 0 : 1);
  // A Chinese interface has room for both the icon and the text; the others show one of them.
  if (LanguageCheck::isChineseInForeignVersion()) return;
  imageWeatherCode_->setAlpha(weekday ? 1 : 0);
  labelWeatherCode_->setAlpha(weekday ? 0 : 1);
}

void ForecastWeatherView::resetView() {
  platform::View::animate(kForecastFadeSeconds, 0, {}, [this] { refreshData(); }, {});
}

ForecastCell::ForecastCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {
  setBackgroundColor(platform::Color::clearColor());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  configForecastView();
}

Rect ForecastCell::getFrameRightBelowTopLabelLine(double height) {
  return common::isIphone5orTouch5() ? Rect(10, 30, 300, height) : Rect(10, 10, 300, height - 20);
}

void ForecastCell::configForecastView() {
  const Rect panel = getFrameRightBelowTopLabelLine(kForecastPanelHeight);
  forecastView_ = std::make_shared<platform::View>(panel);
  forecastView_->setBackgroundColor(platform::Color::clearColor());
  auto back = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("weatherForecast_back.png"));
  back->setFrame(Rect(panel.origin.x, panel.origin.y - 10, panel.size.width, panel.size.height + 40));
  contentView()->addSubview(back);
  contentView()->addSubview(forecastView_);
}

void ForecastCell::setDataArrayArray(const WeatherDays& days) {
  forecastView_->setHidden(false);
  dataArray_ = days;
  if (!rowsBuilt_) {
    initForecastViewWithArray();
  } else if (!dataArray_.empty()) {
    reloadView();
  }
}

void ForecastCell::resetNilView() { forecastView_->setHidden(true); }

void ForecastCell::initForecastViewWithArray() {
  rowsBuilt_ = true;
  for (int index = 0; index < kRowCount; ++index) {
    std::shared_ptr<ForecastWeatherView> day = getForecastWeatherView(index);
    day->setBackgroundColor(platform::Color::clearColor());
    forecastView_->addSubview(day);
  }
}

std::shared_ptr<ForecastWeatherView> ForecastCell::getForecastWeatherView(int index) {
  double y = kRowHeight * index;
  if (!common::isIphone5orTouch5()) y -= 10;
  auto day = std::make_shared<ForecastWeatherView>(Rect(0, y, 281, kRowHeight));
  day->setTag(ForecastWeatherView::kTagBase + index);
  if (index < static_cast<int>(dataArray_.size())) day->valueWithWeatherInfo(dataArray_[index], index);
  return day;
}

std::shared_ptr<ForecastWeatherView> ForecastCell::row(int index) const {
  return std::dynamic_pointer_cast<ForecastWeatherView>(forecastView_->viewWithTag(ForecastWeatherView::kTagBase + index));
}

void ForecastCell::reloadView() {
  const int shown = WeatherUtility::getForecastRowsDisplayCount(dataArray_);
  for (int index = 0; index < kRowCount; ++index) {
    std::shared_ptr<ForecastWeatherView> day = row(index);
    if (!day) continue;
    if (index < shown) {
      day->setAlpha(1);
      day->valueWithWeatherInfo(dataArray_[index], index);
    } else {
      day->setAlpha(0);
    }
  }
}

void ForecastCell::resetView() {
  const int shown = WeatherUtility::getForecastRowsDisplayCount(dataArray_);
  for (int index = 0; index < shown; ++index) {
    if (std::shared_ptr<ForecastWeatherView> day = row(index)) day->resetView();
  }
}
