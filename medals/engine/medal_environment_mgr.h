#pragma once
// The usage counters medals are judged on: use time, days of use in a row, app downloads from the
// market, charges, memory boosts and storage cleanings, each as a total and per day, week and month
// with the best day, week and month so far; flags for the functions used today, feedback and
// medal sharing; the times of the last reset pass, of the current stay in the foreground and of
// the last trip to the background.
//
// One shared instance holds the live counters; duplicate() makes the separate copies each medal
// event carries, which rules read as "environment". Rules see only the counters' property names
// (environment.useTimes, environment.isUseStateFuction, ...), currentLanguage and the runtime
// context's read-only properties under currentApp; any other name is undefined and fails the rule.
//
// Saved in Documents/"medalEvironment.plist" as a check-valued container whose "data" is the
// counters' own property list, so that an edited file earns nothing: a container whose check fails
// is moved aside and counting starts over; a plain file of an older install is read once and
// rewritten as a container. The keys that describe only this process (the stay in the foreground,
// today's function flags, feedback and sharing flags, the recounted charge counts) are never saved.
//
// Main thread only.

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

// The counters' keys, named after their properties.
namespace medal_counter {
inline constexpr const char* useContinous_day = "ucd";
inline constexpr const char* useContinous_day_heighest = "ucdh";
inline constexpr const char* theTimeOfTryResetEnvironment = "ttotre";
inline constexpr const char* theTimeOfLastUse = "theTimeOfLastUse";
inline constexpr const char* theTimeOfLastEnterBackground = "last_enter_background_time";
inline constexpr const char* useTimes = "ut";
inline constexpr const char* useTimes_once = "uto";
inline constexpr const char* useTimes_day = "utd";
inline constexpr const char* useTimes_week = "utw";
inline constexpr const char* useTimes_month = "utm";
inline constexpr const char* useTimes_day_heighest = "utdh";
inline constexpr const char* useTimes_week_heighest = "utwh";
inline constexpr const char* useTimes_month_heighest = "utmh";
inline constexpr const char* downloadCount_all = "dca";
inline constexpr const char* downloadCount_day = "dcd";
inline constexpr const char* downloadCount_week = "dcw";
inline constexpr const char* downloadCount_month = "dcm";
inline constexpr const char* downloadCount_day_heighest = "dcdh";
inline constexpr const char* downloadCount_week_heighest = "dcwh";
inline constexpr const char* downloadCount_month_heighest = "dcmh";
inline constexpr const char* chargingTimes_week = "ctw";
inline constexpr const char* chargingTimes_month = "ctm";
inline constexpr const char* chargingTimes_week_heighest = "ctwh";
inline constexpr const char* chargingTimes_month_heighest = "ctmh";
inline constexpr const char* useQuicken_All = "uqa";
inline constexpr const char* useQuicken_day = "uqd";
inline constexpr const char* useQuicken_week = "uqw";
inline constexpr const char* useQuicken_month = "uqm";
inline constexpr const char* useQuicken_day_heighest = "uqdh";
inline constexpr const char* useQuicken_week_heighest = "uqwh";
inline constexpr const char* useQuicken_month_heighest = "uqmh";
inline constexpr const char* useSweepora_All = "uswa";
inline constexpr const char* useSweepora_day = "uswd";
inline constexpr const char* useSweepora_week = "usww";
inline constexpr const char* useSweepora_month = "uswm";
inline constexpr const char* useSweepora_day_heighest = "uswdh";
inline constexpr const char* useSweepora_week_heighest = "uswwh";
inline constexpr const char* useSweepora_month_heighest = "uswmh";
inline constexpr const char* version = "version";
// Flags are kept under their property names.
inline constexpr const char* isUseStateFuction = "isUseStateFuction";
inline constexpr const char* isUseChargingFuction = "isUseChargingFuction";
inline constexpr const char* isUseClearFuction = "isUseClearFuction";
inline constexpr const char* isUseMarketFuction = "isUseMarketFuction";
inline constexpr const char* isUseMoreFuction = "isUseMoreFuction";
inline constexpr const char* isUseSystemFuction = "isUseSystemFuction";
inline constexpr const char* isUseAppChargingRankFuction = "isUseAppChargingRankFuction";
inline constexpr const char* isUseChargingHistoryFuction = "isUseChargingHistoryFuction";
inline constexpr const char* isUseMessageCenterFuction = "isUseMessageCenterFuction";
inline constexpr const char* isUseSettingsFuction = "isUseSettingsFuction";
inline constexpr const char* isFeedBack_By_Email = "isFeedBack_By_Email";
inline constexpr const char* isFeedBack_By_WeiXin = "isFeedBack_By_WeiXin";
inline constexpr const char* isShareMyMedal = "isShareMyMedal";
}  // namespace medal_counter

