#pragma once
// The second row of the weather screen: a panel of up to four forecast days, today first. Each day
// is a ForecastWeatherView row 42 points high: the day's name or date, its icon or weather text,
// and its high and low. The weekday preference decides which of them show; a tap on the row
// switches every day row with a short fade.

#include <memory>

#include "platform/ui/table_view_cell.h"
#include "weather/core/weather_records.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class ForecastWeatherView : public platform::View {
 public:
  static constexpr int kTagBase = 200;

  explicit ForecastWeatherView(const platform::Rect& frame);

  void valueWithWeatherInfo(const std::shared_ptr<WeatherInfo>& day, int index);
  // The opacities of the day name, date, icon and weather text from the weekday preference.
  void refreshData();
  // refreshData in a 0.3 s fade.
  void resetView();

  platform::Label& labelHighTemperature() const { return *labelHighTemperature_; }
  platform::Label& labelLowTemperature() const { return *labelLowTemperature_; }
  platform::Label& labelWeatherCode() const { return *labelWeatherCode_; }
  platform::Label& labelWeekDay() const { return *labelWeekDay_; }
  platform::Label& labelDate() const { return *labelDate_; }
  platform::ImageView& imageWeatherCode() const { return *imageWeatherCode_; }
  const std::shared_ptr<WeatherInfo>& info() const { return info_; }

 private:
  std::shared_ptr<platform::Label> labelHighTemperature_;
  std::shared_ptr<platform::Label> labelLowTemperature_;
  std::shared_ptr<platform::Label> labelWeatherCode_;
  std::shared_ptr<platform::Label> labelWeekDay_;
  std::shared_ptr<platform::ImageView> imageWeatherCode_;
  std::shared_ptr<WeatherInfo> info_;
  std::shared_ptr<platform::Label> labelDate_;
};

class ForecastCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "ForecastCell";
  static constexpr int kRowCount = 4;
  static constexpr double kRowHeight = 42;

  ForecastCell();

  // The panel's frame for a height on this screen.
  static platform::Rect getFrameRightBelowTopLabelLine(double height);
  // Shows the panel with the days: builds the rows the first time, refills them later.
  void setDataArrayArray(const WeatherDays& days);
  // Hides the panel (no city or no days).
  void resetNilView();
  // Fades every shown row to the weekday preference.
  void resetView();

  const WeatherDays& dataArray() const { return dataArray_; }
  platform::View& forecastView() const { return *forecastView_; }
  // The row of an index 0 to 3, or null before the first filling.
  std::shared_ptr<ForecastWeatherView> row(int index) const;

 private:
  void configForecastView();
  void initForecastViewWithArray();
  std::shared_ptr<ForecastWeatherView> getForecastWeatherView(int index);
  void reloadView();

  WeatherDays dataArray_;
  std::shared_ptr<platform::View> forecastView_;
  bool rowsBuilt_ = false;
};
