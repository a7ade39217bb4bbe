// The weather screen's buttons, strips, share and closings.

#include <string>

#include "common/helpers/common.h"
#include "messages/share/cvn_share.h"
#include "net/config/commom_url.h"
#include "net/stats/report_manager.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_page_directory.h"
#include "weather/core/weather_utility.h"
#include "weather/screens/weather_refresh_table_view.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/screens/weather_share_pictures.h"
#include "weather/screens/weather_show_view_controller.h"

using platform::Rect;

namespace {

// The share panel of the weather screen shows the picture among the targets.
constexpr int kWeatherSharePanelType = CvnShare::kPlainGridPanel;
constexpr double kWeatherThumbnailSide = 90;

void recordWeatherAction(const char* name) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

std::shared_ptr<platform::ViewController> makeWeatherPage(const char* className) {
  return KPageDirectory::shared().makePage(className);
}

std::string lastUserInfoValue(const platform::Notification& notification) {
  if (notification.userInfo.empty()) return {};
  const platform::Value& value = notification.userInfo.rbegin()->second;
  return value.isText() ? value.stringValue() : std::string();
}

}  // namespace

void WeatherShowViewController::backButtonWasClicked() {
  leaveEngine();
  if (fatherIndex_ == 0) {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return;
  }
  std::weak_ptr<WeatherShowViewControllerDelegate> opener = delegate_;
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  dismissViewController(true);
  if (auto told = opener.lock()) told->userCancelInWeatherShowView();
  if (navigation) navigation->setNavigationBarHidden(true, false);
}

void WeatherShowViewController::closeToOpener(bool popToRoot, bool leave) {
  if (leave) leaveEngine();
  if (fatherIndex_ == 0) {
    if (auto navigation = navigationController(); navigation && popToRoot) navigation->popToRootViewControllerAnimated(true);
    return;
  }
  std::weak_ptr<WeatherShowViewControllerDelegate> opener = delegate_;
  dismissViewController(true);
  if (auto told = opener.lock()) told->userCancelInWeatherShowView();
}

void WeatherShowViewController::rightButtonPressed() {
  std::shared_ptr<platform::ViewController> settings = makeWeatherPage("WeatherSettingViewController");
  auto navigation = navigationController();
  if (!settings || !navigation) return;
  settings->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(settings, true);
}

void WeatherShowViewController::userCancelWeatherSearch() { closeToOpener(true, false); }

