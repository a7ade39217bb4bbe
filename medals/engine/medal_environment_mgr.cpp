/*
 * Keeps the usage counters in one dictionary under short keys and offers them as typed values, as
 * a checked file and as properties for rules. load() fills the dictionary from the file, and
 * updateToNewConfig() renames version-1 keys first, since the getters look up short keys only. The
 * setters change memory alone; a save turns the dictionary into bytes with fileContents() on the
 * calling thread and hands them to one serial writer queue. Rules enter through readKey(), which
 * maps a property name to a key and a kind and then calls the matching getter.
 */
#include "medals/engine/medal_environment_mgr.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "common/foundation/date_helper.h"
#include "medals/engine/config_file_utility.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/stored_time.h"
#include "shell/context/cvn_app.h"

using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

namespace key = medal_counter;

// The counters' writes, one at a time in the order given: the saves at once and the passes' saves
// share it, so the file always ends with the newest counters.
platform::DispatchQueue& countersWriter() {
  static auto* queue = new platform::DispatchQueue("medals.counters-writer");  // never destroyed: used until exit
  return *queue;
}

// Picks the getter readKey() calls for a property: seconds(), count(), flag() or time().
enum class CounterKind { Seconds, Count, Flag, Time };

// One row of the rule table: a property such as useTimes leads to the key "ut" and the kind
// Seconds, so a rule never meets the stored key.
struct CounterProperty {
  const char* key;
  CounterKind kind;
};

// The property names rules may read, with the key and kind behind each.
const std::map<std::string, CounterProperty, std::less<>>& counterProperties() {
  using K = CounterKind;
  // std::less<> lets find() take the string_view readKey() holds without building a std::string.
  // useTimes_once has no row because readKey() computes it, so a row for it would never be
  // reached.
  static const auto* properties = new std::map<std::string, CounterProperty, std::less<>>{
      {"useContinous_day", {key::useContinous_day, K::Count}},
      {"useContinous_day_heighest", {key::useContinous_day_heighest, K::Count}},
      {"theTimeOfTryResetEnvironment", {key::theTimeOfTryResetEnvironment, K::Time}},
      {"theTimeOfLastUse", {key::theTimeOfLastUse, K::Time}},
      {"theTimeOfLastEnterBackground", {key::theTimeOfLastEnterBackground, K::Time}},
      {"useTimes", {key::useTimes, K::Seconds}},
      {"useTimes_day", {key::useTimes_day, K::Seconds}},
      {"useTimes_week", {key::useTimes_week, K::Seconds}},
      {"useTimes_month", {key::useTimes_month, K::Seconds}},
      {"useTimes_day_heighest", {key::useTimes_day_heighest, K::Seconds}},
      {"useTimes_week_heighest", {key::useTimes_week_heighest, K::Seconds}},
      {"useTimes_month_heighest", {key::useTimes_month_heighest, K::Seconds}},
      {"downloadCount_all", {key::downloadCount_all, K::Count}},
      {"downloadCount_day", {key::downloadCount_day, K::Count}},
      {"downloadCount_week", {key::downloadCount_week, K::Count}},
      {"downloadCount_month", {key::downloadCount_month, K::Count}},
      {"downloadCount_day_heighest", {key::downloadCount_day_heighest, K::Count}},
      {"downloadCount_week_heighest", {key::downloadCount_week_heighest, K::Count}},
      {"downloadCount_month_heighest", {key::downloadCount_month_heighest, K::Count}},
      {"chargingTimes_week", {key::chargingTimes_week, K::Count}},
      {"chargingTimes_month", {key::chargingTimes_month, K::Count}},
      {"chargingTimes_week_heighest", {key::chargingTimes_week_heighest, K::Count}},
      {"chargingTimes_month_heighest", {key::chargingTimes_month_heighest, K::Count}},
      {"useQuicken_All", {key::useQuicken_All, K::Count}},
      {"useQuicken_day", {key::useQuicken_day, K::Count}},
      {"useQuicken_week", {key::useQuicken_week, K::Count}},
      {"useQuicken_month", {key::useQuicken_month, K::Count}},
      {"useQuicken_day_heighest", {key::useQuicken_day_heighest, K::Count}},
      {"useQuicken_week_heighest", {key::useQuicken_week_heighest, K::Count}},
      {"useQuicken_month_heighest", {key::useQuicken_month_heighest, K::Count}},
      {"useSweepora_All", {key::useSweepora_All, K::Count}},
      {"useSweepora_day", {key::useSweepora_day, K::Count}},
      {"useSweepora_week", {key::useSweepora_week, K::Count}},
      {"useSweepora_month", {key::useSweepora_month, K::Count}},
      {"useSweepora_day_heighest", {key::useSweepora_day_heighest, K::Count}},
      {"useSweepora_week_heighest", {key::useSweepora_week_heighest, K::Count}},
      {"useSweepora_month_heighest", {key::useSweepora_month_heighest, K::Count}},
      {"version", {key::version, K::Count}},
      {"isUseStateFuction", {key::isUseStateFuction, K::Flag}},
      {"isUseChargingFuction", {key::isUseChargingFuction, K::Flag}},
      {"isUseClearFuction", {key::isUseClearFuction, K::Flag}},
      {"isUseMarketFuction", {key::isUseMarketFuction, K::Flag}},
      {"isUseMoreFuction", {key::isUseMoreFuction, K::Flag}},
      {"isUseSystemFuction", {key::isUseSystemFuction, K::Flag}},
      {"isUseAppChargingRankFuction", {key::isUseAppChargingRankFuction, K::Flag}},
      {"isUseChargingHistoryFuction", {key::isUseChargingHistoryFuction, K::Flag}},
      {"isUseMessageCenterFuction", {key::isUseMessageCenterFuction, K::Flag}},
      {"isUseSettingsFuction", {key::isUseSettingsFuction, K::Flag}},
      {"isFeedBack_By_Email", {key::isFeedBack_By_Email, K::Flag}},
      {"isFeedBack_By_WeiXin", {key::isFeedBack_By_WeiXin, K::Flag}},
      {"isShareMyMedal", {key::isShareMyMedal, K::Flag}},
  };
  return *properties;
}

