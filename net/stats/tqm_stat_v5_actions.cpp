/*
 * Carries out the ways a new record enters its collection and keeps the table that finds the right
 * way for a record name and action type. An add reaches onAddRecord with a context holding the
 * collection; the accumulating kinds compute a merge key, look it up in an index stored in that
 * collection, and either append the record or merge it into the one found. Subclasses replace just
 * the key or the merge step and inherit the rest of that path. The actions themselves hold only
 * settings fixed at construction, and the add path takes no lock here, so callers must serialize
 * adds to a collection.
 */
#include "net/stats/tqm_stat_v5_actions.h"

#include <algorithm>
#include <cstdint>

#include "net/stats/tqm_stat_extensions.h"

namespace {

// A value read as the phone's 32-bit integer: a number's or a numeric text's integer value.
std::int32_t statInt32Value(const platform::Value& value) { return static_cast<std::int32_t>(value.integerValue()); }

}  // namespace

// --- Default and only-one ----------------------------------------------------------------------------

std::shared_ptr<TqmStatDefaultV5RecordAddAction> TqmStatDefaultV5RecordAddAction::action() {
  return std::make_shared<TqmStatDefaultV5RecordAddAction>();
}

bool TqmStatDefaultV5RecordAddAction::onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                                                  const TqmStatV5RecordPtr& record) {
  // False tells the caller that nothing changed; without a sender the record is dropped, not
  // queued.
  if (!sender) return false;
  context.current().addRecord(record);
  return true;
}

std::shared_ptr<TqmStatOnlyOneV5RecordAddAction> TqmStatOnlyOneV5RecordAddAction::action() {
  return std::make_shared<TqmStatOnlyOneV5RecordAddAction>();
}

bool TqmStatOnlyOneV5RecordAddAction::onAddRecord(const void* sender, TqmStatV5RecordAddActionContext& context,
                                                  const TqmStatV5RecordPtr& record) {
  // Checked before the clear, so a refused add leaves the earlier record in place.
  if (!sender) return false;
  // Clearing has to come first; after the append it would remove the new record too.
  context.current().clear();
  context.current().addRecord(record);
  return true;
}

// --- Accumulation ------------------------------------------------------------------------------------

std::shared_ptr<TqmStatAccumulationV5RecordAddAction> TqmStatAccumulationV5RecordAddAction::actionWithAccumulationNames(
    std::vector<std::string> names) {
  // The missing suffix is nullopt and not an empty text, because ends_with is true for an empty
  // text on every key and all values would be summed.
  return std::make_shared<TqmStatAccumulationV5RecordAddAction>(std::move(names), std::nullopt);
}

std::shared_ptr<TqmStatAccumulationV5RecordAddAction> TqmStatAccumulationV5RecordAddAction::actionWithAccumulationName(
    std::string name) {
  return actionWithAccumulationNames({std::move(name)});
}

std::shared_ptr<TqmStatAccumulationV5RecordAddAction> TqmStatAccumulationV5RecordAddAction::actionWithSuffix(
    std::string suffix) {
  return std::make_shared<TqmStatAccumulationV5RecordAddAction>(std::vector<std::string>{}, std::move(suffix));
}

// The factories set either names or a suffix, not both, so the two loops in onAddRecord do not add
// the same key twice.
TqmStatAccumulationV5RecordAddAction::TqmStatAccumulationV5RecordAddAction(std::vector<std::string> accuNames,
                                                                           std::optional<std::string> suffix)
    : accuNames_(std::move(accuNames)), suffix_(std::move(suffix)) {}

// Builds the key-to-record index on the first add and reuses it afterwards, which saves a scan of
// the collection per add. Keys come from the virtual getKeyForRecord, so the index fits the kind
// of action that built it. The in-upload check is made only while building; a hit in a kept index
// is merged without asking again.
TqmStatV5RecordCollection::AccumulationIndex& TqmStatAccumulationV5RecordAddAction::indexOf(
    TqmStatV5RecordCollection& collection) const {
  std::optional<TqmStatV5RecordCollection::AccumulationIndex>& index = collection.accumulationIndex();
  // An index that exists but is empty still counts as built.
  if (index) return *index;
  index.emplace();
  // Records an upload is carrying take no more merges: what comes now waits for the next upload.
  for (const TqmStatV5RecordPtr& record : collection.all()) {
    if (record->isInUpload()) continue;
    // With several records under one key the last in collection order wins and takes the later
    // merges; records without a key stay out.
    if (std::optional<std::string> key = getKeyForRecord(*record)) (*index)[*key] = record;
  }
  return *index;
}

