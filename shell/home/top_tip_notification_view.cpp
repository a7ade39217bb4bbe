#include "shell/home/top_tip_notification_view.h"

#include "appearance/skin/skin_manager.h"
#include "common/foundation/date_extensions.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/language_check.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/location_manager.h"
#include "platform/device/reachability.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "shell/context/cvn_app.h"
#include "weather/facade/weather_sync_adapter.h"

using platform::Rect;

namespace {

constexpr double kStripRowWidth = 116;
constexpr const char* kStripWorseWeatherKey = "LocationCityIsWorseWeather";

void stripRecord(const char* event, const char* label) {
  CvnApp::currentApp().logEvent(event);
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(event);
  kGATracker::sharedTracker().trackEvent("Operation", "按钮点击", label, 1);
}

// Whether "statePage.pm25Show" was recorded in this process since the weather was last seen off:
// one record for the process, whatever strips a skin change makes.
struct Pm25ShowRecord {
  bool recorded = false;
};

bool& pm25ShowRecorded() { return platform::Singleton<Pm25ShowRecord>::get("home.Pm25ShowRecord").recorded; }

std::shared_ptr<platform::Image> weatherCodeIcon(int number) {
  return platform::Image::named(platform::format("top_tip_weather_code_%d.png", {number}));
}

}  // namespace

TopTipNotificationView::TopTipNotificationView(const Rect& frame) : View(frame) {
  buildAlarmRow();
  buildWeatherRow();
  buildPMRow();
  weather::WeatherSyncAdapter::sharedInstance().addToDelegates(
      std::shared_ptr<weather::WeatherSyncAdapterDelegate>(weatherListening_, this));
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationWillEnterForegroundNotification, nullptr,
      [this](const platform::Notification&) { refresh(); }));
  WeatherManagerV2::sharedInstance().addToDelegates(std::shared_ptr<WeatherManagerV2Delegate>(weatherListening_, this));
}

// Leaves the facade and the engine it joined, without making them again once they were dropped.
TopTipNotificationView::~TopTipNotificationView() {
  if (auto facade = platform::Singleton<weather::WeatherSyncAdapter>::existing()) facade->removeFromDelegates(this);
  if (auto engine = platform::Singleton<WeatherManagerV2>::existing()) engine->removeFromDelegates(this);
}

std::shared_ptr<platform::Button> TopTipNotificationView::getButton(const Rect& frame, const char* imageName) {
  auto button = std::make_shared<platform::Button>(frame, platform::ButtonType::Custom);
  auto background = platform::Image::named("top_tip_bg.png");
  if (background) background = background->stretchable(24, 0);
  button->setBackgroundImage(background, platform::ControlState::kNormal);
  button->setAlpha(0);
  auto icon = std::make_shared<platform::ImageView>(Rect(12, 10, 30, 30));
  icon->setImage(platform::Image::named(imageName));
  icon->setUserInteractionEnabled(false);
  button->addSubview(icon);
  addSubview(button);
  return button;
}

std::shared_ptr<platform::Label> TopTipNotificationView::rowLabel(platform::View& row, double y, double height,
                                                                  bool rounded) {
  auto label = std::make_shared<platform::Label>(Rect(49, y, kStripRowWidth - 53, height));
  label->setFont(rounded ? platform::Font::named("Gotham Rounded", 12) : platform::Font::systemFont(12));
  label->setTextColor(platform::Color::whiteColor());
  label->setBackgroundColor(platform::Color::clearColor());
  label->setAlpha(0);
  label->setUserInteractionEnabled(false);
  row.addSubview(label);
  return label;
}

