#include "net/stats/tqm_stat_v5_record.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/sandbox.h"

namespace {

using platform::Value;

// The property-list writer keeps dates within about 68 years of 2001.
constexpr double kStatPlistDateReach = 2147483647.0;

bool isStatPlistHoldable(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Nil:
    case Value::Kind::Null:
    case Value::Kind::Object:
      return false;
    case Value::Kind::Date:
      return std::isfinite(value.date().sinceReferenceDate) &&
             std::fabs(value.date().sinceReferenceDate) < kStatPlistDateReach;
    case Value::Kind::Real:
      return std::isfinite(value.doubleValue());
    case Value::Kind::Array:
      return std::all_of(value.arrayItems().begin(), value.arrayItems().end(), isStatPlistHoldable);
    case Value::Kind::Dictionary:
      return std::all_of(value.dictionaryItems().begin(), value.dictionaryItems().end(),
                         [](const auto& pair) { return isStatPlistHoldable(pair.second); });
    default:
      return true;
  }
}

// The value as the cache file can hold it: itself, its record-line text, or nothing.
Value holdableStatValue(std::string_view key, Value value) {
  if (isStatPlistHoldable(value)) return value;
  std::string text = value.isNull() ? std::string() : NSDictionary_TqmStatV5::tqmStat_valueText(value);
  if (text.empty()) {
    platform::log("stats", "record value under \"" + std::string(key) + "\" cannot be stored; left out");
    return Value();
  }
  platform::log("stats", "record value under \"" + std::string(key) + "\" cannot be stored as it is; kept as text");
  return Value(std::move(text));
}

}  // namespace

// --- Record ------------------------------------------------------------------------------------------

TqmStatV5Record::TqmStatV5Record(const TqmStatV5Record* prototype, std::string_view recordName,
                                 std::optional<platform::Date> time) {
  if (prototype) values_ = prototype->values_;
  const platform::Date when = time ? *time : platform::Date::fromSince1970(platform::nowSince1970());
  values_[kActionNameKey] = Value(NSString_TqmStatV5::tqmStat_realActionName(recordName));
  values_[kActionTimeKey] = Value(when);
  values_[kActionDateKey] = Value(NSDate_TqmStat::tqmStat_toStringWithFormat(when, kActionDateFormat));
}

std::shared_ptr<TqmStatV5Record> TqmStatV5Record::fromDictionary(const platform::Dictionary& dictionary) {
  std::shared_ptr<TqmStatV5Record> record(new TqmStatV5Record());
  record->values_ = dictionary;
  return record;
}

std::string TqmStatV5Record::recordName() const { return platform::valueFor(values_, kActionNameKey).stringValue(); }

std::optional<platform::Date> TqmStatV5Record::time() const {
  const Value time = platform::valueFor(values_, kActionTimeKey);
  if (!time.isDate()) return std::nullopt;
  return time.date();
}

void TqmStatV5Record::addValue(std::string_view key, Value value) {
  if (key.empty()) return;
  if (!value.isNil()) value = holdableStatValue(key, std::move(value));
  if (value.isNil()) {
    values_.erase(std::string(key));
    return;
  }
  values_[std::string(key)] = std::move(value);
}

void TqmStatV5Record::addValues(const platform::Dictionary& values) {
  for (const auto& [key, value] : values) addValue(key, value);
}

Value TqmStatV5Record::valueForKey(std::string_view key) const { return platform::valueFor(values_, key); }

std::vector<std::string> TqmStatV5Record::allKeys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& pair : values_) keys.push_back(pair.first);
  return keys;
}

std::string TqmStatV5Record::description() const { return NSDictionary_TqmStatV5::tqmStat_v5Join(values_); }

void TqmStatV5Record::setMergedValue(std::string_view key, Value value) {
  values_[std::string(key)] = std::move(value);
}

// --- Collection -----------------------------------------------------------------------------------

TqmStatV5RecordCollection::TqmStatV5RecordCollection(std::string actionName) : actionName_(std::move(actionName)) {}

namespace {
const platform::KeptPlace statCacheKept([] {
  return platform::Sandbox::current().documentsPath() + "/" + TqmStatV5RecordCollection::kCacheFolder;
});
}  // namespace

std::string TqmStatV5RecordCollection::cacheDirectory() {
  const std::string folder = platform::Sandbox::current().documentsPath() + "/" + kCacheFolder;
  platform::files::createDirectories(folder);
  return folder;
}

std::string TqmStatV5RecordCollection::cachePath(std::string_view actionName) {
  return cacheDirectory() + "/" + std::string(actionName);
}

bool TqmStatV5RecordCollection::isUsableActionName(std::string_view actionName) {
  return !actionName.empty() && actionName != "." && actionName != ".." &&
         actionName.find('/') == std::string_view::npos && actionName.find('\0') == std::string_view::npos;
}