// Keys of this process alone, never saved.
constexpr std::array<const char*, 17> kInMemoryKeys = {
    key::useTimes_once,          key::theTimeOfLastUse,         key::isUseStateFuction,
    key::isUseChargingFuction,   key::isUseClearFuction,        key::isUseMarketFuction,
    key::isUseMoreFuction,       key::isUseSystemFuction,       key::isUseAppChargingRankFuction,
    key::isUseChargingHistoryFuction, key::isUseMessageCenterFuction, key::isUseSettingsFuction,
    key::isFeedBack_By_Email,    key::isFeedBack_By_WeiXin,     key::isShareMyMedal,
    key::chargingTimes_week,     key::chargingTimes_month};

// The long keys of version-1 files and their short keys. The old boost total is spelt as those
// files hold it.
constexpr std::pair<const char*, const char*> kVersionOneKeys[] = {
    {"useContinous_day", key::useContinous_day},
    {"useContinous_day_heighest", key::useContinous_day_heighest},
    {"theTimeOfTryResetEnvironment", key::theTimeOfTryResetEnvironment},
    {"useTimes", key::useTimes},
    {"useTimes_once", key::useTimes_once},
    {"useTimes_day", key::useTimes_day},
    {"useTimes_week", key::useTimes_week},
    {"useTimes_month", key::useTimes_month},
    {"useTimes_day_heighest", key::useTimes_day_heighest},
    {"useTimes_week_heighest", key::useTimes_week_heighest},
    {"useTimes_month_heighest", key::useTimes_month_heighest},
    {"downloadCount_all", key::downloadCount_all},
    {"downloadCount_day", key::downloadCount_day},
    {"downloadCount_week", key::downloadCount_week},
    {"downloadCount_month", key::downloadCount_month},
    {"downloadCount_day_heighest", key::downloadCount_day_heighest},
    {"downloadCount_week_heighest", key::downloadCount_week_heighest},
    {"downloadCount_month_heighest", key::downloadCount_month_heighest},
    {"chargingTimes_week", key::chargingTimes_week},
    {"chargingTimes_month", key::chargingTimes_month},
    {"chargingTimes_week_heighest", key::chargingTimes_week_heighest},
    {"chargingTimes_month_heighest", key::chargingTimes_month_heighest},
    {"uesQuicken_All", key::useQuicken_All},
    {"useQuicken_day", key::useQuicken_day},
    {"useQuicken_week", key::useQuicken_week},
    {"useQuicken_month", key::useQuicken_month},
    {"useQuicken_day_heighest", key::useQuicken_day_heighest},
    {"useQuicken_week_heighest", key::useQuicken_week_heighest},
    {"useQuicken_month_heighest", key::useQuicken_month_heighest},
    {"useSweepora_All", key::useSweepora_All},
    {"useSweepora_day", key::useSweepora_day},
    {"useSweepora_week", key::useSweepora_week},
    {"useSweepora_month", key::useSweepora_month},
    {"useSweepora_day_heighest", key::useSweepora_day_heighest},
    {"useSweepora_week_heighest", key::useSweepora_week_heighest},
    {"useSweepora_month_heighest", key::useSweepora_month_heighest},
};

