#include "weather/screens/weather_show_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "weather/core/weather_utility.h"
#include "weather/screens/weather_refresh_table_view.h"
#include "weather/screens/today_weather_cell.h"
#include "weather/facade/weather_sync_adapter.h"

using platform::Rect;

namespace {

constexpr double kWeatherScreenWidth = 320;
constexpr double kWeatherTitleBarHeight = 44;

double weatherScreenHeight() { return platform::Screen::main().bounds().size.height; }

void recordWeatherScreenUse(const char* name) {
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsing(name);
}

std::shared_ptr<platform::ImageView> weatherPicture(const char* name, const Rect& frame) {
  auto picture = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName(name));
  picture->setFrame(frame);
  return picture;
}

}  // namespace

std::shared_ptr<WeatherShowViewController> WeatherShowViewController::create() {
  auto screen = std::make_shared<WeatherShowViewController>();
  screen->observeNotifications();
  return screen;
}

WeatherShowViewController::WeatherShowViewController() = default;

WeatherShowViewController::~WeatherShowViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (storePage_) storePage_->setDelegate(nullptr);
}

std::shared_ptr<WeatherShowViewController> WeatherShowViewController::weatherScreenBelow(
    const platform::ViewController& controller) {
  std::shared_ptr<platform::NavigationController> navigation = controller.navigationController();
  if (!navigation) return nullptr;
  const auto& stack = navigation->viewControllers();
  for (std::size_t index = 1; index < stack.size(); ++index) {
    if (stack[index].get() == &controller) return std::dynamic_pointer_cast<WeatherShowViewController>(stack[index - 1]);
  }
  return nullptr;
}

void WeatherShowViewController::observeNotifications() {
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
  auto withSelf = [weakSelf](auto act) {
    return [weakSelf, act](const platform::Notification& notification) {
      if (auto self = std::static_pointer_cast<WeatherShowViewController>(weakSelf.lock())) act(*self, notification);
    };
  };
  center.addObserver(this, TodayWeatherCell::kWarningViewWasClickNotification, nullptr,
                     withSelf([](WeatherShowViewController& self, const platform::Notification& n) { self.warningViewWasClick(n); }));
  center.addObserver(this, TodayWeatherCell::kShareWasClickNotification, nullptr,
                     withSelf([](WeatherShowViewController& self, const platform::Notification&) { self.shareWeatherDetails(); }));
  center.addObserver(this, platform::kApplicationDidBecomeActiveNotification, nullptr,
                     withSelf([](WeatherShowViewController&, const platform::Notification&) { weather::WeatherSyncAdapter::sharedInstance().refreshWeather(); }));
  center.addObserver(this, kRemotePushNotification, nullptr,
                     withSelf([](WeatherShowViewController& self, const platform::Notification&) {
                       // A push moves to another page: the screen stops hearing the weather.
                       if (auto navigation = self.navigationController()) navigation->setNavigationBarHidden(false, true);
                       self.leaveEngine();
                     }));
  center.addObserver(this, kTabBarJumpNotification, nullptr,
                     withSelf([](WeatherShowViewController& self, const platform::Notification&) {
                       if (self.fatherIndex_ != 0) return;
                       if (auto navigation = self.navigationController()) navigation->setNavigationBarHidden(false, false);
                     }));
}

void WeatherShowViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  weatherRefreshStatus_ = 1;
  buildTable();
  view()->addSubview(createNavigationBarTitileView());
  joinEngine();
  buildWeatherAppButton();
  buildEmptyView();
  buildLoadingView();
  reloadData();
  recordShownFlags();
  platform::addGestureRecognizer(
      *view(), UtilityHelper::swipLeft(shared_from_this(), "swipeRight",
                                       [this](platform::GestureRecognizer&) { backButtonWasClicked(); }));
}

std::shared_ptr<platform::Button> WeatherShowViewController::titleBarButton(const Rect& frame, const char* image,
                                                                            bool back) {
  auto button = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  button->setImage(UIImage_Skin::imageForName(image), platform::ControlState::kNormal);
  button->addTarget(
      button.get(), back ? "backButtonWasClicked:" : "rightButtonPressed:",
      [this, back](platform::Control&) { back ? backButtonWasClicked() : rightButtonPressed(); },
      platform::ControlEvent::kTouchUpInside);
  return button;
}