void TopTipNotificationView::buildAlarmRow() {
  alarmButton_ = getButton(Rect(0, 0, kStripRowWidth, kRowHeight), "top_tip_alarm_icon.png");
  alarmDescLabel_ = rowLabel(*alarmButton_, 11, 14, false);
  alarmTimeLabel_ = rowLabel(*alarmButton_, 28, 16, true);
  alarmButton_->addTarget(this, "pressAlarm", [this](platform::Control&) { pressAlarm(); },
                          platform::ControlEvent::kTouchUpInside);
  alarmDisabledButton_ = std::make_shared<platform::Button>(Rect(bounds().size.width - 40, 12, 28, 28));
  alarmDisabledButton_->setImage(platform::Image::named("top_tip_safe_clock_off.png"), platform::ControlState::kNormal);
  alarmDisabledButton_->setHidden(true);
  alarmDisabledButton_->addTarget(this, "pressAlarm", [this](platform::Control&) { pressAlarm(); },
                                  platform::ControlEvent::kTouchUpInside);
  addSubview(alarmDisabledButton_);
}

void TopTipNotificationView::buildWeatherRow() {
  weatherButton_ = getButton(Rect(0, 50, kStripRowWidth, kRowHeight), "top_tip_weather_1bg.png");
  // Clipped to the pill its background draws, round ends and all, so a face rolling out or in is
  // seen only on the pill.
  weatherButton_->setClipsToBounds(true);
  weatherButton_->layer().setCornerRadius(kRowHeight / 2);
  weatherBgView_ = std::make_shared<platform::View>(Rect(0, 0, kStripRowWidth, kRowHeight));
  warningBgView_ = std::make_shared<platform::View>(Rect(0, kRowHeight, kStripRowWidth, kRowHeight));
  for (const auto& face : {weatherBgView_, warningBgView_}) {
    face->setUserInteractionEnabled(false);
    face->setBackgroundColor(platform::Color::clearColor());
    weatherButton_->addSubview(face);
  }
  warningBgView_->setHidden(true);
  weatherIcon_ = std::make_shared<platform::ImageView>(Rect(12, 10, 30, 30));
  weatherBgView_->addSubview(weatherIcon_);
  weatherLocationLabel_ = rowLabel(*weatherBgView_, 11, 14, false);
  weatherTemperatureLabel_ = rowLabel(*weatherBgView_, 28, 16, true);
  weatherNotFoundLabel_ = rowLabel(*weatherBgView_, 17, 15, false);
  warningIcon_ = std::make_shared<platform::ImageView>(Rect(12, 10, 30, 30));
  warningBgView_->addSubview(warningIcon_);
  colorWarning_ = rowLabel(*warningBgView_, 11, 14, false);
  warningDetail_ = rowLabel(*warningBgView_, 28, 16, true);
  weatherButton_->addTarget(this, "pressWeather", [this](platform::Control&) { pressWeather(); },
                            platform::ControlEvent::kTouchUpInside);
  weatherDisabledButton_ = std::make_shared<platform::Button>(Rect(bounds().size.width - 40, 58, 28, 28));
  weatherDisabledButton_->setImage(platform::Image::named("top_tip_weather_code_off.png"), platform::ControlState::kNormal);
  weatherDisabledButton_->setHidden(true);
  weatherDisabledButton_->addTarget(this, "pressWeather", [this](platform::Control&) { pressWeather(); },
                                    platform::ControlEvent::kTouchUpInside);
  addSubview(weatherDisabledButton_);
}

void TopTipNotificationView::buildPMRow() {
  PMButton_ = getButton(Rect(0, 100, kStripRowWidth, kRowHeight), "top_tip_PM_icon.png");
  PMDescLabel_ = rowLabel(*PMButton_, 11, 14, false);
  PMValueLabel_ = rowLabel(*PMButton_, 28, 16, true);
  PMButton_->addTarget(this, "pressPM", [this](platform::Control&) { pressPM(); }, platform::ControlEvent::kTouchUpInside);
}

void TopTipNotificationView::refresh() {
  if (isAnimating_) return;
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
  updateChargePlan();
  updateWeatherInfo();
  updatPMNumberInfo();
}