// The levels in these arrays ascend. The accessors below return views of them, so they must stay
// in static storage.
constexpr int kLevelsOfUseContinousDay[] = {3, 5, 7, 10, 15, 30, 45, 60, 80};
// In hours, while the useTimes counter is in seconds: level 8 corresponds to 28,800 of the
// counter.
constexpr int kLevelsOfUseTimes[] = {1, 8, 20, 40, 70, 100, 140, 200};
constexpr int kLevelsOfDownloadCount[] = {2, 5, 10, 20, 40, 70, 100, 200};
constexpr int kLevelsOfUseQuicken[] = {1, 5, 10, 20, 40, 80, 150, 300};
constexpr int kLevelsOfStorageCleaning[] = {1, 20, 50, 100, 200, 300};

// Uses find() because the dictionary is const and a read must not add a key. A missing key gives a
// nil Value, which the typed getters turn into 0, false or nothing.
Value lookup(const Dictionary& dictionary, std::string_view name) {
  auto found = dictionary.find(name);
  return found == dictionary.end() ? Value() : found->second;
}

}  // namespace

// The span carries the array's length, so callers pick up an added level without a separate count
// to keep in step.
std::span<const int> MedalLevelsOfUseContinousDay() { return kLevelsOfUseContinousDay; }
std::span<const int> MedalLevelsOfUseTimes() { return kLevelsOfUseTimes; }
std::span<const int> MedalLevelsOfDownloadCount() { return kLevelsOfDownloadCount; }
std::span<const int> MedalLevelsOfUseQuicken() { return kLevelsOfUseQuicken; }
std::span<const int> MedalLevelsOfStorageCleaning() { return kLevelsOfStorageCleaning; }

// The factory hands the object over only after load() has run, so callers start from the file's
// counters. The first call may therefore write or move the file as well as read it.
MedalEnvironmentMgr& MedalEnvironmentMgr::sharedSingleton() {
  return platform::Singleton<MedalEnvironmentMgr>::get("medals.MedalEnvironmentMgr", [] {
    auto* counters = new MedalEnvironmentMgr();
    counters->load();
    return counters;
  });
}

// Takes the dictionary as it is, without migrating keys or setting a version. An empty one reports
// version 0 until load() or another loader runs.
MedalEnvironmentMgr::MedalEnvironmentMgr(Dictionary environments) : environments_(std::move(environments)) {}

// The copy holds the process-only keys too. With theTimeOfLastUse among them, useTimes_once() on
// the copy still grows with the clock, while its stored counters stand still.
std::shared_ptr<MedalEnvironmentMgr> MedalEnvironmentMgr::duplicate() const {
  BC_DCHECK_MAIN_THREAD();
  // Values are copied on their first write, so the copy never sees a later change of the original.
  return std::make_shared<MedalEnvironmentMgr>(environments_);
}

