/*
 * Shows today and the coming days from the city, days and alerts last set on the table, and runs
 * its pull-to-refresh cycle. The setters just store; the cells are filled when the table asks its
 * data source, Rows, for them. Scrolls and releases go through Rows to the header, whose trigger
 * comes back through Rows and leads to reloadTableViewDataSource. That marks the table as loading
 * and asks the weather facade for a refresh. The mark stays until doneLoadingTableViewData is
 * called from outside, and further reloads are ignored until then.
 */
#include "weather/screens/weather_refresh_table_view.h"

#include "common/helpers/common.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "weather/core/weather_utility.h"
#include "weather/screens/forecast_cell.h"
#include "weather/screens/today_weather_cell.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/vtl_user_default.h"

using platform::Rect;

namespace {

// Pulled this far the loading header shows whole, as after a finger's pull.
constexpr double kWeatherAutoPullOffset = -70;

// Strictly more than 480: a 480-point screen gives false, a 568-point one true.
bool weatherTableOnTallScreen() { return platform::Screen::main().bounds().size.height > 480; }

}  // namespace

RefreshTableView::RefreshTableView(const Rect& frame) : platform::TableView(frame, platform::TableViewStyle::Plain) {
  const double height = frame.size.height;
  // The header is as large as the table and ends where the content begins, out of sight until the
  // content is pulled down. A table 400 high gets a header from y = -400 to 0.
  refreshHeaderView_ = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -height, frame.size.width, height), "whiteArrow.png");
  refreshHeaderView_->lastUpdatedLabel()->setTextColor(platform::Color::whiteColor());
  refreshHeaderView_->lastUpdatedLabel()->setShadowColor(platform::Color::clearColor());
  refreshHeaderView_->statusLabel()->setTextColor(platform::Color::whiteColor());
  refreshHeaderView_->statusLabel()->setShadowColor(platform::Color::clearColor());
  refreshHeaderView_->setBackgroundColor(platform::Color::fromRGB255(0, 0, 0, 0.1));
  addSubview(refreshHeaderView_);
}

RefreshTableView::~RefreshTableView() = default;

// The table's data source, delegate and header delegate, kept apart from the view so that the
// table can hand out weak references to it.
class WeatherRefreshTableView::Rows final : public platform::TableViewDataSource,
                                            public platform::TableViewDelegate,
                                            public PleoRefreshTableHeaderDelegate {
 public:
  explicit Rows(WeatherRefreshTableView& table) : table_(table) {}

  // Two rows even without a city or days; the cells are then given empty data or reset.
  int numberOfRowsInSection(platform::TableView&, int) override { return 2; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
    return path.row == kTodayRow ? table_.todayCell() : table_.forecastCell();
  }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
    return table_.rowHeight(path.row);
  }
  void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override {
    table.deselectRowAtIndexPath(path, true);
    if (path.row == kForecastRow) table_.toggleForecastForm();
  }
  void scrollViewDidScroll(platform::ScrollView& scrollView) override {
    table_.refreshHeaderView().pleoRefreshScrollViewDidScroll(scrollView);
  }
  void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) override {
    table_.refreshHeaderView().pleoRefreshScrollViewDidEndDragging(scrollView);
  }

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override {
    // The reload runs from a posted call, by which time the table may be gone. The weak reference
    // keeps the wait from prolonging its life, and a failed lock drops the reload.
    std::weak_ptr<platform::View> weakTable = table_.weak_from_this();
    platform::performAfterDelay(weakTable, "reloadTableViewDataSource", {}, 0, [weakTable] {
      if (auto table = std::static_pointer_cast<WeatherRefreshTableView>(weakTable.lock())) table->reloadTableViewDataSource();
    });
  }
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return table_.loading(); }
  std::optional<bool> pleoRefreshTableHeaderDataSourceAutoHideWhenLoading(PleoRefreshTableHeaderView&) override {
    return false;
  }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override {
    // Without a city or a refresh date the current time stands in. The constructor asks before a
    // city can be set, so a new table starts with the time it was made.
    if (table_.city_ && table_.city_->refreshDate) return table_.city_->refreshDate;
    return platform::Date::fromSince1970(platform::Clock::current().now());
  }

 private:
  // A plain reference, since the table owns its Rows through rows_; a shared pointer back would
  // keep both alive for good.
  WeatherRefreshTableView& table_;
};