// The levels of the level medals, shared by the built-in rules, the engine and the hints.
std::span<const int> MedalLevelsOfUseContinousDay();
std::span<const int> MedalLevelsOfUseTimes();  // hours
std::span<const int> MedalLevelsOfDownloadCount();
std::span<const int> MedalLevelsOfUseQuicken();
std::span<const int> MedalLevelsOfStorageCleaning();

class MedalEnvironmentMgr final : public platform::ValueObject,
                                  public std::enable_shared_from_this<MedalEnvironmentMgr> {
 public:
  static constexpr int kCurrentVersion = 2;
  static constexpr const char* kFileName = "medalEvironment.plist";

  // The live counters, loaded from the file on first use.
  static MedalEnvironmentMgr& sharedSingleton();
  explicit MedalEnvironmentMgr(platform::Dictionary environments = {});

  // A separate copy of every counter, as an event carries it.
  std::shared_ptr<MedalEnvironmentMgr> duplicate() const;

  // The most a counter holds: readers show and compare counts, and records of seconds, as int.
  // Another version's file may hold anything: a count or a number of seconds that is negative, not
  // finite or past these reads as missing, and counting up stops here.
  static constexpr int kMostCount = std::numeric_limits<int>::max();
  static constexpr double kMostSeconds = std::numeric_limits<int>::max();

  // --- Typed reads and writes by key; a missing key reads as 0, NO or nothing -------------------
  double seconds(std::string_view key) const;
  // Stops at kMostSeconds.
  void setSeconds(std::string_view key, double value);
  int count(std::string_view key) const;
  void setCount(std::string_view key, int value);
  void addOne(std::initializer_list<const char*> keys);
  // The count of `key` plus one, stopping at kMostCount.
  int countOneMore(std::string_view key) const;
  bool flag(std::string_view key) const;
  void setFlag(std::string_view key, bool value);
  // Times as seconds since 1970; nothing removes the key. A stored time before 2001 or more than a
  // day after now (another version's, a wrong clock's) reads as nothing.
  std::optional<platform::Date> time(std::string_view key) const;
  void setTime(std::string_view key, std::optional<platform::Date> value);

  // The seconds of the current stay in the foreground, growing while theTimeOfLastUse is set.
  double useTimes_once() const;
  int version() const { return count(medal_counter::version); }

  // --- The file ------------------------------------------------------------------------------------
  void load();
  // Takes the counters a checked file holds (a property list of a dictionary), in the current
  // layout; anything else starts the counting over and answers NO. Does not save.
  bool loadCounters(std::string_view contents);
  // YES when the file was written, flushed; it waits for the saves still queued by
  // saveInBackground, so that an older copy never lands over it.
  bool saveToFile() const;
  // The 5 s pass's save: the counters are taken now and written in order on a worker, unflushed (a
  // power cut costs the seconds counted since the last flushed save), since the rename over the
  // old file waits for the disk and would wake the main thread a second time every pass.
  void saveInBackground() const;
  // The counters; without the keys of this process alone when stripped.
  platform::Dictionary toDictionary(bool stripped) const;
  // Moves the long keys of a version-1 layout to their short keys, then marks version 2. Layouts
  // of another version are left as they are.
  void updateToNewConfig();
  // Takes the counters of a restored backup in place of these: totals and records as restored, the
  // day, week and month counts at 0, the stay in the foreground starting now, and the days in a row
  // at 1, or at 0 where the next pass will count today itself (no pass restored, or the last one
  // yesterday). Does not save.
  void reloadEnvironments(const platform::Dictionary& environments);

  // Rules read the properties by name.
  platform::Value valueForKey(std::string_view key) const override;
  bool readKey(std::string_view key, platform::Value& out) const override;

 private:
  std::string filePath() const;
  // The file's bytes for the counters as they are now: a checked container, or nothing with the
  // reason in error.
  std::optional<std::string> fileContents(std::string* error) const;
  void startOver();

  platform::Dictionary environments_;
};
