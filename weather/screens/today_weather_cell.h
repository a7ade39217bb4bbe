#pragma once
// The first row of the weather screen: today's temperature in large type with the degree sign
// and the unit letter, today's weather text, the share button, the time the server last updated
// the data, and the air-quality and bad-weather strips. Taps are posted on the default
// notification center for the weather screen to act on.
//
// Several names follow the screen's history rather than what they show: `PMLabel` holds the
// weather text, `cityLabel` the temperature and `temperatureLabel` the update-time line.

#include <memory>
#include <optional>

#include "platform/foundation/value.h"
#include "platform/foundation/time_zone.h"
#include "platform/ui/table_view_cell.h"
#include "weather/core/weather_records.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class WarningView;

class TodayWeatherCell : public platform::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "TodayWeatherCell";
  static constexpr const char* kWarningViewWasClickNotification = "def_noti_warningViewWasClick";
  static constexpr const char* kShareWasClickNotification = "def_noti_weatherDetailsShareWasClick";

  TodayWeatherCell();

  // Fills the temperature, the unit, the weather text and the air-quality strip from the first
  // day; an empty list empties the row.
  void valueCellWithArray(const WeatherDays& days);
  // Shows the first alert's strip (simplified Chinese only), or hides it.
  void valueCellWithAlertArray(const WeatherAlerts& alerts);
  void updateTemperatureLabel(const WeatherInfo& today, const std::optional<platform::TimeZone>& zone,
                              const std::optional<platform::Date>& refreshDate);
  void resetCell();
  static bool isShowAlertInfo();

  // The update-time line in red (222, 59, 59) or in white.
  void resetUpdateTimeLabelWithRedColor(bool red);
  // A pressed look for a view: black at alpha 0.2, and back to clear.
  static void selectAlpha(platform::View& view);
  static void resetAlpha(platform::View& view);

  void showPMDeatilsView();
  void showBadWeatherDeatilsView();
  void shareWeatherDetailsButtonWasClick();

  platform::Label& PMLabel() const { return *PMLabel_; }
  platform::Label& cityLabel() const { return *cityLabel_; }
  platform::Label& temperatureLabel() const { return *temperatureLabel_; }
  platform::Label& labelDu() const { return *labelDu_; }
  platform::Label& unitLabel() const { return *unitLabel_; }
  platform::View& textsView() const { return *contentView_; }
  platform::Button& shareButton() const { return *shareButton_; }
  WarningView& warningView() const { return *warningView_; }
  WarningView& heavyWeatherWarningView() const { return *heavyWeatherWarningView_; }

 private:
  void buildTexts();
  void buildStrips();
  void fillAirQuality(int figure);
  void lowerTexts();

  std::shared_ptr<platform::View> cellContentView_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::Label> PMLabel_;
  std::shared_ptr<platform::Label> cityLabel_;
  std::shared_ptr<platform::Label> temperatureLabel_;
  std::shared_ptr<platform::Label> labelDu_;
  std::shared_ptr<platform::Label> unitLabel_;
  std::shared_ptr<platform::Button> shareButton_;
  std::shared_ptr<WarningView> warningView_;
  std::shared_ptr<WarningView> heavyWeatherWarningView_;
};