void TopTipNotificationView::weatherManagerError(weather::WeatherSyncAdapter&, int) { updateWeatherInfo(); }

void TopTipNotificationView::weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int) {
  updateWeatherInfo();
}

void TopTipNotificationView::weatherAlertRequestSucceed(WeatherManagerV2& engine, int tag) {
  if (tag == engine.requestWeatherTag()) updateWeatherInfo();
}

void TopTipNotificationView::configTipsInteraction(bool enabled) {
  for (const auto& row : {alarmButton_, weatherButton_, PMButton_}) row->setUserInteractionEnabled(enabled);
}

bool TopTipNotificationView::isShowAlertInfo() { return LanguageCheck::isSimplifiedChinese(); }

bool TopTipNotificationView::isNetworkAvailable() const {
  return platform::Reachability::forInternetConnection()->isReachable();
}

std::string TopTipNotificationView::getStringFromDate(platform::Date date) {
  const int hour = NSDate_Additions::getHourNumber(date);
  const int minute = NSDate_Additions::getMinNumber(date);
  if (UIView_CvnExtension::fetchIs24HDisplayFromStatusBar()) return platform::format("%2d:%02d", {hour, minute});
  const std::string time = platform::format("%2d:%02d", {hour > 12 ? hour - 12 : hour, minute});
  const std::string marker = platform::localizedString(hour >= 12 ? "p.m_time" : "a.m_time");
  if (LanguageCheck::isChinese()) return platform::format("%@ %@", {platform::Value(marker), platform::Value(time)});
  return platform::format("%@ %@", {platform::Value(time), platform::Value(marker)});
}

bool TopTipNotificationView::isShowingWarning() const { return !warningBgView_->isHidden(); }

// --- The show sequence ----------------------------------------------------------------------------

void TopTipNotificationView::showRow(platform::Button& row, double leftRight, std::function<void()> completion) {
  std::weak_ptr<View> alive = weak_from_this();
  platform::Button* shown = &row;
  View::animate(0.5, [shown] { shown->setAlpha(1); }, [shown, alive, leftRight, completion](bool) {
    if (alive.expired()) return;
    View::animate(
        leftRight,
        [shown] {
          Rect frame = shown->frame();
          shown->setFrame(Rect(0, frame.origin.y, kStripRowWidth, frame.size.height));
        },
        [alive, completion](bool) {
          if (!alive.expired()) completion();
        });
  });
}

void TopTipNotificationView::showAnimatedWithUpDownInterval(double upDown, double leftRight) {
  auto delegate = delegate_.lock();
  isAnimating_ = true;
  configTipsInteraction(false);
  weather::WeatherSyncAdapter::sharedInstance().refreshWeather();
  if (!delegate || !delegate->getChargePlanEnable()) {
    updateChargePlan();
    showWeatherStep(leftRight);
    return;
  }
  alarmButton_->setFrame(Rect(67, 0, kRowHeight, kRowHeight));
  showRow(*alarmButton_, leftRight, [this, upDown, leftRight] {
    View::animate(upDown, [this] { updateChargePlan(); }, [this, leftRight](bool) { showWeatherStep(leftRight); });
  });
}

void TopTipNotificationView::showWeatherStep(double leftRight) {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->getWeatherInfoEnable()) {
    isAnimating_ = false;
    updateWeatherInfo();
    configTipsInteraction(true);
    return;
  }
  weatherButton_->setFrame(Rect(67, 50, kRowHeight, kRowHeight));
  showRow(*weatherButton_, leftRight, [this, leftRight] {
    isAnimating_ = false;
    View::animate(0.5, [this] { updateWeatherInfo(); }, [this, leftRight](bool) { showPMStep(leftRight); });
  });
}