std::shared_ptr<platform::View> WeatherShowViewController::createNavigationBarTitileView() {
  // Pages are laid out below the status bar here, so the bar starts at the view's top.
  auto bar = std::make_shared<platform::View>(Rect(0, 0, kWeatherScreenWidth, kWeatherTitleBarHeight));
  bar->addSubview(weatherPicture("weather_show_navigationBarBack.png", bar->bounds()));
  bar->addSubview(titleBarButton(Rect(10, 8, 44, 30), "navbar_back_btn.png", true));
  bar->addSubview(titleBarButton(Rect(270, 8, 44, 30), "weather_set_rightbar.png", false));
  titleLabel_ = std::make_shared<platform::Label>(Rect(60, 0, 200, kWeatherTitleBarHeight));
  titleLabel_->setFont(platform::Font::boldSystemFont(20));
  titleLabel_->setTextColor(platform::Color::whiteColor());
  titleLabel_->setBackgroundColor(platform::Color::clearColor());
  titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  bar->addSubview(titleLabel_);
  return bar;
}

std::shared_ptr<platform::View> WeatherShowViewController::createNavigationBarTitileViewEmpty() {
  auto bar = std::make_shared<platform::View>(Rect(0, 0, kWeatherScreenWidth, kWeatherTitleBarHeight));
  bar->addSubview(weatherPicture("navigationviewbackground.png", bar->bounds()));
  bar->addSubview(titleBarButton(Rect(10, 5, 34, 30), "navbar_back_btn.png", true));
  bar->addSubview(titleBarButton(Rect(270, 5, 30, 30), "weather_set_rightbar.png", false));
  return bar;
}

void WeatherShowViewController::buildTable() {
  const double top = kWeatherTitleBarHeight;
  const Rect frame(0, top, kWeatherScreenWidth, view()->bounds().size.height - top);
  tableBackground_ = weatherPicture("weatherView_backImage.png", frame);
  view()->addSubview(tableBackground_);
  weatherTableView_ = std::make_shared<WeatherRefreshTableView>(frame);
  weatherTableView_->setBackgroundColor(platform::Color::clearColor());
  view()->addSubview(weatherTableView_);
}

void WeatherShowViewController::buildWeatherAppButton() {
  const double lower = common::isIphone5orTouch5() ? 0 : 25;
  weatherAppButton_ = std::make_shared<platform::Button>(Rect(20, weatherScreenHeight() - 150 + lower, 280, 45),
                                                         platform::ButtonType::Custom);
  weatherAppButton_->setBackgroundImage(UIImage_Skin::imageForName("weatherForecast_updateButton_back.png"),
                                        platform::ControlState::kNormal);
  weatherAppButton_->setTitle(platform::localizedString("weather_forecast_updateWeatherApp"), platform::ControlState::kNormal);
  weatherAppButton_->titleLabel().setFont(platform::Font::systemFont(14));
  weatherAppButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  weatherAppButton_->setTitleColor(platform::Color::grayColor(), platform::ControlState::kHighlighted);
  weatherAppButton_->setImage(UIImage_Skin::imageForName("weather_updateWeatherApp.png"), platform::ControlState::kNormal);
  weatherAppButton_->setImageEdgeInsets({0, -10, 0, 10});
  weatherAppButton_->addTarget(weatherAppButton_.get(), "updateWeatherApp",
                               [this](platform::Control&) { updateWeatherApp(); }, platform::ControlEvent::kTouchUpInside);
  weatherTableView_->addSubview(weatherAppButton_);
}

void WeatherShowViewController::buildEmptyView() {
  const double height = weatherScreenHeight();
  emptyView_ = std::make_shared<platform::View>(Rect(0, 0, kWeatherScreenWidth, height));
  emptyView_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  emptyView_->addSubview(createNavigationBarTitileViewEmpty());
  const double lower = common::isIphone5orTouch5() ? 75 : 0;
  emptyView_->addSubview(weatherPicture("weather_dataEmpty.png", Rect(120, 140 + lower, 80, 80)));
  auto label = std::make_shared<platform::Label>(Rect(80, 220 + lower, 160, 50));
  label->setText(platform::localizedString("weather_data_empty"));
  label->setTextColor(platform::Color::fromRGB255(116, 122, 134));
  label->setBackgroundColor(platform::Color::clearColor());
  label->setFont(platform::Font::systemFont(16));
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setNumberOfLines(0);
  emptyView_->addSubview(label);
  emptyView_->setHidden(true);
  view()->addSubview(emptyView_);
}