// A missing value and one that storedAmount() rejects both come out as 0, so callers cannot tell
// them apart.
double MedalEnvironmentMgr::seconds(std::string_view name) const {
  return platform::storedAmount(lookup(environments_, name), kMostSeconds).value_or(0);
}

void MedalEnvironmentMgr::setSeconds(std::string_view name, double value) {
  // The cap matters because seconds() reads anything past kMostSeconds as missing: 3,000,000,000
  // is stored as 2,147,483,647 and does not fall back to 0. Only the upper end is limited here.
  environments_[std::string(name)] = Value(std::min(value, kMostSeconds));
}

int MedalEnvironmentMgr::count(std::string_view name) const {
  // The cast to int loses nothing, because storedCount() is given kMostCount, the largest int, as
  // its limit.
  return static_cast<int>(platform::storedCount(lookup(environments_, name), kMostCount).value_or(0));
}

void MedalEnvironmentMgr::setCount(std::string_view name, int value) { environments_[std::string(name)] = Value(value); }

// Raises several counters for one event, such as a total with its day, week and month. A key
// listed twice goes up twice.
void MedalEnvironmentMgr::addOne(std::initializer_list<const char*> keys) {
  for (const char* name : keys) setCount(name, countOneMore(name));
}

// Only computes the next value; addOne() stores it. A count of 4 gives 5, and 2,147,483,647 gives
// itself, where a plain int addition would overflow.
int MedalEnvironmentMgr::countOneMore(std::string_view name) const {
  return static_cast<int>(platform::saturatingIncrement(count(name), kMostCount));
}

bool MedalEnvironmentMgr::flag(std::string_view name) const { return lookup(environments_, name).boolValue(); }

// Stored as the number 1 or 0. Clearing a flag keeps its key with 0, unlike setTime(), which
// removes the key.
void MedalEnvironmentMgr::setFlag(std::string_view name, bool value) { environments_[std::string(name)] = Value(value ? 1 : 0); }

std::optional<Date> MedalEnvironmentMgr::time(std::string_view name) const {
  // The range is checked against the clock at the moment of reading, so the same stored number can
  // read as a time now and as nothing after the clock is changed.
  const std::optional<double> stored = platform::storedTimeSince1970(lookup(environments_, name), platform::nowSince1970());
  if (!stored) return std::nullopt;
  return Date::fromSince1970(*stored);
}

void MedalEnvironmentMgr::setTime(std::string_view name, std::optional<Date> value) {
  if (!value) {
    // A property list has no nil, so an unset time is kept as an absent key. Erasing a key that is
    // not there changes nothing.
    environments_.erase(std::string(name));
    return;
  }
  environments_[std::string(name)] = Value(value->since1970());
}

// Adds the time since theTimeOfLastUse to the stored part without writing either: 50 stored and a
// stay begun 100 seconds ago give 150. Once theTimeOfLastUse is cleared, the result stands still
// at the stored part.
double MedalEnvironmentMgr::useTimes_once() const {
  double stored = seconds(key::useTimes_once);
  std::optional<Date> since = time(key::theTimeOfLastUse);
  return since ? stored + (platform::nowSince1970() - since->since1970()) : stored;
}

Dictionary MedalEnvironmentMgr::toDictionary(bool stripped) const {
  Dictionary copy = environments_;
  if (!stripped) return copy;
  // Works on the copy, so the live counters keep these keys. last_enter_background_time is not in
  // the list and so does reach the file, as do the weekly and monthly charge records.
  for (const char* name : kInMemoryKeys) copy.erase(name);
  return copy;
}

// Each long key found is copied to its short key and then erased. Where both exist, the long key's
// value replaces the short one's: uesQuicken_All = 7 ends as uqa = 7 whatever uqa held.
void MedalEnvironmentMgr::updateToNewConfig() {
  // A missing version is nil and differs from 1, so such a dictionary keeps its keys and stays
  // without a version.
  if (lookup(environments_, key::version) != Value(1)) return;
  for (const auto& [oldKey, newKey] : kVersionOneKeys) {
    auto found = environments_.find(std::string_view(oldKey));
    if (found == environments_.end()) continue;
    environments_[newKey] = found->second;
    // The erase follows the copy, so the two names in a table row must differ; a row with equal
    // names would lose its value here. Keys whose name did not change therefore have no row.
    environments_.erase(found);
  }
  // With version 2 set, a further call returns at the top, so migrating twice does no harm.
  setCount(key::version, kCurrentVersion);
}