std::shared_ptr<TqmStatV5RecordCollection> TqmStatV5RecordCollection::fromCache(std::string_view actionName) {
  if (!isUsableActionName(actionName)) return nullptr;
  const std::string path = cachePath(actionName);
  const Value stored = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  if (stored.isNil()) {
    // An unreadable file is kept aside, as every store keeps its damaged files, rather than being
    // overwritten by the next save.
    bool isDirectory = false;
    if (platform::files::exists(path, &isDirectory) && !isDirectory) {
      const std::string aside = platform::files::moveAside(path);
      platform::log("stats", "the statistics cache of \"" + std::string(actionName) + "\" could not be read; " +
                                 (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside));
    }
    return nullptr;
  }
  auto collection = std::make_shared<TqmStatV5RecordCollection>(std::string(actionName));
  for (const Value& element : stored[kRecordsKey].arrayItems()) {
    if (!element.isDictionary()) continue;
    // A record the writer cannot write back (a key that is no UTF-8 text, for one) would keep the
    // whole collection from ever being saved again: it is dropped at load.
    if (!platform::serializePropertyList(element, platform::PropertyListFormat::Binary)) {
      platform::logOnce("stats.unwritableRecord", "stats", "a statistics record that cannot be written back was dropped");
      continue;
    }
    TqmStatV5RecordPtr record = TqmStatV5Record::fromDictionary(element.dictionaryItems());
    const std::optional<platform::Date> time = record->time();
    if (time && NSDate_TqmStat::tqmStat_daysSinceFrom(*time) >= kRecordLifetimeDays) continue;
    collection->records_.push_back(std::move(record));
  }
  return collection;
}

void TqmStatV5RecordCollection::addRecord(TqmStatV5RecordPtr record) {
  if (record) records_.push_back(std::move(record));
}

void TqmStatV5RecordCollection::clear() {
  records_.clear();
  accumulationIndex_.reset();
  const std::string path = cachePath(actionName_);
  if (platform::files::exists(path) && !platform::files::remove(path)) {
    platform::log("stats", "could not delete the statistics cache file " + path);
  }
}

bool TqmStatV5RecordCollection::save() {
  platform::Array stored;
  stored.reserve(records_.size());
  for (const TqmStatV5RecordPtr& record : records_) stored.emplace_back(record->toDictionary());
  std::string error;
  const Value root = Value::dictionary({{kRecordsKey, Value(std::move(stored))}});
  // A cache of records waiting for their upload: the tick rewrites it whenever records came, and a
  // flush each time kept the main thread waiting on the disk once per file.
  if (!platform::writePropertyList(root, cachePath(actionName_), &error, platform::PropertyListFormat::XML,
                                   platform::files::Durability::Replaceable)) {
    platform::log("stats", "could not save the statistics of \"" + actionName_ + "\": " + error);
    return false;
  }
  modified_ = false;
  return true;
}

std::size_t TqmStatV5RecordCollection::removeRecords(const std::vector<TqmStatV5RecordPtr>& records) {
  std::unordered_set<const TqmStatV5Record*> leaving;
  for (const TqmStatV5RecordPtr& record : records) leaving.insert(record.get());
  const std::size_t before = records_.size();
  std::erase_if(records_, [&](const TqmStatV5RecordPtr& record) { return leaving.contains(record.get()); });
  return before - records_.size();
}

std::string TqmStatV5RecordCollection::description() const {
  std::string out;
  for (const TqmStatV5RecordPtr& record : records_) {
    if (!out.empty()) out += "\r\n";
    out += record->description();
  }
  return out;
}

TqmStatV5RecordPtr TqmStatV5RecordCollection::searchByCondition(
    const std::function<bool(const TqmStatV5Record&)>& condition) const {
  for (const TqmStatV5RecordPtr& record : records_) {
    if (record && condition(*record)) return record;
  }
  return nullptr;
}

TqmStatV5RecordPtr TqmStatV5RecordCollection::searchByTime(platform::Date time) const {
  return searchByCondition([time](const TqmStatV5Record& record) {
    const std::optional<platform::Date> recorded = record.time();
    return recorded && recorded->sinceReferenceDate == time.sinceReferenceDate;
  });
}

TqmStatV5RecordPtr TqmStatV5RecordCollection::searchByDate(platform::Date date) const {
  constexpr double kSecondsADay = 86400;
  const double day = std::floor(date.since1970() / kSecondsADay);
  return searchByCondition([day](const TqmStatV5Record& record) {
    const std::optional<platform::Date> recorded = record.time();
    return recorded && std::floor(recorded->since1970() / kSecondsADay) == day;
  });
}
