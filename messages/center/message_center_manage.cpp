// The message bus: posting, delivery on the main loop, dispatch, and the handlers.

#include "messages/center/message_center_manage.h"

#include <cassert>
#include <map>

#include "messages/center/local_message_checkers.h"
#include "messages/center/message_center_helper.h"
#include "messages/center/messages_manage.h"
#include "messages/center/top_tip_port.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "shell/context/cvn_app.h"
#include "shell/settings/c_app_setting.h"

using platform::Value;

namespace {

// Turns posted message ids into changes of the message store. A post packs id and payload into an
// envelope and queues it on the main run loop; the delivery unpacks it, and the dispatcher looks
// up the handler in a fixed table and calls it on the one shared bus object. Most handlers pass
// straight on to the store, but the battery handlers also keep two stage flags and a charging flag
// so that a reminder is raised once per band. The launch handler runs the start-up checks and may
// post further messages itself.
constexpr double kRecommendJDVersionDelaySeconds = 5.0;
// The bands of the charge reminder.
constexpr double kLowLevelBound = 0.2;
// Both bounds belong to the band above them: 0.5 already ends the reminder, 0.35 falls in stage 2
// and 0.1 in stage 1.
constexpr double kChargeReminderBound = 0.5;

using BusHandler = void (MessageCenterManage::*)(const Value&);

// One handler per id; the ids missing here (257 among them) are ignored.
const std::map<int, BusHandler>& busHandlers() {
  // Built once on first use and only read afterwards. The id for deleting new medals is absent
  // because its handler takes no payload and so does not fit the handler type; MessageProc calls
  // it directly.
  static const std::map<int, BusHandler> handlers = {
      {MessageCenterManage::kBatteryLevelChange, &MessageCenterManage::onBatteryLeveChange},
      {MessageCenterManage::kNeedFullCharge, &MessageCenterManage::onNeedFullCharge},
      {MessageCenterManage::kNeedClearProcess, &MessageCenterManage::onNeedClearProcess},
      {MessageCenterManage::kApplicationDidFinishLaunching, &MessageCenterManage::onApplicationDidFinishLaunching},
      {MessageCenterManage::kApplicationDidEnterBackground, &MessageCenterManage::onApplicationDidEnterBackground},
      {MessageCenterManage::kApplicationWillEnterForeground, &MessageCenterManage::onApplicationWillEnterForeground},
      {MessageCenterManage::kHasFreeLimited, &MessageCenterManage::onHasFreeLimited},
      {MessageCenterManage::kHasNewVersion, &MessageCenterManage::onHasNewVersion},
      {MessageCenterManage::kBatteryChargingStateChange, &MessageCenterManage::onBatteryChargingStateChange},
      {MessageCenterManage::kNeedShowedAlarmClockTip, &MessageCenterManage::onNeedShowedAlarmClockTip},
      {MessageCenterManage::kNeedShowedScreenSaverTip, &MessageCenterManage::onNeedShowedScreenSaverTip},
      {MessageCenterManage::kWeatherChange, &MessageCenterManage::onWeatherChange},
      {MessageCenterManage::kChargingComplete, &MessageCenterManage::onChargingComplete},
      {MessageCenterManage::kPowerConsumption, &MessageCenterManage::onPowerConsumption},
      {MessageCenterManage::kPowerConsumptionUsingPrompt, &MessageCenterManage::onPowerConsumptionUsingPrompt},
      {MessageCenterManage::kFreeMemory, &MessageCenterManage::onFreeMemory},
      {MessageCenterManage::kFreeMemoryUsingPrompt, &MessageCenterManage::onFreeMemoryUsingPrompt},
      {MessageCenterManage::kHasNewMedals, &MessageCenterManage::onHasNewMedals},
      {MessageCenterManage::kNeedRecommendJDVersion, &MessageCenterManage::onNeedRecommend_JD_Version},
  };
  return handlers;
}

MessagesManage& busStore() { return MessagesManage::sharedSingleton(); }

}  // namespace

