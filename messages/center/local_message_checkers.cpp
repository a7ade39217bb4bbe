// The local message checkers and the heavy-app value object.

#include "messages/center/local_message_checkers.h"

#include <set>

#include "battery/ports/app_rank_port.h"
#include "common/foundation/cvn_auto_retry_invoker.h"
#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/date_extensions.h"
#include "common/foundation/user_defaults_extensions.h"
#include "common/helpers/language_check.h"
#include "messages/center/messages_manage.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/work_in_flight.h"
#include "shell/context/cvn_app.h"

using platform::Array;
using platform::Value;

namespace {

constexpr const char* kLastHeavyAppPromptKey = "lastPromptOpenPowerConsumptionTime";
constexpr const char* kLastFreeMemoryPromptKey = "lastPromptDate";
constexpr int kHeavyDrainLevel = 5;
constexpr double kHeavyAppPromptDays = 5;
constexpr double kHeavyAppRetrySeconds = 30;
constexpr int kHeavyAppRetries = 10;
constexpr double kKickOffRunSeconds = 400;
constexpr float kLowFreeMemoryRate = 0.2f;

platform::Date checkerNow() { return platform::Date::fromSince1970(platform::nowSince1970()); }

// A checker thread's work may post the heavy-app message to the main loop until it returns.
platform::WorkInFlight& checkerThreadsInFlight() {
  // Left on the heap without a delete, so a worker that finishes while the process destroys its
  // statics can still call end() on it.
  static auto* kind = new platform::WorkInFlight("local message checker threads");
  return *kind;
}

}  // namespace

// --- PowerConsumptionApp ----------------------------------------------------------------------------

std::shared_ptr<PowerConsumptionApp> PowerConsumptionApp::create(std::string appName, float value) {
  return std::make_shared<PowerConsumptionApp>(std::move(appName), value);
}

std::shared_ptr<PowerConsumptionApp> PowerConsumptionApp::createWithDict(const Value& record) {
  return create(_getNameFromDict(record), record["l"].floatValue());
}

std::string PowerConsumptionApp::_getNameFromDict(const Value& record) {
  const char* key = "en";
  if (LanguageCheck::isSimplifiedChinese()) {
    key = "Cn";
  } else if (LanguageCheck::isTraditionalChinese()) {
    key = "tw";
  }
  Value name = record[key];
  return name.isNil() ? record["en"].stringValue() : name.stringValue();
}

// --- PowerConsumptionChecker -----------------------------------------------------------------------

PowerConsumptionChecker& PowerConsumptionChecker::sharedInstance() {
  return platform::Singleton<PowerConsumptionChecker>::get("messages.PowerConsumptionChecker",
                                                        [] { return new PowerConsumptionChecker; });
}

void PowerConsumptionChecker::checkPromptOpenPowerConsumption() {
  if (_canPromptOpenPowerConsumption()) MessagesManage::sharedSingleton().updatePowerConsumptionUsingPromptMsg();
}

bool PowerConsumptionChecker::_canPromptOpenPowerConsumption() const { return CvnApp::currentApp().launchCount() == 2; }

bool PowerConsumptionChecker::_canPromptPowerConsumption() {
  // The true makes a missing date be stored as now and returned, so *last below has a value. This
  // happens whatever the launch count, so a question at the first launch already starts the five
  // days.
  std::optional<platform::Date> last = NSUserDefaults_CvnExtension::dateVal(kLastHeavyAppPromptKey, checkerNow(), true);
  const std::uint32_t launchCount = CvnApp::currentApp().launchCount();
  // The third launch ignores the date. At a count of 4, 4.9 days give false and 5 days give true;
  // counts 1 and 2 give false whatever the date.
  const bool can = launchCount == 3 ||
                   (launchCount >= 4 && NSDate_CvnExtension::daysSinceFrom(*last) >= kHeavyAppPromptDays);
  // From the fourth launch on, a second question right after a YES therefore gets NO. At the third
  // launch it gets YES again, because the date isn't consulted there.
  if (can) NSUserDefaults_CvnExtension::dateVal(kLastHeavyAppPromptKey, checkerNow());
  return can;
}

bool PowerConsumptionChecker::_promptPowerConsumption() {
  Value rank = appRankPort().get()->runningAppsAboveLevel(kHeavyDrainLevel);
  // False makes the retry invoker ask again, so it means that the rank gave no list, not that too
  // few apps run.
  if (!rank.isArray()) return false;
  Array names;
  // The set decides whether a name is new, while the array keeps the rank's order. Maps, Video,
  // Maps, Game becomes Maps, Video, Game, and the limit below counts these three names, not the
  // four records.
  std::set<std::string> seen;
  for (const Value& record : rank.arrayItems()) {
    std::shared_ptr<PowerConsumptionApp> app = PowerConsumptionApp::createWithDict(record);
    if (seen.insert(app->appName()).second) names.push_back(Value(app->appName()));
  }
  if (names.size() > 2) {
    // The names are captured by copy because the call doesn't wait: this method may have returned,
    // and its array be gone, when the block runs.
    platform::RunLoop::main().performOnMain(
        [names] { MessagesManage::sharedSingleton().updatePowerConsumptionMsg(names); }, false);
  }
  return true;
}

void PowerConsumptionChecker::kickOffChecker() {
  CvnAutoRetryInvoker::startWithTimeInterval(
      kHeavyAppRetrySeconds, [](const Value&) { return PowerConsumptionChecker::sharedInstance()._promptPowerConsumption(); },
      kHeavyAppRetries);
  // Then the caller's loop runs on for 400 s, long enough for the ten tries. The retries are timers
  // of the main loop, so only a caller there runs it; another thread has no loop and goes on.
  if (platform::RunLoop::isMainThread()) platform::RunLoop::main().runUntilDate(platform::nowSince1970() + kKickOffRunSeconds);
}

void PowerConsumptionChecker::startCheckerThread(std::function<void(std::stop_token)> work) {
  // Counted before the thread exists, so a wait for work in flight begun right after this call
  // can't miss it.
  checkerThreadsInFlight().begin();
  // The new thread already runs when the assignment asks the old one to stop and joins it, so the
  // two works may overlap. The caller blocks until the old work returns, so work has to heed its
  // token.
  checkerThread_ = std::jthread([work = std::move(work)](std::stop_token stop) {
    work(stop);
    // Comes after the work, so whatever the work posted to the main loop is already queued when
    // the count drops.
    checkerThreadsInFlight().end();
  });
}

// Raises the token and returns without joining; with no thread started it does nothing.
void PowerConsumptionChecker::appControlWillSuspend(const void*, const Value&) { checkerThread_.request_stop(); }

// --- PostMessageChecker and FreeMemoryChecker -----------------------------------------------------

PostMessageChecker& PostMessageChecker::sharedInstance() {
  return platform::Singleton<PostMessageChecker>::get("messages.PostMessageChecker", [] { return new PostMessageChecker; });
}

FreeMemoryChecker& FreeMemoryChecker::sharedInstance() {
  return platform::Singleton<FreeMemoryChecker>::get("messages.FreeMemoryChecker", [] { return new FreeMemoryChecker; });
}

void FreeMemoryChecker::_promptFreeMemoryMessage() {
  // A free rate of 0.25 leaves both store and date alone; 0.15 goes on.
  if (CvnSysInfo::getFreeMemoryRate() >= kLowFreeMemoryRate) return;
  MessagesManage::sharedSingleton().updateFreeMemoryMsg();
  NSUserDefaults_CvnExtension::dateVal(kLastFreeMemoryPromptKey, checkerNow());
}