WeatherRefreshTableView::WeatherRefreshTableView(const Rect& frame) : RefreshTableView(frame) {
  rows_ = std::make_shared<Rows>(*this);
  refreshHeaderView().setDelegate(rows_);
  // The date comes from the delegate: asked before, the line stays blank until a load ends.
  refreshHeaderView().refreshLastUpdatedDate();
  setDataSource(rows_);
  setDelegate(rows_);
  setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  setSeparatorColor(platform::Color::clearColor());
}

WeatherRefreshTableView::~WeatherRefreshTableView() = default;

// Today's row is 160 high on a tall screen and 150 otherwise. The forecast row is measured with
// the constants 4 and 0, so its height does not follow the size of weather_.
double WeatherRefreshTableView::rowHeight(int row) const {
  if (row == kTodayRow) return weatherTableOnTallScreen() ? 160 : 150;
  return WeatherUtility::forecastHeightWithWeatherArrayCount(4, 0);
}

std::shared_ptr<platform::TableViewCell> WeatherRefreshTableView::todayCell() {
  auto cell = std::dynamic_pointer_cast<TodayWeatherCell>(dequeueReusableCellWithIdentifier(TodayWeatherCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<TodayWeatherCell>();
  cell->valueCellWithArray(weather_);
  cell->valueCellWithAlertArray(weatherAlert_);
  // The update time needs a city, a first day that is not null and at least two days: a list of
  // one day leaves the label blank.
  if (weather_.size() >= 2 && weather_.front() && city_) {
    cell->updateTemperatureLabel(*weather_.front(), city_->timeZone, city_->refreshDate);
  } else {
    // A row used before must not keep the update time of other days.
    cell->temperatureLabel().setText("");
  }
  return cell;
}

std::shared_ptr<platform::TableViewCell> WeatherRefreshTableView::forecastCell() {
  auto cell = std::dynamic_pointer_cast<ForecastCell>(dequeueReusableCellWithIdentifier(ForecastCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ForecastCell>();
  // A reused cell may still hold another city's days, so without a city code or days it is reset
  // rather than left as it is.
  if (city_ && city_->cityCode && !weather_.empty()) {
    cell->setDataArrayArray(weather_);
  } else {
    cell->resetNilView();
  }
  return cell;
}

// The choice is stored in the preferences, so it is flipped even when no forecast cell comes back
// for section 0, row 1; the reset is then skipped.
void WeatherRefreshTableView::toggleForecastForm() {
  vtlUserDefault& preferences = vtlUserDefault::sharedInstance();
  preferences.setShowWeekDayWeather(!preferences.isShowWeekDayWeather());
  if (auto cell = std::dynamic_pointer_cast<ForecastCell>(cellForRowAtIndexPath({0, kForecastRow}))) cell->resetView();
}

void WeatherRefreshTableView::refreshTableViewData() { weather::WeatherSyncAdapter::sharedInstance().refreshWeather(); }

void WeatherRefreshTableView::reloadTableViewDataSource() {
  if (loading()) return;
  // Marked before the refresh is asked for: the engine may answer at once, and
  // doneLoadingTableViewData would find nothing to end, leaving the table loading afterwards.
  setLoading(true);
  // refreshWeather fetches only when the data is missing or older than 14400 s. Data 600 s old
  // would bring no fetch, so the last refresh time is cleared first.
  weather::WeatherSyncAdapter::sharedInstance().clearLastRefreshTime();
  refreshTableViewData();
}

// Does nothing unless a load is under way, so a refresh started elsewhere can end here harmlessly.
// The date is read from city_, so a new city or refresh date has to be set before this call.
// loading() still answers true during both header calls.
void WeatherRefreshTableView::doneLoadingTableViewData() {
  if (!loading()) return;
  refreshHeaderView().pleoRefreshScrollViewDataSourceDidFinishedLoading(*this);
  refreshHeaderView().refreshLastUpdatedDate();
  setLoading(false);
}

void WeatherRefreshTableView::autoRefreshAmination() {
  // The offset is set first, so that the header finds the table already pulled to -70 when the
  // release is reported. The load itself starts by way of the header's trigger, as after a real
  // pull.
  setContentOffset({0, kWeatherAutoPullOffset});
  refreshHeaderView().pleoRefreshScrollViewDidEndDragging(*this);
}

void WeatherRefreshTableView::animateResizingHeight() {
  beginUpdates();
  endUpdates();
}

// Just the first day counts: a figure on a later day does not make this true, and an empty list or
// a null first day gives false.
bool WeatherRefreshTableView::isShowPMWithTableView() const {
  return !weather_.empty() && weather_.front() && weather_.front()->pollutionDegree != WeatherUtility::kMissingValue;
}