MessageCenterManage& MessageCenterManage::sharedSingleton() {
  return platform::Singleton<MessageCenterManage>::get("messages.MessageCenterManage");
}

// --- Posting --------------------------------------------------------------------------------------------

void MessageCenterManage::PostMessage(int message, const Value& info) {
  // A nil payload leaves the "info" key out of the envelope. The task captures its own copy of the
  // envelope, so the caller's payload variable need not outlive this call.
  Value envelope = Value::dictionary({{"msg", Value(message)}});
  if (!info.isNil()) envelope.set("info", info);
  sharedSingleton();
  // The task asks for the bus again when it runs, so it never holds one that was dropped meanwhile.
  platform::RunLoop::main().post([envelope] { MessageCenterManage::sharedSingleton().SendMessage(envelope); });
}

// The handler has finished by the time this returns, and it runs ahead of messages still waiting
// in the queue. It must be called on the main thread, which MessageProc asserts.
void MessageCenterManage::SendMessage(int message, const Value& info) { sharedSingleton().MessageProc(message, info); }

// The payload keys written by these helpers must match the ones their handlers read: "level",
// "state", "type" and "medals".
void MessageCenterManage::PostBatteryLeveChangeMsg(float level) {
  PostMessage(kBatteryLevelChange, Value::dictionary({{"level", Value(level)}}));
}
void MessageCenterManage::PostNeedFullChargeMsg() { PostMessage(kNeedFullCharge, Value()); }
void MessageCenterManage::PostNeedClearProcessMsg() { PostMessage(kNeedClearProcess, Value()); }
void MessageCenterManage::PostApplicationDidFinishLaunching() { PostMessage(kApplicationDidFinishLaunching, Value()); }
void MessageCenterManage::PostApplicationDidEnterBackground() { PostMessage(kApplicationDidEnterBackground, Value()); }
void MessageCenterManage::PostApplicationWillEnterForeground() { PostMessage(kApplicationWillEnterForeground, Value()); }
void MessageCenterManage::PostHasFreeLimited() { PostMessage(kHasFreeLimited, Value()); }
void MessageCenterManage::PostHasNewVersionMsg() { PostMessage(kHasNewVersion, Value()); }
// The handler ignores -1, takes 0 as not charging and any other state as charging.
void MessageCenterManage::PostBatteryChargingStateChangeMsg(int state) {
  PostMessage(kBatteryChargingStateChange, Value::dictionary({{"state", Value(state)}}));
}
void MessageCenterManage::PostNeedShowedAlarmClockTipMsg() { PostMessage(kNeedShowedAlarmClockTip, Value()); }
void MessageCenterManage::PostNeedShowedScreenSaverTipMsg() { PostMessage(kNeedShowedScreenSaverTip, Value()); }
// The weather value is itself the payload, without a wrapping key, because the handler tests and
// stores it whole.
void MessageCenterManage::PostWeatherChangeMsg(const Value& weather) { PostMessage(kWeatherChange, weather); }
// Only type 1 has an effect when delivered; it removes the full-charge message.
void MessageCenterManage::PostChargingCompleteMsg(std::int64_t type) {
  PostMessage(kChargingComplete, Value::dictionary({{"type", Value(type)}}));
}
void MessageCenterManage::PostHasNewMedals(const platform::Array& medals) {
  PostMessage(kHasNewMedals, Value::dictionary({{"medals", Value(medals)}}));
}
void MessageCenterManage::PosetDeleteHasNewMedalMsg() { PostMessage(kDeleteHasNewMedals, Value()); }
void MessageCenterManage::PostRecommend_JD_Version() { PostMessage(kNeedRecommendJDVersion, Value()); }

// --- Delivery and dispatch ----------------------------------------------------------------------------

void MessageCenterManage::SendMessage(const Value& envelope) {
  // An envelope without an id is dropped. A missing payload is passed on as whatever the lookup of
  // "info" yields, so handlers that need a field check for nil themselves.
  Value message = envelope["msg"];
  if (message.isNil()) return;
  SendMessage(message.intValue(), envelope["info"]);
}