bool TqmStatAccumulationV5RecordAddAction::onAddRecord(const void*, TqmStatV5RecordAddActionContext& context,
                                                       const TqmStatV5RecordPtr& record) {
  TqmStatV5RecordCollection& collection = context.current();
  // Fetched before the record is appended: an index built afterwards would already contain the new
  // record, which would then be merged with itself.
  TqmStatV5RecordCollection::AccumulationIndex& index = indexOf(collection);
  const std::optional<std::string> key = getKeyForRecord(*record);
  // A record without a key never matches, so it is appended on its own and stays unindexed.
  auto found = key ? index.find(*key) : index.end();
  if (found == index.end()) {
    collection.addRecord(record);
    // Indexed at once so the next record with this key merges. Three records of one day with times
    // 1 end as one: the first is appended, the others raise it to 2 and 3.
    if (key) index[*key] = record;
    return true;
  }
  TqmStatV5Record& old = *found->second;
  for (const std::string& name : accuNames_) accumulateWithOldRecord(old, *record, name);
  if (suffix_) {
    // Walks the new record's keys, so a matching key the older record lacks starts from 0, and one
    // that only the older record has keeps its value.
    for (const std::string& name : record->allKeys()) {
      if (name.ends_with(*suffix_)) accumulateWithOldRecord(old, *record, name);
    }
  }
  return true;
}

std::optional<std::string> TqmStatAccumulationV5RecordAddAction::getKeyForRecord(const TqmStatV5Record& record) const {
  const std::optional<platform::Date> time = record.time();
  if (!time) return std::nullopt;
  // The day's start is written as milliseconds. A time of 129600 seconds rounds down to 86400 and
  // gives the key 86400000, as does any other moment of that UTC day.
  return NSDictionary_TqmStatV5::tqmStat_valueText(platform::Value(NSDate_TqmStat::tqmStat_selectDate(*time)));
}

void TqmStatAccumulationV5RecordAddAction::accumulateWithOldRecord(TqmStatV5Record& oldRecord,
                                                                   const TqmStatV5Record& newRecord,
                                                                   std::string_view name) const {
  // Summed in 64 bits, so a counter near the 32-bit limit grows instead of wrapping to negative.
  const std::int64_t sum = std::int64_t{statInt32Value(oldRecord.valueForKey(name))} +
                           std::int64_t{statInt32Value(newRecord.valueForKey(name))};
  oldRecord.setMergedValue(name, platform::Value(sum));
}

// --- Accumulation with key fields and max-one ------------------------------------------------------

std::shared_ptr<TqmStatAccumulationV5RecordAddActionEx> TqmStatAccumulationV5RecordAddActionEx::actionWithKeyFields(
    std::vector<std::string> keyFields, std::string accuName) {
  return std::make_shared<TqmStatAccumulationV5RecordAddActionEx>(std::move(keyFields), std::move(accuName));
}

std::shared_ptr<TqmStatAccumulationV5RecordAddActionEx> TqmStatAccumulationV5RecordAddActionEx::actionWithKeyField(
    std::string keyField, std::string accuName) {
  return actionWithKeyFields({std::move(keyField)}, std::move(accuName));
}

// The base receives one name and no suffix, so a merge touches that single value; the key fields
// serve only to tell records apart.
TqmStatAccumulationV5RecordAddActionEx::TqmStatAccumulationV5RecordAddActionEx(std::vector<std::string> keyFields,
                                                                               std::string accuName)
    : TqmStatAccumulationV5RecordAddAction({std::move(accuName)}, std::nullopt), keyFields_(std::move(keyFields)) {}

