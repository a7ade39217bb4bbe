#pragma once
// The weather screen's table: a table with the pull-to-refresh header (RefreshTableView) showing
// two rows, today and the next days (WeatherRefreshTableView), whose rows answer the header and
// show its last-update date as they join it. A pull past the header's trigger, or the automatic
// pull of the loading state, forces a refresh of the weather; the screen ends the loading state
// when the engine answers.

#include <memory>

#include "platform/ui/table_view.h"
#include "weather/core/weather_records.h"

class PleoRefreshTableHeaderView;

class RefreshTableView : public platform::TableView {
 public:
  explicit RefreshTableView(const platform::Rect& frame);
  ~RefreshTableView() override;

  PleoRefreshTableHeaderView& refreshHeaderView() const { return *refreshHeaderView_; }
  bool loading() const { return loading_; }

 protected:
  void setLoading(bool loading) { loading_ = loading; }

 private:
  std::shared_ptr<PleoRefreshTableHeaderView> refreshHeaderView_;
  bool loading_ = false;
};

class WeatherRefreshTableView : public RefreshTableView {
 public:
  static constexpr int kTodayRow = 0;
  static constexpr int kForecastRow = 1;

  explicit WeatherRefreshTableView(const platform::Rect& frame);
  ~WeatherRefreshTableView() override;

  // A refresh when due.
  void refreshTableViewData();
  // When not loading: loading, the last refresh time forgotten and a refresh.
  void reloadTableViewDataSource();
  void doneLoadingTableViewData();
  // Shows the loading header as if pulled.
  void autoRefreshAmination();
  // An empty update pass (begin and end updates with nothing between); a table that has not
  // loaded its rows yet loads them.
  void animateResizingHeight();
  // Whether the first day has an air-quality figure.
  bool isShowPMWithTableView() const;

  const std::shared_ptr<CityInfo>& city() const { return city_; }
  void setCity(std::shared_ptr<CityInfo> city) { city_ = std::move(city); }
  const WeatherDays& weather() const { return weather_; }
  void setWeather(WeatherDays days) { weather_ = std::move(days); }
  const WeatherAlerts& weatherAlert() const { return weatherAlert_; }
  void setWeatherAlert(WeatherAlerts alerts) { weatherAlert_ = std::move(alerts); }

 private:
  class Rows;
  friend class Rows;

  std::shared_ptr<platform::TableViewCell> todayCell();
  std::shared_ptr<platform::TableViewCell> forecastCell();
  double rowHeight(int row) const;
  void toggleForecastForm();

  std::shared_ptr<CityInfo> city_;
  WeatherDays weather_;
  WeatherAlerts weatherAlert_;
  std::shared_ptr<Rows> rows_;
};