void MessageCenterManage::MessageProc(int message, const Value& info) {
  assert(platform::RunLoop::isMainThread() && "bus messages are handled on the main thread");
  // This id must be caught before the table lookup, since the table has no entry for it and the
  // message would otherwise be ignored.
  if (message == kDeleteHasNewMedals) return onDeleteHasNewMedalsMsg();
  auto handler = busHandlers().find(message);
  if (handler != busHandlers().end()) (this->*handler->second)(info);
}

// --- Battery level and charging state -------------------------------------------------------------

void MessageCenterManage::onBatteryLeveChange(const Value& info) {
  Value level = info["level"];
  if (level.isNil()) return;
  // The level travels as a float; widened to double, a float 0.2 lies just above the bound.
  const float value = level.floatValue();
  // The highest band is tested first, so the next test only needs the lower bound. Whatever
  // remains is under 0.2.
  if (static_cast<double>(value) >= kChargeReminderBound) {
    // Clearing both flags ends the low-battery episode, so the next drop below 0.5 can raise a
    // reminder again. This happens whether or not the device is charging.
    isShowBatteryLeveChangeStage1_ = false;
    isShowBatteryLeveChangeStage2_ = false;
    busStore().deleteChargeMsg();
  } else if (static_cast<double>(value) >= kLowLevelBound) {
    onBatteryLeveChangeStage2(value);
  } else {
    onBatteryLeveChangeStage1(value);
  }
}

// Reports the band from 0.2 up to 0.5. Setting its own flag and clearing the other makes the store
// update once per change of band: levels 0.45, 0.40, 0.15, 0.30 give an update with false,
// nothing, one with true, and one with false again. While charging, neither the flags nor the
// store are touched.
void MessageCenterManage::onBatteryLeveChangeStage2(float) {
  if (isCharging_ || isShowBatteryLeveChangeStage2_) return;
  isShowBatteryLeveChangeStage2_ = true;
  isShowBatteryLeveChangeStage1_ = false;
  busStore().updateChargeMsg(false);
}

// The counterpart for levels under 0.2, passing true to the store. Its flag is set only when an
// update is really made, so a level skipped during charging can still raise the reminder later.
void MessageCenterManage::onBatteryLeveChangeStage1(float) {
  if (isCharging_ || isShowBatteryLeveChangeStage1_) return;
  isShowBatteryLeveChangeStage1_ = true;
  isShowBatteryLeveChangeStage2_ = false;
  busStore().updateChargeMsg(true);
}

void MessageCenterManage::onBatteryChargingStateChange(const Value& info) {
  Value state = info["state"];
  // A missing state or -1 leaves the charging flag as it was.
  if (state.isNil() || state.integerValue() == -1) return;
  if (state.integerValue() == 0) {
    isCharging_ = false;
    return;
  }
  // Charging removes the reminder but keeps the stage flags. After a reminder at 0.3, plugging in
  // and unplugging at 0.4 raises no second one; a change of band or a level of at least 0.5 must
  // come first.
  busStore().deleteChargeMsg();
  isCharging_ = true;
}

void MessageCenterManage::onChargingComplete(const Value& info) {
  if (info["type"].integerValue() == 1) busStore().deleteFullChargeMsg();
}

// --- Launch and life ------------------------------------------------------------------------------------

void MessageCenterManage::onApplicationDidFinishLaunching(const Value&) { runLaunchChecks(); }

