#pragma once
// The column of three tip rows at the top right of the home tab: the next charge plan with its
// time, the weather of the target city (location and temperature range, or a bad-weather alert in
// simplified Chinese), and the PM2.5 value. Rows slide in at the tab's first appearance and give way
// to a small off icon when their feature is off. Everything is read through the delegate (the home
// tab); a tap hands over to the tab's page actions. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/helpers/keeps_own_fonts.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/view.h"
#include "weather/facade/weather_sync_adapter.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class TopTipNotificationViewDelegate {
 public:
  virtual ~TopTipNotificationViewDelegate() = default;
  virtual bool getChargePlanEnable() = 0;
  virtual std::optional<platform::Date> getRecentChargePlan() = 0;
  virtual std::string getRecentChargePlanTypeDescription() = 0;
  virtual bool getWeatherInfoEnable() = 0;
  virtual std::optional<std::string> getRecentWeatherLocation() = 0;
  virtual std::string getRecentWeatherTemperatureRange() = 0;
  virtual int getRecentWeatherCode() = 0;
  virtual bool getPMInfoEnable() = 0;
  virtual std::string getPMNumberValue() = 0;
  virtual bool shouldShowUp() = 0;
  virtual std::optional<std::string> getAlertTitile() = 0;
  virtual std::optional<std::string> getAlertShowIconName() = 0;
  virtual std::optional<std::string> getAlertShowIconBackName() = 0;
  virtual void userPressedTopAlarmButton() = 0;
  virtual void userPressedTopWeatherButton(bool weatherOn, bool showSearch) = 0;
  virtual void userPressedTopPMButton(bool weatherOn) = 0;
};

class TopTipNotificationView : public platform::View,
                               public KeepsOwnFonts,
                               public weather::WeatherSyncAdapterDelegate,
                               public WeatherManagerV2Delegate {
 public:
  static constexpr double kRowHeight = 49;

  explicit TopTipNotificationView(const platform::Rect& frame);
  ~TopTipNotificationView() override;

  // Held weakly; the home tab sets itself.
  void setDelegate(std::weak_ptr<TopTipNotificationViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void refresh();
  void showAnimatedWithUpDownInterval(double upDown, double leftRight);
  void updateChargePlan();
  void updateWeatherInfo();
  void updatPMNumberInfo();
  void configTipsInteraction(bool enabled);

  // The weather row follows what the facade and the engine report while the tab stays shown.
  void weatherManagerError(weather::WeatherSyncAdapter&, int error) override;
  void weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) override;
  // Only the reply of the forecast last asked for: an older one's alert is not the shown city's.
  void weatherAlertRequestSucceed(WeatherManagerV2& engine, int tag) override;
  static bool isShowAlertInfo();
  bool isNetworkAvailable() const;
  // "%2d:%02d" on a 24-hour clock; with the a.m./p.m. text on a 12-hour one.
  static std::string getStringFromDate(platform::Date date);

  bool isAnimating() const { return isAnimating_; }
  platform::Button& alarmButton() const { return *alarmButton_; }
  platform::Button& alarmDisabledButton() const { return *alarmDisabledButton_; }
  platform::Button& weatherButton() const { return *weatherButton_; }
  platform::Button& weatherDisabledButton() const { return *weatherDisabledButton_; }
  platform::Button& PMButton() const { return *PMButton_; }
  platform::Label& alarmTimeLabel() const { return *alarmTimeLabel_; }
  platform::Label& weatherLocationLabel() const { return *weatherLocationLabel_; }
  platform::Label& weatherTemperatureLabel() const { return *weatherTemperatureLabel_; }
  platform::Label& weatherNotFoundLabel() const { return *weatherNotFoundLabel_; }
  platform::Label& PMValueLabel() const { return *PMValueLabel_; }
  bool isShowingWarning() const;

 private:
  std::shared_ptr<platform::Button> getButton(const platform::Rect& frame, const char* imageName);
  std::shared_ptr<platform::Label> rowLabel(platform::View& row, double y, double height, bool rounded);
  void buildAlarmRow();
  void buildWeatherRow();
  void buildPMRow();
  void showRow(platform::Button& row, double leftRight, std::function<void()> completion);
  void showWeatherStep(double leftRight);
  void showPMStep(double leftRight);
  void hideWeatherInfoLabels();
  void fillWeatherFaces(const std::string& location, const std::string& range);
  void showWarningView();
  void hideWarningView();
  void showWeatherAnimation();
  std::string notFoundText() const;
  void pressAlarm();
  void pressWeather();
  void pressPM();

  std::weak_ptr<TopTipNotificationViewDelegate> delegate_;
  bool isAnimating_ = false;
  std::shared_ptr<platform::Button> alarmButton_, alarmDisabledButton_, weatherButton_, weatherDisabledButton_, PMButton_;
  std::shared_ptr<platform::Label> alarmDescLabel_, alarmTimeLabel_;
  std::shared_ptr<platform::View> weatherBgView_, warningBgView_;
  std::shared_ptr<platform::ImageView> weatherIcon_, warningIcon_;
  std::shared_ptr<platform::Label> weatherLocationLabel_, weatherTemperatureLabel_, weatherNotFoundLabel_;
  std::shared_ptr<platform::Label> colorWarning_, warningDetail_;
  std::shared_ptr<platform::Label> PMDescLabel_, PMValueLabel_;
  platform::MemberTimer animationTimer_;
  // Counts the resets of the faces: a roll that a weather update cut short leaves the faces where
  // the update put them, instead of parking the weather face below the row when its move ends.
  int facesReset_ = 0;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
  // The facade and the engine hold their listeners weakly, and the strip is made before anything
  // can share it: what they hold shares this token's life and points at the strip.
  std::shared_ptr<bool> weatherListening_ = std::make_shared<bool>(true);
};