void WeatherShowViewController::buildLoadingView() {
  loadingBlueView_ = weatherPicture("weatherView_backImage.png", Rect(0, 115, kWeatherScreenWidth, weatherScreenHeight() - 110));
  loadingBlueView_->addSubview(weatherPicture("weather_dataEmpty.png", Rect(120, 140, 80, 80)));
  loadingBlueView_->setHidden(true);
  view()->addSubview(loadingBlueView_);
}

void WeatherShowViewController::recordShownFlags() {
  if (!weatherArray_.empty()) recordWeatherScreenUse("WeatherDetailController.PM25ButtonShow");
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const bool worse = defaults.boolForKey(kWorseWeatherKey);
  if (!weatherAlertArray_.empty()) {
    recordWeatherScreenUse("WeatherDetailController.BadWeatherButtonShow");
    if (!worse) {
      defaults.setBool(true, kWorseWeatherKey);
      defaults.synchronize();
    }
  } else if (worse) {
    defaults.setBool(false, kWorseWeatherKey);
    defaults.synchronize();
  }
}

void WeatherShowViewController::viewWillAppear(bool animated) {
  weatherTableView_->refreshTableViewData();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  reloadData();
}

void WeatherShowViewController::viewWillDisappear(bool animated) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void WeatherShowViewController::reloadData() {
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  city_ = weather::WeatherSyncAdapter::sharedInstance().getTargetCityInfo();
  weatherArray_.clear();
  weatherAlertArray_.clear();
  if (city_ && city_->cityCode) {
    weatherArray_ = engine.getWeatherInfoForCity(*city_->cityCode).value_or(WeatherDays{});
    weatherAlertArray_ = engine.getEffectiveWeatherAlertInfos(*city_->cityCode);
  }
  if (!weatherArray_.empty()) {
    weatherRefreshStatus_ = 1;
  } else {
    weatherRefreshStatus_ = engine.isRequestingWeather() || engine.isLocating() ? 0 : 1;
  }
  // A screen that has not shown (the night screen's, under its city search or settings) has no
  // views yet: it keeps what it read, and its view's load shows it.
  if (!isViewLoaded()) return;
  const std::string name = city_ ? city_->getDisplayName().value_or("") : "";
  titleLabel_->setText(name);
  showState();
  if (city_ && city_->cityCode) weatherTableView_->setCity(city_);
  if (!weatherArray_.empty()) weatherTableView_->setWeather(weatherArray_);
  // The alerts are handed over even when there are none: a city without alerts must not keep
  // showing the strip of the city shown before it.
  weatherTableView_->setWeatherAlert(weatherAlertArray_);
  titleLabel_->setText(name);
  weatherTableView_->reloadData();
}

void WeatherShowViewController::showState() {
  if (weatherRefreshStatus_ == 0) {
    weatherTableView_->autoRefreshAmination();
    loadingBlueView_->setHidden(false);
    emptyView_->setHidden(true);
    return;
  }
  const bool hasDays = !weatherArray_.empty();
  weatherTableView_->setHidden(!hasDays);
  tableBackground_->setHidden(!hasDays);
  loadingBlueView_->setHidden(true);
  emptyView_->setHidden(hasDays);
  if (!hasDays) recordWeatherScreenUse("WeatherDetailController.weatherDataEmpty");
}

void WeatherShowViewController::joinEngine() {
  WeatherManagerV2::sharedInstance().addToDelegates(std::static_pointer_cast<WeatherShowViewController>(shared_from_this()));
}

void WeatherShowViewController::leaveEngine() { WeatherManagerV2::sharedInstance().removeFromDelegates(this); }

void WeatherShowViewController::doneLoadingTableViewData() { weatherTableView_->doneLoadingTableViewData(); }

void WeatherShowViewController::weatherInfoRefreshed(WeatherManagerV2&) {
  doneLoadingTableViewData();
  reloadData();
}

void WeatherShowViewController::weatherManagerError(WeatherManagerV2&, int error) {
  doneLoadingTableViewData();
  reloadData();
  WeatherUtility::weatherManagerError(error);
}

void WeatherShowViewController::weatherAlertRequestSucceed(WeatherManagerV2& engine, int tag) {
  if (tag == engine.requestWeatherTag()) reloadData();
}
