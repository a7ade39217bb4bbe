/*
 * Turns page views, uses of functions, openings and alarms into named records for the base
 * recorder; the operations without the OnlyV5 suffix also send matching events to the outside
 * analytics. make() builds a recorder, gives it its key filler and merge rules and only then puts
 * it in a slot guarded by a mutex, from which sharedInstance() hands it out. The launch values
 * travel in the init arguments and come back through onGetCommonInfos(). The page-view tracker is
 * fetched once, in the constructor, and its events are skipped when there is none.
 */
#include "net/stats/tqm_stat.h"

#include <mutex>

#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/resources.h"
#include "platform/services/analytics.h"
#include "platform/services/event_analytics.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

constexpr const char* kStatOperationCategory = "Operation";
// Stands in for the action when trackFuncUsing() gets none.
constexpr const char* kStatDefaultFuncAction = "using";

// The mutex guards the pointer alone, not the recorder behind it.
struct SharedStat {
  std::mutex mutex;
  std::shared_ptr<TqmStat> instance;
};

// Made on first use and not deleted, so the slot stays usable while other static objects are
// destroyed at exit. Registering the reset inside the initialiser makes it happen once, however
// many threads arrive first.
SharedStat& sharedStat() {
  static SharedStat* shared = [] {
    auto* created = new SharedStat();
    platform::registerReset("net.TqmStat", [created] {
      // Declared before the lock so that it is destroyed after the unlock: a recorder whose last
      // reference this is then runs its destructor without holding the mutex.
      std::shared_ptr<TqmStat> dropped;
      std::lock_guard lock(created->mutex);
      dropped.swap(created->instance);
    });
    return created;
  }();
  return *shared;
}

// The common infos' keys and the launch values they come from.
constexpr std::pair<const char*, const char*> kStatCommonInfoSources[] = {
    {"did", "udid"},          {"systemVersion", "systemVersion"},
    {"mac", "mac"},           {"appVersion", "appVersion"},
    {"appName", "appName"},   {"appId", "appId"},
    {"channel", "channel"},   {"deviceModel", "deviceModel"},
    {"language", "language"}, {"deviceId", "deviceId"},
    {"isJB", "isJB"},         {"idfa", "idfa"},
};

}  // namespace

// --- Arguments ---------------------------------------------------------------------------------------

TqmStatInitArgs::TqmStatInitArgs(platform::Dictionary environment)
    : TqmStatInitArgs(std::nullopt, std::nullopt, std::move(environment)) {}

TqmStatInitArgs::TqmStatInitArgs(std::optional<std::string> fSessionId, std::optional<std::string> gSessionId,
                                 platform::Dictionary environment)
    : fSessionId_(std::move(fSessionId)), gSessionId_(std::move(gSessionId)), environment_(std::move(environment)) {}

TqmStatInitArgs TqmStatInitArgs::argsWithEnviroment(platform::Dictionary environment) {
  return TqmStatInitArgs(std::move(environment));
}

// Both ids have the same type, so swapping them compiles; the second is the one
// initSharedInstanceWithArgs() looks at.
TqmStatInitArgs TqmStatInitArgs::argsWithFlurrySessionId(std::optional<std::string> fSessionId,
                                                         std::optional<std::string> gSessionId,
                                                         platform::Dictionary environment) {
  return TqmStatInitArgs(std::move(fSessionId), std::move(gSessionId), std::move(environment));
}

// --- Creation ----------------------------------------------------------------------------------------

TqmStat::TqmStat(TqmStatInitArgs args, bool takeTracker) : TqmStatV5Base(nullptr), initArgs_(std::move(args)) {
  // The tracker is taken at this moment or not at all: one that starts running later is not picked
  // up by this recorder.
  kGATracker& wrapper = kGATracker::sharedTracker();
  if (takeTracker && wrapper.isRunning()) gTracker_ = wrapper.tracker();
}

