// The event sources: the application's life, the charging state machine, the screens'
// notifications and reports.

#include "medals/engine/medal_data_source.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "battery/core/battery_charging.h"
#include "medals/engine/medal_data_base_mgr.h"
#include "medals/engine/medal_environment_mgr.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/ui/application.h"

using platform::Date;
using platform::Value;

namespace {

namespace key = medal_counter;

// The flag of each function number, in number order.
constexpr const char* kFunctionFlags[] = {
    key::isUseStateFuction,           key::isUseChargingFuction,        key::isUseClearFuction,
    key::isUseMarketFuction,          key::isUseMoreFuction,            key::isUseSystemFuction,
    key::isUseAppChargingRankFuction, key::isUseChargingHistoryFuction, key::isUseMessageCenterFuction,
    key::isUseSettingsFuction,
};

constexpr std::pair<std::string_view, int> kShareTargets[] = {
    {"SinaWeibo", 0}, {"QQSpace", 1},      {"WeiXin", 2},   {"ShortMessage", 3},
    {"TencentWeibo", 4}, {"WeChatFriend", 5}, {"Facebook", 6}, {"Twitter", 7},
};

// The sharing screens whose share is a medal of one's own (the medal list is 5; none sends 4).
bool sharesOwnMedal(std::int64_t screen) { return screen == 4 || screen == 5; }

int shareTargetNumber(const Value& name) {
  for (const auto& [target, number] : kShareTargets) {
    if (name.isText() && name.text() == target) return number;
  }
  return 0;
}

bool isChargingStage(int state) { return state >= BatteryCharging::kStateFast && state <= BatteryCharging::kStateComplete; }

// The machine announces the new state after taking it, when its own interval already reads 0 for
// "not charging": the length is taken from the charge's start instead.
std::int64_t endedChargeSeconds(BatteryCharging& machine) {
  const std::uint32_t start = machine.currentContext().uChargingStartTime;
  if (start == 0) return static_cast<std::int64_t>(machine.getLastChargingTimeInterval());
  return std::max<std::int64_t>(0, platform::nowSince1970Whole() - static_cast<std::int64_t>(start));
}

Date sourceNow() { return Date::fromSince1970(platform::nowSince1970()); }

MedalEnvironmentMgr& counters() { return MedalEnvironmentMgr::sharedSingleton(); }

void post(int type, int parameter1 = 0, std::int64_t parameter2 = 0) {
  MedalDataBaseMgr::sharedSingleton().postEvent(type, parameter1, parameter2);
}

}  // namespace

MedalDataSource& MedalDataSource::sharedSingleton() {
  return platform::Singleton<MedalDataSource>::get("medals.MedalDataSource");
}

MedalDataSource::MedalDataSource() {
  observeNotifications();
  BatteryCharging::sharedInstance().addObserver(this);
}

MedalDataSource::~MedalDataSource() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MedalDataSource::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, "notify_clear_start", nullptr,
                     [this](const platform::Notification& note) { postClearEvent(note.userInfo); });
  center.addObserver(this, "notify_sweepora_start", nullptr, [this](const platform::Notification&) { postSweeporaEvent(); });
  center.addObserver(this, "notify_medal_downloadapp", nullptr,
                     [this](const platform::Notification& note) { postMarketDownloadApp(note.userInfo); });
  center.addObserver(this, "notify_charging_share", nullptr,
                     [this](const platform::Notification& note) { postEventShare(note.userInfo); });
  center.addObserver(this, platform::kApplicationDidEnterBackgroundNotification, nullptr,
                     [this](const platform::Notification&) { applicationWillEnterBackground(); });
}

// --- Screens and settings -------------------------------------------------------------------------------

void MedalDataSource::onUseSystemFuction(int function) {
  int firstUse = MedalFunctionNone;
  if (function >= MedalFunctionState && function <= MedalFunctionSettings && !counters().flag(kFunctionFlags[function])) {
    counters().setFlag(kFunctionFlags[function], true);
    firstUse = function;
  }
  post(MedalEventFunctionUse, firstUse);
}

void MedalDataSource::onFeedBackByChannel(const std::string& channel) {
  if (channel == "feedback.email") counters().setFlag(key::isFeedBack_By_Email, true);
  if (channel == "feedback.weixin") counters().setFlag(key::isFeedBack_By_WeiXin, true);
  post(MedalEventFeedback, channel == "feedback.weixin" ? 1 : 0);
}

void MedalDataSource::postClearEvent(const platform::Dictionary& userInfo) {
  counters().addOne({key::useQuicken_All, key::useQuicken_day, key::useQuicken_week, key::useQuicken_month});
  post(MedalEventBoost, platform::valueFor(userInfo, "clearMemoryBefore").intValue(),
       platform::valueFor(userInfo, "clearMemoryAfter").integerValue());
}

void MedalDataSource::postSweeporaEvent() {
  counters().addOne({key::useSweepora_All, key::useSweepora_day, key::useSweepora_week, key::useSweepora_month});
  post(MedalEventStorageClean);
}