void MedalEnvironmentMgr::reloadEnvironments(const Dictionary& environments) {
  // Replaces the whole dictionary: a live counter or flag that the restored one lacks is gone
  // afterwards.
  environments_ = environments;
  // Must come before the last pass is read below, since a version-1 dictionary holds that time
  // under its long key and time() would find nothing.
  updateToNewConfig();
  const Date now = Date::fromSince1970(platform::nowSince1970());
  setTime(key::theTimeOfLastUse, now);
  const std::optional<Date> lastPass = time(key::theTimeOfTryResetEnvironment);
  // With now on 13 March, a last pass on the 12th gives 0, one on the 13th gives 1 and one on the
  // 10th gives 1. A missing time, or one that time() rejects, gives 0. The restored run of days is
  // replaced in all these cases.
  const bool nextPassCountsToday =
      !lastPass || (!NSDateHelper::isTheSameDay(lastPass, now) && NSDateHelper::isContinous(lastPass, now));
  setCount(key::useContinous_day, nextPassCountsToday ? 0 : 1);
  // Totals and the "heighest" records are left out of this list on purpose of the reset: they keep
  // their restored values.
  for (const char* period : {key::downloadCount_day, key::downloadCount_week, key::downloadCount_month, key::useQuicken_day,
                             key::useQuicken_week, key::useQuicken_month, key::useSweepora_day, key::useSweepora_week,
                             key::useSweepora_month}) {
    setCount(period, 0);
  }
  // Zeroing the stored part of useTimes_once together with theTimeOfLastUse = now makes
  // useTimes_once() start from 0.
  for (const char* period : {key::useTimes_once, key::useTimes_day, key::useTimes_week, key::useTimes_month}) {
    setSeconds(period, 0);
  }
}

std::string MedalEnvironmentMgr::filePath() const {
  return platform::Sandbox::current().documentsPath() + "/" + kFileName;
}

namespace {
// The path is passed as a function, so building this namespace-scope object need not ask the
// sandbox for it. It has to name the same file as filePath(), which is private and needs an
// instance.
const platform::KeptPlace medalCountersKept([] { return platform::Sandbox::current().documentsPath() + "/" + MedalEnvironmentMgr::kFileName; });
}  // namespace

// Changes memory only; the file stays as it is until a save. The version is written back at once
// so that the next saved file is marked with the current layout.
void MedalEnvironmentMgr::startOver() {
  environments_.clear();
  setCount(key::version, kCurrentVersion);
}

bool MedalEnvironmentMgr::loadCounters(std::string_view contents) {
  // Done before parsing, so unreadable contents leave empty counters at the current version and
  // not the previous ones.
  startOver();
  Value counters = platform::readPropertyListData(contents, platform::PropertyListRoot::Dictionary);
  if (counters.isNil()) return false;
  // This also replaces the version startOver() just set with the one in the list, which
  // updateToNewConfig() then judges.
  environments_ = counters.dictionaryItems();
  updateToNewConfig();
  return true;
}

// Ends in one of four ways: no file leaves fresh counters, a plain dictionary is migrated and
// rewritten, a container that checks is taken, and anything else is moved aside with counting at
// zero.
void MedalEnvironmentMgr::load() {
  const std::string path = filePath();
  startOver();
  if (!platform::files::exists(path)) return;
  Value file = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  // One of the two entries is enough to count as a container. A file with "data" but no "c" thus
  // goes through the check and is not taken as a plain file, which would skip it.
  const bool isContainer = file.isDictionary() && (!file["data"].isNil() || !file["c"].isNil());
  if (file.isDictionary() && !isContainer) {
    // A plain file of an older install: taken once, then kept only in the checked form.
    environments_ = file.dictionaryItems();
    updateToNewConfig();
    // Runs after the migration so that the new container holds the short keys. It goes to the same
    // path and so replaces the plain file.
    saveToFile();
    return;
  }
  if (isContainer) {
    std::optional<std::string> contents = ConfigFileUtility::checkedContents(file);
    if (contents && loadCounters(*contents)) return;
  }
  platform::log("medals", "the usage counters in " + path + " do not check; kept aside, counting starts over");
  // Moving the file frees the path, so the next save creates a new file and does not overwrite the
  // rejected one.
  platform::files::moveAside(path);
  startOver();
}

