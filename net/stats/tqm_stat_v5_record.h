#pragma once
// A statistics record and the collection that holds the records of one name.
//
// A record is a named bag of property-list values with a time: "actionname" (the name before any
// "#"), "actiontime" (a date) and "actiondate" (the local day as "yyyyMMdd") are set when it is
// made; the caller adds the rest. A value that a property list cannot hold (an object, the null
// placeholder, a date beyond the file format's reach) is stored as its text, or left out when it
// has none, with a log line, so that one odd value never makes a whole collection unwritable.
//
// A collection keeps its records in order and is cached in one property-list file,
// Documents/v5_cache/<name>, holding {"records": [record, ...]}. Records of 7 days and older are
// dropped when a file is loaded.
//
// Neither class locks: the recorder (tqm_stat_v5_recorder.h) serialises every use of them.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

class TqmStatV5Record {
 public:
  static constexpr const char* kActionNameKey = "actionname";
  static constexpr const char* kActionTimeKey = "actiontime";
  static constexpr const char* kActionDateKey = "actiondate";
  static constexpr const char* kActionDateFormat = "yyyyMMdd";

  // Copies the prototype's pairs (when there is one), then sets the three fixed keys; no time
  // means now.
  TqmStatV5Record(const TqmStatV5Record* prototype, std::string_view recordName,
                  std::optional<platform::Date> time = std::nullopt);
  // A record over a stored dictionary, as it was written.
  static std::shared_ptr<TqmStatV5Record> fromDictionary(const platform::Dictionary& dictionary);

  std::string recordName() const;
  // Nothing when "actiontime" holds no date.
  std::optional<platform::Date> time() const;

  // Nil removes the key; values a property list cannot hold are turned into text (see above).
  void addValue(std::string_view key, platform::Value value);
  void addValues(const platform::Dictionary& values);
  platform::Value valueForKey(std::string_view key) const;
  std::vector<std::string> allKeys() const;
  const platform::Dictionary& toDictionary() const { return values_; }
  // The record line: key=value pairs, URL-encoded, joined by "&".
  std::string description() const;

  // Set while an upload carries the record: merges no longer go into it, and it leaves its
  // collection once the upload is delivered.
  bool isInUpload() const { return inUpload_; }
  void setInUpload(bool inUpload) { inUpload_ = inUpload; }

  // Merges write the summed value straight into the record.
  void setMergedValue(std::string_view key, platform::Value value);

 private:
  TqmStatV5Record() = default;

  platform::Dictionary values_;
  bool inUpload_ = false;
};

using TqmStatV5RecordPtr = std::shared_ptr<TqmStatV5Record>;

class TqmStatV5RecordCollection {
 public:
  static constexpr const char* kCacheFolder = "v5_cache";
  static constexpr const char* kRecordsKey = "records";
  // Records whose time lies this many days or more in the past are dropped at load.
  static constexpr double kRecordLifetimeDays = 7;

  explicit TqmStatV5RecordCollection(std::string actionName);

  // Documents/v5_cache, created when missing.
  static std::string cacheDirectory();
  static std::string cachePath(std::string_view actionName);
  // Whether a name can be a cache file of the folder: not empty, no "/", not "." or "..".
  static bool isUsableActionName(std::string_view actionName);
  // The collection stored in its file; nothing when the file is missing or holds no dictionary.
  static std::shared_ptr<TqmStatV5RecordCollection> fromCache(std::string_view actionName);

  const std::string& actionName() const { return actionName_; }
  void addRecord(TqmStatV5RecordPtr record);
  const std::vector<TqmStatV5RecordPtr>& all() const { return records_; }
  // The first record that passes the test, whose time is that very date, or whose time falls on
  // that date's UTC day; null when none does. Nothing searches the records yet.
  TqmStatV5RecordPtr searchByCondition(const std::function<bool(const TqmStatV5Record&)>& condition) const;
  TqmStatV5RecordPtr searchByTime(platform::Date time) const;
  TqmStatV5RecordPtr searchByDate(platform::Date date) const;
  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

  // Empties the collection and deletes its file (a missing file is no error).
  void clear();
  // Writes the file atomically and clears the modified flag. A failed write is logged and leaves
  // the flag set, so the records are written again later instead of being taken for saved.
  bool save();
  // Removes exactly these records; answers how many went.
  std::size_t removeRecords(const std::vector<TqmStatV5RecordPtr>& records);

  // The accumulation actions' lookup from merge key to record, kept for the collection's life and
  // built on first use.
  using AccumulationIndex = std::map<std::string, TqmStatV5RecordPtr, std::less<>>;
  std::optional<AccumulationIndex>& accumulationIndex() { return accumulationIndex_; }

  // The records' lines joined by CR LF.
  std::string description() const;

 private:
  std::vector<TqmStatV5RecordPtr> records_;
  bool modified_ = false;
  const std::string actionName_;
  std::optional<AccumulationIndex> accumulationIndex_;
};

using TqmStatV5RecordCollectionPtr = std::shared_ptr<TqmStatV5RecordCollection>;