void MedalDataSource::postMarketDownloadApp(const platform::Dictionary& userInfo) {
  counters().addOne({key::downloadCount_all, key::downloadCount_week, key::downloadCount_day, key::downloadCount_month});
  post(MedalEventAppDownload, 0, platform::valueFor(userInfo, "downloadApp_id").integerValue());
}

void MedalDataSource::postEventShare(const platform::Dictionary& userInfo) {
  const std::int64_t screen = platform::valueFor(userInfo, "wherebeshare").integerValue();
  if (sharesOwnMedal(screen)) counters().setFlag(key::isShareMyMedal, true);
  post(MedalEventShare, shareTargetNumber(platform::valueFor(userInfo, "sharetype")), screen);
}

// --- The application's life -----------------------------------------------------------------------------

void MedalDataSource::appControlWillResume(const void*, const Value&) {
  if (!counters().time(key::theTimeOfLastUse)) counters().setTime(key::theTimeOfLastUse, sourceNow());
  post(MedalEventResume);
  isCanUpdateUseTimes_ = false;
  tryResetEnvironment();
  isCanUpdateUseTimes_ = true;
}

void MedalDataSource::appControlWillSuspend(const void*, const Value&) {
  post(MedalEventSuspend);
  counters().saveToFile();
}

void MedalDataSource::appControlDidEnterbackground(const void*, const Value&) {
  counters().setTime(key::theTimeOfLastEnterBackground, sourceNow());
  // The background task has ended, when the phone suspends the application and its delayed calls:
  // the 5 s passes stop, and run again in each fetch window and from the next resume on.
  if (!isResetTimerStarted_) return;
  stopPasses();
  passesWaitForFetchWindows_ = true;
}

void MedalDataSource::appControlWillEnterForeground(const void*, const Value&) {
  passesWaitForFetchWindows_ = false;
  counters().setTime(key::theTimeOfLastUse, sourceNow());
}

void MedalDataSource::appControlFetch(const void*, const Value&) {
  if (!passesWaitForFetchWindows_ || isResetTimerStarted_) return;
  // The pass that fell due while the application did not run comes as the window opens.
  isResetTimerStarted_ = true;
  onTimeTryResetEnvironment();
}

void MedalDataSource::appControlDidEndFetch(const void*, const Value&) {
  if (passesWaitForFetchWindows_) stopPasses();
}

void MedalDataSource::applicationWillEnterBackground() {
  counters().setTime(key::theTimeOfLastEnterBackground, sourceNow());
  counters().setTime(key::theTimeOfLastUse, std::nullopt);
  counters().saveToFile();
}

// --- Charges --------------------------------------------------------------------------------------------

void MedalDataSource::onChargingStateChange(BatteryCharging& machine, ChargingState current, ChargingState next) {
  const int currentState = chargingStateNumber(current);
  const int newState = chargingStateNumber(next);
  lastChargingTime_.reset();
  if (newState == BatteryCharging::kStateNotCharging && isChargingStage(currentState)) {
    post(MedalEventChargeEnded, chargingStateNumber(machine.State()), endedChargeSeconds(machine));
    return;
  }
  const bool wasIdle = currentState == BatteryCharging::kStateNotCharging || currentState == BatteryCharging::kStateUndetermined;
  if (wasIdle && isChargingStage(newState)) scheduleChargeCheck(sourceNow(), kChargeCountDelay);
}

void MedalDataSource::onChargingStateRestore(BatteryCharging&, const tagBATTERYCHARGING_CONTEXT*,
                                             const tagBATTERYCHARGING_CONTEXT* backup) {
  if (!backup) return;
  const Date start = Date::fromSince1970(backup->uChargingStartTime);
  const double elapsed = platform::nowSince1970() - start.since1970();
  scheduleChargeCheck(start, elapsed >= kChargeCountDelay ? 0 : kChargeCountDelay - elapsed);
}

void MedalDataSource::scheduleChargeCheck(Date chargeStart, double delay) {
  lastChargingTime_ = chargeStart;
  platform::performAfterDelay(weakSelf_.get(), "onCheckAddChargingTimes:", Value(chargeStart), delay,
                              [this, chargeStart] { onCheckAddChargingTimes(chargeStart); });
}

void MedalDataSource::onCheckAddChargingTimes(Date chargeStart) {
  if (!lastChargingTime_ || *lastChargingTime_ != chargeStart) return;
  lastChargingTime_.reset();
  const int state = chargingStateNumber(BatteryCharging::sharedInstance().State());
  if (state != BatteryCharging::kStateNotCharging && state != BatteryCharging::kStateUndetermined) {
    post(MedalEventChargeCounted);
  }
}

// --- The 5 s timer --------------------------------------------------------------------------------------

void MedalDataSource::onTimeTryResetEnvironment() {
  tryResetEnvironment();
  counters().saveInBackground();
  schedulePass();
}

void MedalDataSource::stopPasses() {
  platform::cancelPerformRequests(this, "onTimeTryResetEnvironment", Value());
  isResetTimerStarted_ = false;
}

void MedalDataSource::schedulePass() {
  platform::performAfterDelay(weakSelf_.get(), "onTimeTryResetEnvironment", Value(), kResetInterval,
                              [this] { onTimeTryResetEnvironment(); });
}
