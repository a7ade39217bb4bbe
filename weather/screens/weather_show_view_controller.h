#pragma once
// The full weather screen of the target city: its own title bar with the city name, back and
// settings buttons; the pull-to-refresh table with today's row and the forecast panel; a loading
// picture while a first forecast is on its way; an empty page when there is nothing to show; the
// button that opens the maker's weather app (or its store page, or its download link); and the
// share of today's weather with a picture of the screen.
//
// `fatherIndex` says how it was opened: 0 pushed on the home tab's stack, 1 presented by the
// night screen in a navigation controller of its own, which hears `userCancelInWeatherShowView`
// when it closes. The screen is on the weather engine's delegate list from its view's loading
// until back, a push notification or a settings close with weather off; the list holds it weakly,
// so a screen gone another way simply stops hearing.
//
// Main thread only. Make it with create().

#include <memory>
#include <optional>

#include "platform/services/store_product_page.h"
#include "platform/ui/view_controller.h"
#include "weather/core/weather_records.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/screens/weather_search_city_view_controller.h"
#include "weather/screens/weather_setting_delegate.h"

namespace platform {
class ImageView;
class Label;
class Button;
struct Notification;
}  // namespace platform

class WeatherRefreshTableView;
struct CvnShareData;

class WeatherShowViewControllerDelegate {
 public:
  virtual ~WeatherShowViewControllerDelegate() = default;
  virtual void userCancelInWeatherShowView() = 0;
};

class WeatherShowViewController : public platform::ViewController,
                                  public WeatherManagerV2Delegate,
                                  public WeatherSearchCityViewControllerDelegate,
                                  public WeatherSettingViewControllerDelegate,
                                  public platform::StoreProductPageDelegate {
 public:
  static constexpr const char* kWorseWeatherKey = "LocationCityIsWorseWeather";
  static constexpr const char* kRemotePushNotification = "notificationDidReceiveRemotePush";
  static constexpr const char* kTabBarJumpNotification = "onTabBarControllerWillJumpToViewController.notification";
  // The weather-app button acts again this long after a use.
  static constexpr double kStoreButtonPause = 1.5;
  // The weather app's own address, answered when it is installed.
  static constexpr const char* kWeatherAppUrl = "vantrel-nimbrel://from?scheme=vantrel-corvane";
  // The information file's key for the weather app's store id.
  static constexpr const char* kWeatherAppStoreIdKey = "weatherappid";

  static std::shared_ptr<WeatherShowViewController> create();
  WeatherShowViewController();
  ~WeatherShowViewController() override;

  // The weather screen directly below a controller on its navigation stack, or null.
  static std::shared_ptr<WeatherShowViewController> weatherScreenBelow(const platform::ViewController& controller);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Rereads the target city, its days and alerts, and shows the table, the loading picture or the
  // empty page; before the view is loaded it only rereads, and the view's load shows them.
  void reloadData();
  // Ends the table's loading state; the engine's answers (refreshed data or an error) do it.
  void doneLoadingTableViewData();

  void backButtonWasClicked();
  void rightButtonPressed();
  void updateWeatherApp();
  void shareWeatherDetails();
  // What the share of the weather details carries; null without a day's weather or a city.
  std::shared_ptr<CvnShareData> detailsShareData();
  void warningViewWasClick(const platform::Notification& notification);

  // --- Weather engine -------------------------------------------------------------------------
  void weatherInfoRefreshed(WeatherManagerV2&) override;
  void weatherManagerError(WeatherManagerV2&, int error) override;
  void weatherAlertRequestSucceed(WeatherManagerV2&, int tag) override;

  // --- City search and weather settings on top -----------------------------------------------
  void userCancelWeatherSearch() override;
  void userSelectedCityInfo() override;
  void userCancelInWeatherSetting() override;
  void userChangeWeatherConfig() override;

  // --- Store page ------------------------------------------------------------------------------
  void productPageDidFinish(platform::StoreProductPage& page) override;

  int fatherIndex() const { return fatherIndex_; }
  void setFatherIndex(int index) { fatherIndex_ = index; }
  std::shared_ptr<WeatherShowViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WeatherShowViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::shared_ptr<CityInfo>& city() const { return city_; }
  const WeatherDays& weatherArray() const { return weatherArray_; }
  const WeatherAlerts& weatherAlertArray() const { return weatherAlertArray_; }
  int weatherRefreshStatus() const { return weatherRefreshStatus_; }
  WeatherRefreshTableView& weatherTableView() const { return *weatherTableView_; }
  platform::View& emptyView() const { return *emptyView_; }
  platform::View& loadingBlueView() const { return *loadingBlueView_; }
  platform::Label& titleLabel() const { return *titleLabel_; }
  platform::Button& weatherAppButton() const { return *weatherAppButton_; }
  bool canShowStore() const { return bCanShowStore_; }

 private:
  std::shared_ptr<platform::View> createNavigationBarTitileView();
  std::shared_ptr<platform::View> createNavigationBarTitileViewEmpty();
  std::shared_ptr<platform::Button> titleBarButton(const platform::Rect& frame, const char* image, bool back);
  void buildTable();
  void buildWeatherAppButton();
  void buildEmptyView();
  void buildLoadingView();
  void recordShownFlags();
  void showState();
  void observeNotifications();
  void joinEngine();
  void leaveEngine();
  // Back to the opener: pops to the root (pushed) or dismisses and tells the delegate (presented).
  void closeToOpener(bool popToRoot, bool leave);
  void openWeatherAppStore();
  std::shared_ptr<platform::Image> screenPicture();
  std::shared_ptr<platform::Image> shareThumbnail(const WeatherInfo& today);

  std::shared_ptr<WeatherRefreshTableView> weatherTableView_;
  bool bCanShowStore_ = true;
  int fatherIndex_ = 0;
  std::shared_ptr<CityInfo> city_;
  WeatherDays weatherArray_;
  WeatherAlerts weatherAlertArray_;
  std::shared_ptr<platform::View> emptyView_;
  std::weak_ptr<WeatherShowViewControllerDelegate> delegate_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::View> loadingBlueView_;
  std::shared_ptr<platform::View> tableBackground_;
  std::shared_ptr<platform::Button> weatherAppButton_;
  std::shared_ptr<platform::StoreProductPage> storePage_;
  int weatherRefreshStatus_ = 1;
};