// The recorder is published last, so sharedInstance() can't return one that still lacks its key
// filler or merge rules. The constructor is private, hence the plain new.
std::shared_ptr<TqmStat> TqmStat::make(const TqmStatInitArgs& args, bool takeTracker) {
  std::shared_ptr<TqmStat> stat(new TqmStat(args, takeTracker));
  stat->init();
  stat->uploader().setKeyFiller(keyFillerSetting());
  stat->_initActions();
  SharedStat& shared = sharedStat();
  // Holds the replaced recorder until after the lock is released, since locals are destroyed in
  // reverse order. Moving it below the lock would run the old recorder's destructor under the
  // mutex.
  std::shared_ptr<TqmStat> previous;
  std::lock_guard lock(shared.mutex);
  previous.swap(shared.instance);
  shared.instance = stat;
  return stat;
}

std::shared_ptr<TqmStat> TqmStat::initSharedInstanceWithArgsEnviroment(const TqmStatInitArgs& args) {
  return make(args, true);
}

// Only a non-empty gSessionId brings the tracker in; fSessionId has no part in the choice.
std::shared_ptr<TqmStat> TqmStat::initSharedInstanceWithArgs(const TqmStatInitArgs& args) {
  return make(args, args.gSessionId() && !args.gSessionId()->empty());
}

// Returns a counted copy, so a caller's recorder stays alive even when make() or a reset replaces
// it meanwhile.
std::shared_ptr<TqmStat> TqmStat::sharedInstance() {
  SharedStat& shared = sharedStat();
  std::lock_guard lock(shared.mutex);
  return shared.instance;
}

std::string TqmStat::keyFillerSetting() {
  const std::string path = platform::Resources::pathForResource("cvnapp", "info");
  if (path.empty()) return {};
  return platform::readPropertyList(path, platform::PropertyListRoot::Dictionary)[kKeyFillerInfoKey].stringValue();
}

// The keys must match the second column of kStatCommonInfoSources, by which onGetCommonInfos()
// looks them up. The numbers and the flag are turned into text here, for example "1" or "0" for
// isJB.
platform::Dictionary TqmStat::launchEnvironment() {
  CvnApp& app = CvnApp::currentApp();
  return {
      {"udid", Value(app.udid())},
      {"systemVersion", Value(app.systemVersion())},
      {"mac", Value(app.pureWifiMacAddress())},
      {"appVersion", Value(app.appInternalVersion())},
      {"appName", Value(app.appName())},
      {"appId", Value(std::to_string(app.appId()))},
      {"channel", Value(std::to_string(app.appChannel()))},
      {"deviceModel", Value(app.deviceModel())},
      {"language", Value(app.currentLanguage())},
      {"deviceId", Value(app.deviceID())},
      {"isJB", Value(app.isJailBreakDevice() ? "1" : "0")},
      {"idfa", Value(app.advertisingIdentifier())},
  };
}

// The field names must be the ones the tracking operations write: "page" and "times" in
// trackPageviewOnlyV5(), "func" and "times" in recordFuncUsing(). Renaming one side alone would
// part the rule from its records.
void TqmStat::_initActions() {
  addAccumulationActionForName(kFuncEnterTimes, "times", "page");
  addAccumulationActionForName(kFuncUsingTimes, "times", "func");
  addAccumulationActionForName(kUserActivity, "times");
  addAccumulationActionForName(kOpenTimes, "times");
  addDefaultActionForName(kFuncUsingWithArgs);
}

platform::Dictionary TqmStat::onGetCommonInfos() {
  platform::Dictionary infos;
  // Each listed key is set, as text. Only "did" differs from its source, which is "udid".
  for (const auto& [key, source] : kStatCommonInfoSources) {
    infos[key] = Value(platform::valueFor(initArgs_.environment(), source).stringValue());
  }
  return infos;
}

// --- Tracking ----------------------------------------------------------------------------------------

void TqmStat::trackPageview(std::string_view page) {
  if (page.empty()) return;
  trackPageviewOnlyV5(page);
  if (gTracker_) gTracker_->sendView(page);
  // For the page "home" the record holds page "home" and times 1, the tracker gets "home" and this
  // event is "page.home".
  _fLogEvent("page." + std::string(page));
}

void TqmStat::trackPageviewOnlyV5(std::string_view page) {
  if (page.empty()) return;
  addRecordWithName(kFuncEnterTimes, {{"page", Value(page)}, {"times", Value(1)}});
}

