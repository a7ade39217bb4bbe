#pragma once
// The model behind the home tab's guidance list: the texts and emphasis colour of each kind of row
// (useful time, switches to save power, memory, storage, this month's charging, draining apps, new
// limited-free apps, new medals), and the estimate of battery time left that the tab's battery
// bar shows. One instance lives for the process; it is an application-control observer.
//
// The draining-app texts and count are found on threads of their own and handed back to the main
// thread, which alone writes the caches; "PowerConsumpAppCount.notification" announces a new
// result on the next turn of the main loop. Everything else: main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "shell/delegate/app_control_observer.h"

// Which radios are on and how bright the screen is.
struct FunctionDirectionSwitchState {
  std::uint8_t wifi = 0;
  std::uint8_t dataNetwork = 0;
  std::uint8_t location = 0;
  std::uint8_t bluetooth = 0;
  std::int32_t brightness = 0;  // percent, truncated; 0 before system version 5
};

// A colour held in an item or texts dictionary ("contentColor", "explainColor").
class FunctionDirectionColor final : public platform::ValueObject {
 public:
  explicit FunctionDirectionColor(platform::Color color) : color_(color) {}
  static platform::Value value(platform::Color color);
  // The colour held, white when the value holds none.
  static platform::Color of(const platform::Value& value);
  bool isEqual(const platform::ValueObject& other) const override;

 private:
  platform::Color color_;
};

class FunctionDirectionData final : public AppControlObserver {
 public:
  static constexpr const char* kPowerConsumpAppCountNotification = "PowerConsumpAppCount.notification";
  static constexpr const char* kNewFreeLimitedNotification = "onNewFreeLimited.notification";
  static constexpr const char* kNewFreeAppsLimitedNotification = "onNewFreeAppsLimited.notification";
  static constexpr const char* kMemoryShowBadgeNotification = "memory_showBadge";
  static constexpr const char* kMemoryHideBadgeNotification = "memory_hideBadge";

  // Made on first use; registers with the application-control link and observes the new
  // limited-free apps.
  static FunctionDirectionData& sharedSingleton();
  ~FunctionDirectionData() override;

  // The warning colour of a row that needs attention (and white, the normal one).
  static platform::Color warningColor();

  void updateDataStatus(FunctionDirectionSwitchState* state) const;
  // Seconds of use left at the battery level (0..1). The first estimate of the run draws the
  // addend of 0.00 to 0.09 hours that every later one adds to the base hours.
  double timeRemainWithBatteryPercent(float level) const;
  static int getHourFromRemainTime(double seconds);
  static int getMinuteFromRemainTime(double seconds);
  // Hours and minutes, each of two digits below 10, in the unit text "funtion_usefultime_unit".
  static std::string formateTime(double seconds);
  // 1.0 above 0.75, 0.75 above 0.25, else 0.5.
  static double levelFactor(float level);

  std::string getUsefulTime() const;
  std::string getOptimizeSavePower() const;

  // Memory.
  std::string getPhoneMemoryUsedPercentLeft() const;
  std::string getPhoneoperationRightContent() const;
  platform::Color getPhoneOperationRightContentColor() const;
  bool isOptimal() const;
  // The used share of the physical memory as "%d"; posts the memory badge notice.
  std::string getUsedRatePercent() const;
  std::string getPhoneOperationCondition(platform::Color* color) const;
  // What the memory row would say once a boost has finished: always that the memory needs one.
  std::string getPhoneOperationConditionWhenClearCompleted() const;

  // Storage; isStorageOptimal answers YES when a clean is due.
  std::string getStorageUsedPercentLeft() const;
  std::string getStorageRightContent() const;
  platform::Color getStorageRightContentColor() const;
  bool isStorageOptimal() const;
  std::string getStorageAvailable() const;
  // The used bytes (total less free), formatted as getStorageAvailable formats the free ones.
  std::string getStorageLeft() const;
  static std::string formatMegabytes(double megabytes);

  std::string getChargingConditionMonthly(platform::Color* color) const;

  // Draining apps.
  platform::Dictionary getPowerConsumpAppsInfo();
  int getPowerConsumpAppCount();
  std::string getPowerConsumpApps(platform::Color* color);
  // The texts and the count from the app library's records (worker side, no state touched).
  static platform::Dictionary powerConsumpAppsDic(const std::optional<platform::Array>& apps);
  static int powerConsumpAppCount(const std::optional<platform::Array>& apps);
  bool isPowerConsumpJobRunning() const { return jobRunning_; }

  // New limited-free apps.
  void hasNewFreeAppsCount(const platform::Dictionary& userInfo);
  std::string getNewFreeApps(platform::Color* color) const;
  std::string getOneNewAppNameContent() const;
  static std::string getTodayStringYMD();
  static bool checkDatePassed();
  static bool checkOrangeNewFreeApps();
  static void setNOForNewAppOrange();

  // New medals.
  int hasNewMedalsCount() const;
  std::string getNewMedals() const;
  std::string getNewMedalNameDescription() const;

  // The first of the user's preferred languages, as the system lists them ("zh-Hans", "en-GB").
  static std::string getPreferredLanguage();
  // "ja", "Cn", "tw" or "en": the guidance's own codes for its texts by language.
  static std::string getPreferredLanguageSimple();
  // The promoted market app's own texts for the guidance row ("l_word" and "r_word"), in the
  // language code above; empty without a promoted app or a text in that language.
  static std::string getPushMarketAppLeftContent();
  static std::string getPushMarketAppRightContent();

  // When the application last became active (seconds since 1970); none before the first time.
  std::optional<double> willResumeTime() const { return willResumeTime_; }
  // The draining-app texts the last background job delivered, and those last handed to a caller.
  const platform::Dictionary& getPowerConsumpAppCountCacheDic() const { return getPowerConsumpAppCountCacheDic_; }
  const platform::Dictionary& consumpAppCountCacheDic() const { return consumpAppCountCacheDic_; }

  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;

  FunctionDirectionData(const FunctionDirectionData&) = delete;
  FunctionDirectionData& operator=(const FunctionDirectionData&) = delete;

 private:
  friend struct FunctionDirectionDataMaker;
  FunctionDirectionData();

  bool startsWithinTenSecondsOfResume() const;
  void startPowerConsumpJob(bool texts);
  void resetPowerConsumpAppDicCache(const platform::Dictionary& texts);
  void resetPowerConsumpAppCountCache(int count);
  void announcePowerConsumpChange();
  std::optional<platform::Array> runningApps(int level) const;

  int getPowerConsumpAppCountCache_ = -1;
  int consumpAppCountCache_ = 0;
  platform::Dictionary getPowerConsumpAppCountCacheDic_;
  platform::Dictionary consumpAppCountCacheDic_;
  bool jobRunning_ = false;
  int newFreeAppsCountCache_ = 0;
  std::string newFreeAppsOneName_;
  std::optional<double> willResumeTime_;  // seconds since 1970
  mutable std::optional<double> randomAddendHours_;  // drawn by the first time estimate
  platform::WeakSelf weakSelf_{this};
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
