#pragma once
// The application's one statistics object: every screen reports page views and uses of functions
// through it. It registers the merge rules of its five record names, supplies the common infos
// sent with every upload, and for some operations sends the same event to the page-view analytics
// tracker it was made with and to the event analytics.
//
// The launch makes it once with initSharedInstanceWithArgsEnviroment(); before that
// sharedInstance() is null and what is reported is lost. The tracking operations may be called from
// any thread; creation belongs to the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/stats/tqm_stat_v5_base.h"
#include "platform/foundation/value.h"

namespace platform {
class AnalyticsTracker;
}

class TqmStatInitArgs {
 public:
  // The launch values alone, without session ids.
  explicit TqmStatInitArgs(platform::Dictionary environment);
  TqmStatInitArgs(std::optional<std::string> fSessionId, std::optional<std::string> gSessionId,
                  platform::Dictionary environment);

  static TqmStatInitArgs argsWithEnviroment(platform::Dictionary environment);
  static TqmStatInitArgs argsWithFlurrySessionId(std::optional<std::string> fSessionId,
                                                 std::optional<std::string> gSessionId,
                                                 platform::Dictionary environment);

  const std::optional<std::string>& fSessionId() const { return fSessionId_; }
  const std::optional<std::string>& gSessionId() const { return gSessionId_; }
  const platform::Dictionary& environment() const { return environment_; }

 private:
  std::optional<std::string> fSessionId_;
  std::optional<std::string> gSessionId_;
  platform::Dictionary environment_;
};

class TqmStat final : public TqmStatV5Base {
 public:
  static constexpr const char* kFuncEnterTimes = "ios_battery_func_enter_times";
  static constexpr const char* kFuncUsingTimes = "ios_battery_func_using_times";
  static constexpr const char* kUserActivity = "ios_battery_user_activity";
  static constexpr const char* kOpenTimes = "ios_battery_open";
  static constexpr const char* kFuncUsingWithArgs = "ios_battery_func_using#with_args";
  // The information-file key of the key filler shared with the statistics server.
  static constexpr const char* kKeyFillerInfoKey = "statkeyfiller";

  // Replaces the shared recorder with a new one made from the launch values and returns it.
  static std::shared_ptr<TqmStat> initSharedInstanceWithArgsEnviroment(const TqmStatInitArgs& args);
  // The same, but the analytics tracker is taken only when the arguments carry a session id.
  static std::shared_ptr<TqmStat> initSharedInstanceWithArgs(const TqmStatInitArgs& args);
  // Null until the launch made one.
  static std::shared_ptr<TqmStat> sharedInstance();

  // The launch values of the runtime context, under the keys the common infos read.
  static platform::Dictionary launchEnvironment();
  // The information file's key filler (empty without one); the fixture server shares it too.
  static std::string keyFillerSetting();

  const TqmStatInitArgs& initArgs() const { return initArgs_; }

  // --- Tracking --------------------------------------------------------------------------------------
  void trackPageview(std::string_view page);
  void trackPageviewOnlyV5(std::string_view page);
  void trackFuncUsing(std::string_view func, const platform::Dictionary& params,
                      std::optional<std::string_view> action);
  void trackFuncUsing(std::string_view func, std::optional<std::string_view> action);
  void trackFuncUsing(std::string_view func, const platform::Dictionary& params);
  void trackFuncUsing(std::string_view func);
  void trackFuncUsingOnlyV5(std::string_view func, const platform::Dictionary& params,
                            std::optional<std::string_view> action);
  void trackFuncUsingOnlyV5(std::string_view func);
  void trackUserActivity();
  void trackUserActivityOnlyV5();
  void trackOpenTimes();
  void trackAlarmFuncUsing(std::string_view func, std::string_view action, const platform::Value& interval);
  void trackAlarmFuncUsingOnlyV5(const platform::Value& status, std::string_view action, const platform::Value& type);

  // Holds off arming save ticks (records stay in memory) until startFileOperation().
  void stopFileOperation() { setReadyToSave(true); }
  void startFileOperation() { setReadyToSave(false); }

  platform::Dictionary onGetCommonInfos() override;

 private:
  TqmStat(TqmStatInitArgs args, bool takeTracker);
  static std::shared_ptr<TqmStat> make(const TqmStatInitArgs& args, bool takeTracker);

  void _initActions();
  void recordFuncUsing(std::string_view func, const platform::Dictionary& params);
  void _gTrackEventWithCategory(std::string_view category, std::string_view action, std::string_view label,
                                std::optional<std::int64_t> value = std::nullopt);
  void _fLogEvent(std::string_view name);
  void _fLogEvent(std::string_view name, const platform::Dictionary& parameters);

  const TqmStatInitArgs initArgs_;
  std::shared_ptr<platform::AnalyticsTracker> gTracker_;
};
