#pragma once
// The city search: opens with the suggested cities and, as the user types, asks the weather server
// for matching cities; a tap stores the city as the user's only city and tells the opener, which
// closes the screen. Results reach it only while it is shown.
//
// Typing waits before acting: 1.0 s after the last letter the search is sent, 1.2 s after the text
// became empty the suggestions come back; each wait restarts with the next keystroke of its kind.
// One search is under way at a time.
//
// Main thread only. Make it with create().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "weather/core/weather_records.h"
#include "weather/facade/weather_sync_adapter.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace platform

class WeatherSearchCityViewControllerDelegate {
 public:
  virtual ~WeatherSearchCityViewControllerDelegate() = default;
  virtual void userCancelWeatherSearch() = 0;
  // The city is already stored.
  virtual void userSelectedCityInfo() = 0;
};

class WeatherSearchCityViewController : public platform::ViewController,
                                        public weather::WeatherSyncAdapterDelegate {
 public:
  static constexpr double kSearchDelay = 1.0;
  static constexpr double kSuggestionsDelay = 1.2;

  static std::shared_ptr<WeatherSearchCityViewController> create();
  WeatherSearchCityViewController();
  ~WeatherSearchCityViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Shows the suggestions.
  void loadData();
  void whenBackButtonPressed();
  void searchBarTextDidChange(const std::string& text);
  void searchCityWithUserInput();
  void selectRow(int row);
  void changeLabelNoticeModel(bool loading);
  void changeLabelNoticeModelNONetwork();

  void weatherManagerCitiesFound(weather::WeatherSyncAdapter&, const std::optional<CityList>& cities) override;
  void weatherManagerError(weather::WeatherSyncAdapter&, int error) override;

  std::shared_ptr<WeatherSearchCityViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WeatherSearchCityViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  int fatherIndex() const { return fatherIndex_; }
  void setFatherIndex(int index) { fatherIndex_ = index; }
  const CityList& arrCityInfo() const { return arrCityInfo_; }
  const std::string& strUserSearch() const { return strUserSearch_; }
  bool getCity() const { return getCity_; }
  platform::Label& labelNotice() const { return *labelNotice_; }
  platform::TableView& tableView() const { return *tableView_; }
  platform::SearchBar& searchBar() const { return *searchBar_; }

 private:
  class Rows;
  class BarEvents;

  void addNoticeLabel();
  void hideKeyboard();
  std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, int row);

  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<platform::SearchBar> searchBar_;
  std::shared_ptr<platform::Button> maskButton_;
  CityList arrCityInfo_;
  std::vector<std::string> arrHint_;
  std::string strUserSearch_;
  bool getCity_ = false;
  std::shared_ptr<platform::Label> labelNotice_;
  std::shared_ptr<platform::ActivityIndicatorView> spinner_;
  std::weak_ptr<WeatherSearchCityViewControllerDelegate> delegate_;
  int fatherIndex_ = 0;
  bool joined_ = false;
  std::shared_ptr<Rows> rows_;
  std::shared_ptr<BarEvents> barEvents_;
};
