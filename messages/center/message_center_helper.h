#pragma once
// The message producers: turn other subsystems' events into messages. Battery and charging
// callbacks become bus messages; weather results become the bad-weather message; the new-version
// information, the app-module news, the server's push messages, new medals and the jailbroken-
// edition rule become store entries; and the store's count change becomes the application icon's
// badge. It also answers the home tab's two questions about new medals.
//
// One shared instance, created on first use under a lock (the deferred launch and the bus's launch
// message ask for it). It observes the charging state machine (which keeps it for the process) and
// the default notification center, and registers with the weather facade at launch; its delayed
// calls and observations end with it.
//
// Main thread: observer callbacks and notifications arrive there; the module-list update is moved
// to a later turn of the main loop explicitly, and battery events reach the store through the bus.

#include <cstdint>
#include <string>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "weather/facade/weather_sync_adapter.h"

class appModuleDataSource;
namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class MessageCenterHelper final : public BatteryChargingObserver, public weather::WeatherSyncAdapterDelegate {
 public:
  // The user default of the last weather message posted: {"city", "date"}.
  static constexpr const char* kLastWeatherKey = "lastWeatherDic";
  static constexpr double kWeatherRepeatSeconds = 14400;

  static MessageCenterHelper& sharedSingleton();
  ~MessageCenterHelper() override;
  MessageCenterHelper(const MessageCenterHelper&) = delete;
  MessageCenterHelper& operator=(const MessageCenterHelper&) = delete;

  // Nothing beyond the creation.
  void initMessageCenterHelper() {}
  // Registers with the weather facade, which holds it weakly.
  void onApplicationDidFinishLaunching();

  // --- Battery ---------------------------------------------------------------------------------------
  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) override {}
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  // Posts the current charging state, then the current level.
  void checkBatteryStatusMessage();

  // --- Weather ---------------------------------------------------------------------------------------
  // Status 4 comes when a weather result arrives, just before the result is relayed.
  void weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter& facade, int status) override;
  // The result carries "wc.i" and, on error, "wc.e".
  void weatherManagerCheckResult(weather::WeatherSyncAdapter& facade, const platform::Value& result) override;
  void onCheckWeatherMessage(weather::WeatherSyncAdapter& facade);
  // A weather image code of rain, thunder, fog, dust, snow, hurricane, sleet or hail. Fine weather,
  // 0 and codes the phrase table does not know are no warning.
  static bool isWeatherMessage(const platform::Value& weather);
  // The content of a bad-weather message; empty for no warning.
  static std::string buildWeatherMessage(const platform::Value& weather);

  // --- Notifications of other subsystems ----------------------------------------------------------
  void onCheckHasNewAppversion(const platform::Notification& notification);
  void onAppModuleDataSourceUpdate(const platform::Notification& notification);
  void makeAppModuleDataSourceUpdateMessage();
  void onHasPushMessage(const platform::Notification& notification);
  void onHasAppVersionMessage(const platform::Notification& notification);
  void onAppModulesViewButtonClick(const platform::Notification& notification);
  void onMessagesCountChange(const platform::Notification& notification);
  void onBackgroundTaskManagerDidBecomeActive(const platform::Notification& notification);
  void onShowMedalTipNotifcation(const platform::Notification& notification);

  // --- Recommended apps and the jailbroken edition --------------------------------------------------
  void checkUpdateRecommendMessage();
  void checkIsNeedDeleteRecommendAppMessage();
  void onCheckDefaultRecommendAppIsInstall();
  void onCheckServerRecommendAppModuleMessage();
  void checkNeedRcommend_JDVersion();
  // As a module preview's delegate, with the preview's tag and the button that closed it (nothing in
  // the application makes the producers one): the download button (1) of the preview of tag 1 opens
  // the preview's click link for the recommended market app: its store sheet and a queued click
  // report from system 6 on, before 6 the report address through the system.
  void AppModulePreviewViewControllerCloseButtonType(int previewTag, int buttonType);

  // --- New medals ---------------------------------------------------------------------------------------
  std::int64_t hasNewMedalsCount() const;
  platform::Array getNewMedalsArray() const;

 private:
  friend class platform::Singleton<MessageCenterHelper>;
  MessageCenterHelper();

  void observe(const char* name, void (MessageCenterHelper::*operation)(const platform::Notification&));
  void addAppModuleMessage(const appModuleDataSource& modules, const platform::Value& item);

  bool registeredWithWeather_ = false;
  platform::WeakSelf weakSelf_{this};  // owner of the delayed checks: they are skipped once it goes
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