void TopTipNotificationView::showPMStep(double leftRight) {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->getPMInfoEnable()) {
    isAnimating_ = false;
    updatPMNumberInfo();
    configTipsInteraction(true);
    return;
  }
  PMButton_->setFrame(Rect(67, 100, kRowHeight, kRowHeight));
  showRow(*PMButton_, leftRight, [this] {
    isAnimating_ = false;
    View::animate(0.5, [this] { updatPMNumberInfo(); }, [this](bool) { configTipsInteraction(true); });
  });
}

// --- Rows -----------------------------------------------------------------------------------------

void TopTipNotificationView::updateChargePlan() {
  auto delegate = delegate_.lock();
  auto date = delegate && delegate->getChargePlanEnable() ? delegate->getRecentChargePlan() : std::nullopt;
  if (!date) {
    alarmButton_->setAlpha(0);
    alarmDisabledButton_->setHidden(false);
    return;
  }
  alarmButton_->setAlpha(1);
  alarmDescLabel_->setAlpha(1);
  alarmDescLabel_->setText(delegate->getRecentChargePlanTypeDescription());
  alarmTimeLabel_->setAlpha(1);
  alarmTimeLabel_->setText(getStringFromDate(*date));
  alarmDisabledButton_->setHidden(true);
}

std::string TopTipNotificationView::notFoundText() const {
  const bool locating = weather::WeatherSyncAdapter::sharedInstance().isLocationEnabled() &&
                        platform::LocationManager::locationServicesEnabled();
  return platform::localizedString(locating || isNetworkAvailable() ? "state_tip_notfound" : "state_tip_notfound_net");
}

void TopTipNotificationView::hideWeatherInfoLabels() {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->shouldShowUp()) return;
  weatherIcon_->setImage(weatherCodeIcon(0));
  weatherNotFoundLabel_->setText(notFoundText());
  weatherNotFoundLabel_->setAlpha(1);
  for (const auto& label : {weatherLocationLabel_, weatherTemperatureLabel_, colorWarning_, warningDetail_}) {
    label->setAlpha(0);
  }
}

void TopTipNotificationView::updateWeatherInfo() {
  hideWarningView();
  if (isAnimating_) return;
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->getWeatherInfoEnable()) {
    weatherButton_->setHidden(true);
    weatherDisabledButton_->setHidden(false);
    hideWeatherInfoLabels();
    return;
  }
  if (delegate->shouldShowUp()) {
    weatherButton_->setHidden(false);
    weatherButton_->setAlpha(1);
    weatherDisabledButton_->setHidden(true);
  }
  auto location = delegate->getRecentWeatherLocation();
  const std::string range = delegate->getRecentWeatherTemperatureRange();
  if (!location || location->empty() || range.empty()) {
    hideWeatherInfoLabels();
    return;
  }
  fillWeatherFaces(*location, range);
  const double shown = delegate->shouldShowUp() ? 1 : 0;
  weatherNotFoundLabel_->setAlpha(0);
  for (const auto& label : {weatherLocationLabel_, weatherTemperatureLabel_, colorWarning_, warningDetail_}) {
    label->setAlpha(shown);
  }
}

void TopTipNotificationView::fillWeatherFaces(const std::string& location, const std::string& range) {
  auto delegate = delegate_.lock();
  auto& defaults = platform::UserDefaults::standard();
  const std::string icon = delegate->getAlertShowIconName().value_or("");
  const std::string title = delegate->getAlertTitile().value_or("");
  const std::string back = delegate->getAlertShowIconBackName().value_or("");
  weatherIcon_->setImage(weatherCodeIcon(delegate->getRecentWeatherCode()));
  weatherLocationLabel_->setText(location);
  weatherTemperatureLabel_->setText(range);
  if (!icon.empty() && !title.empty() && !back.empty() && isShowAlertInfo()) {
    if (!defaults.boolForKey(kStripWorseWeatherKey)) {
      if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("statePage.worseWeatherShow");
      defaults.setBool(true, kStripWorseWeatherKey);
      defaults.synchronize();
    }
    warningIcon_->setImage(UIImage_Skin::imageForName(icon));
    colorWarning_->setText(location);
    warningDetail_->setText(title);
    showWarningView();
    return;
  }
  if (defaults.boolForKey(kStripWorseWeatherKey)) {
    defaults.setBool(false, kStripWorseWeatherKey);
    defaults.synchronize();
  }
}