// Uses without parameters go under the name registered with an accumulation rule on "func"; those
// with parameters go under the default action's name. The parameters win in the merge, so a
// "times" or "func" among them replaces the value built here.
void TqmStat::recordFuncUsing(std::string_view func, const platform::Dictionary& params) {
  const char* name = params.empty() ? kFuncUsingTimes : kFuncUsingWithArgs;
  const platform::Dictionary built{{"func", Value(func)}, {"times", Value(1)}};
  addRecordWithName(name, NSDictionary_TqmStat::tqmStat_combineDictionary(built, params));
}

void TqmStat::trackFuncUsing(std::string_view func, const platform::Dictionary& params,
                             std::optional<std::string_view> action) {
  if (func.empty()) return;
  recordFuncUsing(func, params);
  // Only a missing action becomes "using"; an empty one is kept. A plain trackFuncUsing("scan")
  // logs "scan-using".
  const std::string_view actionText = action ? *action : kStatDefaultFuncAction;
  _gTrackEventWithCategory(kStatOperationCategory, actionText, func, 1);
  _fLogEvent(std::string(func) + "-" + std::string(actionText));
}

void TqmStat::trackFuncUsing(std::string_view func, std::optional<std::string_view> action) {
  trackFuncUsing(func, {}, action);
}

void TqmStat::trackFuncUsing(std::string_view func, const platform::Dictionary& params) {
  trackFuncUsing(func, params, std::nullopt);
}

void TqmStat::trackFuncUsing(std::string_view func) { trackFuncUsing(func, {}, std::nullopt); }

// The action is ignored, because it only shapes the outside events and this variant sends none.
void TqmStat::trackFuncUsingOnlyV5(std::string_view func, const platform::Dictionary& params,
                                   std::optional<std::string_view>) {
  if (func.empty()) return;
  recordFuncUsing(func, params);
}

void TqmStat::trackFuncUsingOnlyV5(std::string_view func) { trackFuncUsingOnlyV5(func, {}, std::nullopt); }

void TqmStat::trackUserActivity() {
  trackUserActivityOnlyV5();
  _gTrackEventWithCategory("userActivity", "userActivity", "userActivity", 1);
  _fLogEvent("userActivity");
}

void TqmStat::trackUserActivityOnlyV5() { addRecordWithName(kUserActivity, "times", Value(1)); }

void TqmStat::trackOpenTimes() {
  addRecordWithName(kOpenTimes, "times", Value(1));
  _gTrackEventWithCategory(kStatOperationCategory, "openTimes", "openTimes", 1);
  _fLogEvent("operation.openTimes");
}

// The action names the record, and func goes into it under "Time". With func "8" and an interval
// whose text is "30", the tracker's label reads "Time8,Interval30", while the event analytics get
// the same pairs as the record.
void TqmStat::trackAlarmFuncUsing(std::string_view func, std::string_view action, const Value& interval) {
  if (func.empty()) return;
  const platform::Dictionary pairs{{"Time", Value(func)}, {"internal", interval}};
  addRecordWithName(action, pairs);
  _gTrackEventWithCategory(kStatOperationCategory, action,
                           "Time" + std::string(func) + ",Interval" + interval.stringValue(), 1);
  _fLogEvent(action, pairs);
}

void TqmStat::trackAlarmFuncUsingOnlyV5(const Value& status, std::string_view action, const Value& type) {
  addRecordWithName(action, {{"switchStatus", status}, {"type", type}});
}

// --- Outside analytics --------------------------------------------------------------------------------

void TqmStat::_gTrackEventWithCategory(std::string_view category, std::string_view action, std::string_view label,
                                       std::optional<std::int64_t> value) {
  // Without a tracker the event is dropped silently. A missing value counts as 1.
  if (gTracker_) gTracker_->sendEvent(category, action, label, value ? *value : 1);
}

void TqmStat::_fLogEvent(std::string_view name) { platform::EventAnalytics::shared().logEvent(name); }

void TqmStat::_fLogEvent(std::string_view name, const platform::Dictionary& parameters) {
  platform::EventAnalytics::shared().logEvent(name, parameters);
}