void WeatherShowViewController::userSelectedCityInfo() {
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  engine.setLocationEnabled(false);
  reloadData();
  if (!engine.isEnabled()) engine.setEnabled(true);
  engine.clearLastRefreshTimeAndWeatherInfoCache();
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
  TotalScreen::sharedInstance().refreshWeather();
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void WeatherShowViewController::userCancelInWeatherSetting() {
  if (WeatherManagerV2::sharedInstance().isEnabled()) return;
  closeToOpener(true, true);
}

void WeatherShowViewController::userChangeWeatherConfig() {
  if (WeatherManagerV2::sharedInstance().isEnabled()) {
    // The table's refresh when due, asked of the facade: a screen that has not shown has no table.
    weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
    return;
  }
  // Weather is off: the screens on top close, and a pushed weather screen with them.
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

void WeatherShowViewController::warningViewWasClick(const platform::Notification& notification) {
  const std::string action = lastUserInfoValue(notification);
  const char* page = nullptr;
  if (action == "showPM") {
    recordWeatherAction("WeatherDetailController.PM25ButtonClick");
    page = "PMWarningViewController";
  } else if (action == "showBadWeather") {
    recordWeatherAction("WeatherDetailController.BadWeatherButtonClick");
    page = "BadWeatherViewController";
  }
  if (!page) return;
  std::shared_ptr<platform::ViewController> warning = makeWeatherPage(page);
  auto navigation = navigationController();
  if (!warning || !navigation) return;
  warning->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(warning, true);
}

void WeatherShowViewController::updateWeatherApp() {
  if (!bCanShowStore_) return;
  bCanShowStore_ = false;
  recordWeatherAction("WeatherDetailController.WeatherAppClickTime");
  if (platform::UrlOpener::shared().canOpenURL(kWeatherAppUrl)) {
    platform::UrlOpener::shared().openURL(kWeatherAppUrl);
  } else {
    openWeatherAppStore();
  }
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  platform::performAfterDelay(weakSelf, "setCanShowStoreAvailable", {}, kStoreButtonPause, [weakSelf] {
    if (auto self = std::static_pointer_cast<WeatherShowViewController>(weakSelf.lock())) self->bCanShowStore_ = true;
  });
}

void WeatherShowViewController::openWeatherAppStore() {
  // The store id is the maker's value in the information file; without it the download link is
  // the way to the app.
  const platform::Value storeId = CvnApp::currentApp().infoValue(kWeatherAppStoreIdKey);
  if (!storeId.isNil()) {
    storePage_ = platform::StoreProductPage::create();
    storePage_->setDelegate(this);
    storePage_->present(this, true);
    storePage_->loadProduct(storeId.isText() ? storeId.stringValue() : std::to_string(storeId.intValue()),
                            [](bool, const std::string&) {});
    return;
  }
  const std::string link = CommomURL::sharedMyURL().get_AppModuleItem_Weather_DownloadUrl();
  platform::UrlOpener::shared().openURL(kReportManager::buildReportUrl(link, false));
}

void WeatherShowViewController::productPageDidFinish(platform::StoreProductPage& page) {
  page.setDelegate(nullptr);
  page.dismiss(true);
  if (&page == storePage_.get()) storePage_.reset();
}

// The navigation view as it shows; pages are laid out below the status bar here, so nothing of
// the status bar needs cutting away.
std::shared_ptr<platform::Image> WeatherShowViewController::screenPicture() {
  std::shared_ptr<platform::View> shown = navigationController() ? navigationController()->view() : view();
  return platform::renderView(*shown);
}

std::shared_ptr<platform::Image> WeatherShowViewController::shareThumbnail(const WeatherInfo& today) {
  auto thumb = std::make_shared<platform::View>(Rect(0, 0, kWeatherThumbnailSide, kWeatherThumbnailSide));
  thumb->setBackgroundColor(platform::Color::fromRGB255(87, 127, 188));
  auto text = std::make_shared<platform::Label>(Rect(0, 10, 90, 20));
  text->setFont(platform::Font::systemFont(18));
  text->setText(WeatherUtility::getWeatherStringWithWeatherCode(today.weatherCode));
  auto temperature = std::make_shared<platform::Label>(Rect(0, 20, 90, 80));
  temperature->setFont(platform::Font::named("Roboto-Thin", 40));
  temperature->setText(std::to_string(today.getCurTemp(WeatherManagerV2::sharedInstance().isCelsius())) + "°");
  for (const auto& label : {text, temperature}) {
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    thumb->addSubview(label);
  }
  return platform::renderView(*thumb);
}

std::shared_ptr<CvnShareData> WeatherShowViewController::detailsShareData() {
  if (weatherArray_.empty() || !weatherArray_.front() || !city_) return nullptr;
  const WeatherInfo& today = *weatherArray_.front();
  // With a single day there is no tomorrow: the day form of the text does not read it, and the
  // evening form reads today again rather than a day that is not there.
  const WeatherInfo& tomorrow = weatherArray_.size() > 1 && weatherArray_[1] ? *weatherArray_[1] : today;
  const WeatherAlertInfo* alert = weatherAlertArray_.empty() ? nullptr : weatherAlertArray_.front().get();
  const std::string link = weatherAppStoreWebLink();
  auto data = CvnShareData::dataWithTitle(WeatherUtility::getWeatherDeatilShareTitle(today, city_->getDisplayName().value_or("")),
                                          WeatherUtility::getWeatherDeatilShareContent(today, tomorrow, alert, *city_) + link,
                                          link);
  data->image = screenPicture();
  data->siteName = platform::localizedString("qqspace_site_name");
  data->siteFromUrl = platform::localizedString("qqspace_site_from_url");
  data->thumbImage = shareThumbnail(today);
  return data;
}

void WeatherShowViewController::shareWeatherDetails() {
  std::shared_ptr<CvnShareData> data = detailsShareData();
  if (!data) return;
  CvnShare::exShowWithDataPanelType(std::move(data), shared_from_this(), [](const CvnShareResult&) {
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
  }, kWeatherSharePanelType);
}