void TopTipNotificationView::showWarningView() {
  warningBgView_->setHidden(false);
  animationTimer_.start(3.0, true, [this](platform::Timer&) { showWeatherAnimation(); });
}

void TopTipNotificationView::showWeatherAnimation() {
  const Rect face = weatherBgView_->frame();
  const double h = face.size.height;
  const double w = face.size.width;
  const bool weatherOnTop = face.origin.y == 0;
  const int reset = facesReset_;
  std::weak_ptr<View> alive = weak_from_this();
  View::animate(
      0.8,
      [this, h] {
        for (const auto& view : {weatherBgView_, warningBgView_}) {
          Rect frame = view->frame();
          view->setFrame(Rect(frame.origin.x, frame.origin.y - h, frame.size.width, frame.size.height));
        }
      },
      [this, alive, weatherOnTop, w, h, reset](bool) {
        if (alive.expired() || reset != facesReset_) return;
        (weatherOnTop ? weatherBgView_ : warningBgView_)->setFrame(Rect(0, h, w, h));
      });
}

void TopTipNotificationView::hideWarningView() {
  warningBgView_->setHidden(true);
  animationTimer_.stop();
  ++facesReset_;
  for (const auto& face : {weatherBgView_, warningBgView_}) face->layer().removeAllAnimations();
  const double h = weatherBgView_->frame().size.height;
  const double w = weatherBgView_->frame().size.width;
  warningBgView_->setFrame(Rect(0, h, w, h));
  weatherBgView_->setFrame(Rect(0, 0, w, h));
}

void TopTipNotificationView::updatPMNumberInfo() {
  if (isAnimating_) return;
  auto delegate = delegate_.lock();
  auto setRow = [this](bool enabled) {
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{PMButton_, PMDescLabel_, PMValueLabel_}) {
      view->setAlpha(enabled ? 1 : 0);
    }
    if (enabled) PMDescLabel_->setText(platform::localizedString("NewState_TopTip_Des_Pm2.5"));
  };
  if (!delegate || !delegate->getWeatherInfoEnable()) {
    setRow(false);
    pm25ShowRecorded() = false;
    return;
  }
  if (!pm25ShowRecorded()) {
    if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("statePage.pm25Show");
    pm25ShowRecorded() = true;
  }
  auto location = delegate->getRecentWeatherLocation();
  const std::string range = delegate->getRecentWeatherTemperatureRange();
  if (!location || location->empty() || range.empty()) {
    setRow(false);
    return;
  }
  if (!delegate->shouldShowUp()) return;
  const std::string value = delegate->getPMNumberValue();
  setRow(!value.empty());
  PMValueLabel_->setText(value);
}

// --- Presses --------------------------------------------------------------------------------------

void TopTipNotificationView::pressAlarm() {
  if (auto delegate = delegate_.lock()) delegate->userPressedTopAlarmButton();
  stripRecord("Battery Status.AlarmButtonPressed", "手机体检.闹铃按钮点击");
}

void TopTipNotificationView::pressWeather() {
  if (auto delegate = delegate_.lock()) {
    const bool on = delegate->getWeatherInfoEnable();
    delegate->userPressedTopWeatherButton(on, isNetworkAvailable() && delegate->getRecentWeatherTemperatureRange().empty());
  }
  stripRecord("Battery Status.WeatherButtonPressed", "手机体检.PM按钮点击");
}

void TopTipNotificationView::pressPM() {
  if (auto delegate = delegate_.lock()) delegate->userPressedTopPMButton(delegate->getWeatherInfoEnable());
  stripRecord("Battery Status.PMButtonPressed", "手机体检.PM2.5点击量");
}