// Joins the day and the field values in the order of keyFields_, so that order must be the same
// for all records compared. With fields func and size, a record of 19700102 holding only
// func=clean gives 19700102,clean.
std::optional<std::string> TqmStatAccumulationV5RecordAddActionEx::getKeyForRecord(
    const TqmStatV5Record& record) const {
  const std::optional<platform::Date> time = record.time();
  if (!time) return std::nullopt;
  std::string key = NSDate_TqmStat::tqmStat_toStringWithFormat(*time, TqmStatV5Record::kActionDateFormat);
  for (const std::string& field : keyFields_) {
    const platform::Value value = record.valueForKey(field);
    // A missing field adds neither comma nor placeholder to the key.
    if (value.isNil()) continue;
    key += ',';
    key += NSDictionary_TqmStatV5::tqmStat_valueText(value);
  }
  return key;
}

// Static functions are not virtual, so this class needs its own factories; the inherited ones
// would build a summing action.
std::shared_ptr<TqmStatMaxOneV5RecordAddAction> TqmStatMaxOneV5RecordAddAction::actionWithKeyFields(
    std::vector<std::string> keyFields, std::string accuName) {
  return std::make_shared<TqmStatMaxOneV5RecordAddAction>(std::move(keyFields), std::move(accuName));
}

std::shared_ptr<TqmStatMaxOneV5RecordAddAction> TqmStatMaxOneV5RecordAddAction::actionWithKeyField(
    std::string keyField, std::string accuName) {
  return actionWithKeyFields({std::move(keyField)}, std::move(accuName));
}

void TqmStatMaxOneV5RecordAddAction::accumulateWithOldRecord(TqmStatV5Record& oldRecord,
                                                             const TqmStatV5Record& newRecord,
                                                             std::string_view name) const {
  // With an old value of 40, a new 25 leaves 40 and a new 60 replaces it. A missing value reads as
  // 0, so it beats a negative one.
  const std::int32_t larger =
      std::max(statInt32Value(oldRecord.valueForKey(name)), statInt32Value(newRecord.valueForKey(name)));
  oldRecord.setMergedValue(name, platform::Value(larger));
}

// --- Action manager ----------------------------------------------------------------------------------

void TqmStatV5RecordActionManager::addAction(std::shared_ptr<TqmStatV5RecordAction> action, std::string_view actionType,
                                             std::string_view recordName) {
  if (!action || recordName.empty()) return;
  std::lock_guard lock(mutex_);
  // Registering clean#2 files the action under clean. The indexing creates the entries for a new
  // name or type and overwrites an existing one.
  actionDict_[NSString_TqmStatV5::tqmStat_realActionName(recordName)][std::string(actionType)] = std::move(action);
}

// Gives null when either the name or the type is unknown. The shared pointer is copied under the
// lock, so the action stays alive for the caller even if another thread removes it meanwhile. The
// name is not cut at "#" here, so callers must pass the part before it.
std::shared_ptr<TqmStatV5RecordAction> TqmStatV5RecordActionManager::actionForRecordName(
    std::string_view recordName, std::string_view actionType) const {
  std::lock_guard lock(mutex_);
  auto byName = actionDict_.find(recordName);
  if (byName == actionDict_.end()) return nullptr;
  auto byType = byName->second.find(actionType);
  return byType == byName->second.end() ? nullptr : byType->second;
}

bool TqmStatV5RecordActionManager::hasActionOfRecordName(std::string_view recordName) const {
  std::lock_guard lock(mutex_);
  auto byName = actionDict_.find(recordName);
  // The second test matters because removing a name's last type leaves its empty inner map behind.
  return byName != actionDict_.end() && !byName->second.empty();
}

void TqmStatV5RecordActionManager::removeForRecordName(std::string_view recordName) {
  std::lock_guard lock(mutex_);
  auto byName = actionDict_.find(recordName);
  // Erased through the iterator, since std::map accepts a string_view key for erase only from
  // C++23 on, while find already does with std::less<>.
  if (byName != actionDict_.end()) actionDict_.erase(byName);
}

// Drops one type and keeps the name's others. The outer entry stays even when it becomes empty,
// and hasActionOfRecordName then answers false.
void TqmStatV5RecordActionManager::removeForRecordName(std::string_view recordName, std::string_view actionType) {
  std::lock_guard lock(mutex_);
  auto byName = actionDict_.find(recordName);
  if (byName == actionDict_.end()) return;
  auto byType = byName->second.find(actionType);
  if (byType != byName->second.end()) byName->second.erase(byType);
}
