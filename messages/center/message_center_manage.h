#pragma once
// The numbered message bus: any component, on any thread, posts a message id from 256 to 276 with
// an optional payload, and the bus delivers it later on the main thread, in posting order, to the
// one handler of that id. The handlers keep the message store in step with the battery level, the
// charging state, the launch count, the weather and the medals; message 260 runs the message checks
// of the application's start. The bus is the only place where the charge reminder (message type 1)
// is staged, with two flags for the current low-battery episode and one for the charging state.
// None of them is kept on disk.
//
// Posting: any thread. Delivery and every handler: the main thread, one message at a time. The
// envelope {"msg": id, "info": payload} is owned by the delivery. Created on first use under a lock.

#include <cstdint>

#include "platform/foundation/value.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

class MessageCenterManage {
 public:
  // The message ids.
  enum : int {
    kBatteryLevelChange = 256,
    kNeedFullCharge = 258,
    kNeedClearProcess = 259,
    kApplicationDidFinishLaunching = 260,
    kApplicationDidEnterBackground = 261,
    kApplicationWillEnterForeground = 262,
    kHasFreeLimited = 263,
    kHasNewVersion = 264,
    kBatteryChargingStateChange = 265,
    kNeedShowedAlarmClockTip = 266,
    kNeedShowedScreenSaverTip = 267,
    kWeatherChange = 268,
    kChargingComplete = 269,
    kPowerConsumption = 270,
    kPowerConsumptionUsingPrompt = 271,
    kFreeMemory = 272,
    kFreeMemoryUsingPrompt = 273,
    kHasNewMedals = 274,
    kDeleteHasNewMedals = 275,
    kNeedRecommendJDVersion = 276,
  };

  static MessageCenterManage& sharedSingleton();

  // --- Posting, any thread ----------------------------------------------------------------------------
  // Delivered on a later turn of the main loop, also when posted there.
  static void PostMessage(int message, const platform::Value& info);
  // Dispatches at once on the calling thread (the main-thread delivery uses it).
  static void SendMessage(int message, const platform::Value& info);

  static void PostBatteryLeveChangeMsg(float level);
  static void PostNeedFullChargeMsg();
  static void PostNeedClearProcessMsg();
  static void PostApplicationDidFinishLaunching();
  static void PostApplicationDidEnterBackground();
  static void PostApplicationWillEnterForeground();
  static void PostHasFreeLimited();
  static void PostHasNewVersionMsg();
  static void PostBatteryChargingStateChangeMsg(int state);
  static void PostNeedShowedAlarmClockTipMsg();
  static void PostNeedShowedScreenSaverTipMsg();
  static void PostWeatherChangeMsg(const platform::Value& weather);
  static void PostChargingCompleteMsg(std::int64_t type);
  static void PostHasNewMedals(const platform::Array& medals);
  static void PosetDeleteHasNewMedalMsg();
  static void PostRecommend_JD_Version();

  // --- Delivery, main thread ------------------------------------------------------------------------
  // Reads "msg" and "info" of an envelope and dispatches.
  void SendMessage(const platform::Value& envelope);
  void MessageProc(int message, const platform::Value& info);

  void onBatteryLeveChange(const platform::Value& info);
  void onBatteryLeveChangeStage1(float level);
  void onBatteryLeveChangeStage2(float level);
  void onNeedFullCharge(const platform::Value& info);
  void onNeedClearProcess(const platform::Value& info);
  void onApplicationDidFinishLaunching(const platform::Value& info);
  void onApplicationDidEnterBackground(const platform::Value& info);
  void onApplicationWillEnterForeground(const platform::Value& info);
  void onHasFreeLimited(const platform::Value& info);
  void onHasNewVersion(const platform::Value& info);
  void onBatteryChargingStateChange(const platform::Value& info);
  void onNeedShowedAlarmClockTip(const platform::Value& info);
  void onNeedShowedScreenSaverTip(const platform::Value& info);
  void onWeatherChange(const platform::Value& info);
  void onChargingComplete(const platform::Value& info);
  void onPowerConsumption(const platform::Value& info);
  void onPowerConsumptionUsingPrompt(const platform::Value& info);
  void onFreeMemory(const platform::Value& info);
  void onFreeMemoryUsingPrompt(const platform::Value& info);
  void onHasNewMedals(const platform::Value& info);
  void onDeleteHasNewMedalsMsg();
  void onNeedRecommend_JD_Version(const platform::Value& info);

  bool isCharging() const { return isCharging_; }
  void setIsCharging(bool value) { isCharging_ = value; }
  bool isShowBatteryLeveChangeStage1() const { return isShowBatteryLeveChangeStage1_; }
  void setIsShowBatteryLeveChangeStage1(bool value) { isShowBatteryLeveChangeStage1_ = value; }
  bool isShowBatteryLeveChangeStage2() const { return isShowBatteryLeveChangeStage2_; }
  void setIsShowBatteryLeveChangeStage2(bool value) { isShowBatteryLeveChangeStage2_ = value; }

  MessageCenterManage(const MessageCenterManage&) = delete;
  MessageCenterManage& operator=(const MessageCenterManage&) = delete;

 private:
  friend class platform::Singleton<MessageCenterManage>;
  MessageCenterManage() = default;

  void runLaunchChecks();

  bool isCharging_ = false;
  bool isShowBatteryLeveChangeStage1_ = false;
  bool isShowBatteryLeveChangeStage2_ = false;
};