// The message checks of a start, run inside the delivery of message 260. Tips posted here are only
// queued, so they are handled after this method has returned.
void MessageCenterManage::runLaunchChecks() {
  MessageCenterHelper& producers = MessageCenterHelper::sharedSingleton();
  producers.onApplicationDidFinishLaunching();
  producers.checkBatteryStatusMessage();
  const std::uint32_t launchCount = CvnApp::currentApp().launchCount();
  CAppSetting& settings = CAppSetting::sharedInstance();
  // The counts are compared for equality, so the screen saver tip belongs to the fourth launch and
  // the alarm clock tip to the seventh. The settings flags, set by the tip handlers, stop a repeat
  // if the checks run again at the same count.
  if (launchCount == 4 && !settings.bIsShowedScreenSaverTip()) {
    PostNeedShowedScreenSaverTipMsg();
  } else if (launchCount == 7 && !settings.bIsShowedAlarmClockTip()) {
    PostNeedShowedAlarmClockTipMsg();
  }
  // Removes a new-version message left in the store once the settings no longer report a new
  // version.
  if (!settings.bHasNewVersion()) busStore().deleteHasNewVersionMsg();
  producers.checkUpdateRecommendMessage();
  // Runs five seconds later and fetches the helper again at that time instead of using the
  // reference held here.
  platform::performAfterDelay(&producers, "checkNeedRcommend_JDVersion", Value(), kRecommendJDVersionDelaySeconds,
                              [] { MessageCenterHelper::sharedSingleton().checkNeedRcommend_JDVersion(); });
  PowerConsumptionChecker::sharedInstance().checkPromptOpenPowerConsumption();
}

void MessageCenterManage::onApplicationDidEnterBackground(const Value&) { topTipPort().get()->topViewHide(); }
// This handler and the two after it accept their ids without changing the store or the flags.
void MessageCenterManage::onApplicationWillEnterForeground(const Value&) {}
void MessageCenterManage::onHasFreeLimited(const Value&) {}
void MessageCenterManage::onHasNewVersion(const Value&) {}

// --- Store updates ------------------------------------------------------------------------------------

void MessageCenterManage::onNeedFullCharge(const Value&) { busStore().updateNeedFullChargeMsg(); }
void MessageCenterManage::onNeedClearProcess(const Value&) { busStore().updateNeedClearProcessMsg(); }

// Records the tip as shown before storing its message; runLaunchChecks reads that setting to
// decide whether to post it.
void MessageCenterManage::onNeedShowedAlarmClockTip(const Value&) {
  CAppSetting::sharedInstance().setBIsShowedAlarmClockTip(true);
  busStore().updateNeedShowedAlarmClockMsg();
}

void MessageCenterManage::onNeedShowedScreenSaverTip(const Value&) {
  CAppSetting::sharedInstance().setBIsShowedScreenSaverTip(true);
  busStore().updateNeedShowedScreenSaverMsg();
}

// Each weather post settles the rain message one way or the other: a payload that does not qualify
// removes the message stored earlier.
void MessageCenterManage::onWeatherChange(const Value& info) {
  if (MessageCenterHelper::isWeatherMessage(info)) {
    busStore().updateWeatherRainMsg(info);
  } else {
    busStore().deleteWeatherRainMsg();
  }
}

void MessageCenterManage::onPowerConsumption(const Value& info) { busStore().updatePowerConsumptionMsgWithInfo(info); }
void MessageCenterManage::onPowerConsumptionUsingPrompt(const Value& info) {
  busStore().updatePowerConsumptionUsingPromptMsgWithInfo(info);
}
void MessageCenterManage::onFreeMemory(const Value& info) { busStore().updateFreeMemoryMsgWithInfo(info); }
void MessageCenterManage::onFreeMemoryUsingPrompt(const Value& info) {
  busStore().updateFreeMemoryUsingPromptMsgWithInfo(info);
}

// Unpacks the list that PostHasNewMedals wrapped under "medals"; the store receives the bare
// items.
void MessageCenterManage::onHasNewMedals(const Value& info) {
  busStore().updateHasNewMedalsMsg(info["medals"].arrayItems());
}

void MessageCenterManage::onDeleteHasNewMedalsMsg() { busStore().deleteHasNewMedalsMsg(); }

void MessageCenterManage::onNeedRecommend_JD_Version(const Value& info) { busStore().needRecommend_JDVersion(info); }
