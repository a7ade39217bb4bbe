#pragma once
// The night screen's weather widget: a 260 × 36 window showing one line at a time, the weather
// line (icon, city, temperature range, air quality) or, while an alert is in force, the alert line
// (alert icon, city, alert title), sliding from one to the other at each ticker step the night
// screen makes. It keeps no weather of its own: each refresh reads the engine and the weather facade.
//
// Main thread only. The night screen makes it through its weather port (WeatherNightPort).

#include <memory>
#include <string>
#include <string_view>

#include "plans/night/night_weather_port.h"

class CityInfo;
class WeatherAlertInfo;

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class WeatherView final : public NightScreenWeatherLine {
 public:
  static constexpr double kRowWidth = 260;
  static constexpr double kRowHeight = 36;
  static constexpr double kTickerSlide = 0.5;

  explicit WeatherView(const platform::Rect& frame);

  void refreshImageAndColor() override;
  void checkColor() override;
  // One ticker step; NO, moving nothing, while no alert row is shown.
  bool showWeatherAnimation() override;

  // Width from the text shown, weather row on top.
  void resetFrame();
  void showWeatherInfoDetails();
  // Fills and shows the alert row when the target city has a usable alert.
  bool refreshAlertImageAndTitile();
  // YES when the city name or the temperature text is missing or empty.
  bool showUpErrorTips() const;
  std::string NotFoundText() const;

  static int intGetImageNameWeatherCode(std::string_view weatherCode);
  static std::string strGetImageNameWeatherCode(std::string_view weatherCode);
  static std::string strGetAlertIcon(const WeatherAlertInfo& alert);
  static std::string strGetAlertTitile(const WeatherAlertInfo& alert, const CityInfo& city);
  static std::string strGetAlertIconBack(const WeatherAlertInfo& alert);
  static std::string strGetImageNameFromChart(std::string_view character);

  const std::string& strIconName() const { return strIconName_; }
  const std::string& strAlertIconName() const { return strAlertIconName_; }
  platform::ImageView& imgWeatherIcon() const { return *imgWeatherIcon_; }
  platform::Label& labelNumber() const { return *labelNumber_; }
  platform::Label& labelTip() const { return *labelTip_; }
  platform::View& weatherRow() const { return *weatherRow_; }
  platform::View& warningView() const { return *warningView_; }
  platform::Label& warningDetail() const { return *warningDetail_; }
  platform::ImageView& warningIcon() const { return *warningIcon_; }

 private:
  std::shared_ptr<platform::Label> makeLineLabel();

  std::shared_ptr<platform::View> weatherRow_;
  std::shared_ptr<platform::ImageView> imgWeatherIcon_;
  std::shared_ptr<platform::Label> labelNumber_;
  std::shared_ptr<platform::Label> labelTip_;
  std::shared_ptr<platform::View> warningView_;
  std::shared_ptr<platform::ImageView> warningIcon_;
  std::shared_ptr<platform::Label> warningDetail_;
  std::string strIconName_;
  std::string strAlertIconName_;
  // Counts the refreshes that put the rows back: a ticker step that a refresh cut short leaves the
  // rows where the refresh put them, instead of parking the weather row below the window.
  int rowsReset_ = 0;
};