// Builds two layers: the stripped counters become a binary property list, and that list is wrapped
// with its check value in an XML one. It reads the live dictionary, so both saves call it before
// handing work to the queue.
std::optional<std::string> MedalEnvironmentMgr::fileContents(std::string* error) const {
  std::optional<std::string> counters =
      platform::serializePropertyList(Value(toDictionary(true)), platform::PropertyListFormat::Binary, error);
  if (!counters) return std::nullopt;
  return platform::serializePropertyList(ConfigFileUtility::containerOf(*counters), platform::PropertyListFormat::XML,
                                         error);
}

bool MedalEnvironmentMgr::saveToFile() const {
  std::string error;
  std::optional<std::string> contents = fileContents(&error);
  bool written = false;
  if (contents) {
    // The queue is serial, so this write runs after those already queued. The block may capture
    // locals by reference because sync() returns only once it has run.
    countersWriter().sync([&] { written = platform::files::writeAtomically(filePath(), *contents, &error); });
  }
  // Covers both failures: counters that could not be serialized leave written false, just as a
  // failed write does.
  if (!written) platform::log("medals", "cannot save the usage counters: " + error);
  return written;
}

void MedalEnvironmentMgr::saveInBackground() const {
  std::string error;
  std::optional<std::string> contents = fileContents(&error);
  if (!contents) {
    platform::log("medals", "cannot save the usage counters: " + error);
    return;
  }
  // The block owns its path and bytes and does not capture this, so later changes to the counters,
  // or the end of a copy's life, cannot affect the write.
  countersWriter().async([path = filePath(), contents = std::move(*contents)] {
    std::string failure;
    // Nobody waits for this result, so a failure is only logged; the counters stay in memory for a
    // later save.
    if (!platform::files::writeAtomically(path, contents, &failure, 0644, platform::files::Durability::Replaceable)) {
      platform::log("medals", "cannot save the usage counters: " + failure);
    }
  });
}

// The return value tells whether the name is a property, not whether it has a value: an unset time
// answers true with a nil out. For an unknown name it answers false and leaves out untouched.
bool MedalEnvironmentMgr::readKey(std::string_view name, Value& out) const {
  if (name == "useTimes_once") {
    out = Value(useTimes_once());
    return true;
  }
  if (name == "currentLanguage") {
    // Asked of the running app at each read, as is currentApp below, so an event's copy shows the
    // present language and not the one at the time of copying.
    out = Value(CvnApp::currentApp().currentLanguage());
    return true;
  }
  if (name == "currentApp") {
    out = Value(std::static_pointer_cast<platform::ValueObject>(CvnApp::currentApp().shared_from_this()));
    return true;
  }
  // Looks up property names only: "useTimes" is found and read from "ut", while "ut" itself is
  // unknown.
  auto property = counterProperties().find(name);
  if (property == counterProperties().end()) return false;
  const auto& [propertyKey, kind] = property->second;
  switch (kind) {
    case CounterKind::Seconds: out = Value(seconds(propertyKey)); break;
    case CounterKind::Count: out = Value(count(propertyKey)); break;
    case CounterKind::Flag: out = Value(flag(propertyKey)); break;
    case CounterKind::Time: {
      std::optional<Date> when = time(propertyKey);
      out = when ? Value(*when) : Value();
      break;
    }
  }
  return true;
}

Value MedalEnvironmentMgr::valueForKey(std::string_view name) const {
  Value out;
  // Here an unknown name and an unset time both come out as nil; callers that must tell them apart
  // use readKey().
  return readKey(name, out) ? out : Value();
}
