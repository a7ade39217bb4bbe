#pragma once
// The record store and the object that serialises every use of it.
//
// TqmStatV5RecordManager holds the collections in memory by name, loads them from their cache
// files on demand, writes the modified ones and, at most every 120 s, drops them from memory so
// that the records held stay bounded (later use loads them again).
//
// TqmStatV5Recorder owns the manager and a default action, and runs every operation under its one
// recursive lock, so records may be added from any thread while the main thread saves and the
// upload thread reads. An upload works in three steps: beginUpload() marks every record it hands
// out as in flight, finishUpload() then removes exactly those records when they were delivered
// (records added meanwhile stay for the next upload) or unmarks them when not. While an upload is
// in flight the collections stay in memory, so the marked records are still the ones held.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/stats/tqm_stat_v5_actions.h"
#include "net/stats/tqm_stat_v5_record.h"

class TqmStatV5RecordManager {
 public:
  // Collections are dropped from memory after a save at most this often.
  static constexpr double kClearMemoryIntervalSeconds = 120;

  // Nothing for an unusable name. The collection in memory, else the one of its file (then held),
  // else with autoCreate a new empty one (held).
  TqmStatV5RecordCollectionPtr recordCollectionForActionName(std::string_view actionName, bool autoCreate = false);
  // Loads the collection of every file in the cache folder, then answers every collection held.
  std::vector<TqmStatV5RecordCollectionPtr> allRecordCollections();
  std::vector<TqmStatV5RecordPtr> allRecords();
  // Empties every collection, those only in their files too (deleting each file), and drops them.
  void clear();
  // Writes every modified collection; then, at most every 120 s and never while an upload is in
  // flight, drops the collections that are saved. Answers whether every write succeeded; a
  // collection whose write failed stays in memory and modified.
  bool saveAll();
  bool modified() const { return modified_; }
  void setModified(bool modified) { modified_ = modified; }

  // See the recorder's upload steps.
  std::vector<TqmStatV5RecordPtr> markAllForUpload();
  void endUpload(const std::vector<TqmStatV5RecordPtr>& sent, bool delivered);
  bool isUploadInFlight() const { return uploadInFlight_; }

 private:
  std::map<std::string, TqmStatV5RecordCollectionPtr, std::less<>> recordsDict_;
  bool modified_ = false;
  bool uploadInFlight_ = false;
  std::optional<platform::Date> lastClearMemoryTime_;
};

class TqmStatV5Recorder {
 public:
  explicit TqmStatV5Recorder(std::shared_ptr<TqmStatV5RecordActionManager> actionManager);

  // Ignores a missing record and a record whose name cannot name a cache file (logged). The record
  // goes through the add action filed for its name, else the default action.
  void addRecord(const TqmStatV5RecordPtr& record);
  // Copies of every record, every cache file loaded.
  std::vector<TqmStatV5Record> allRecords();
  void clearAllRecords();
  bool saveAll();
  bool modified();

  // Copies of every record for an upload; the records themselves are marked as in flight.
  std::vector<TqmStatV5Record> beginUpload();
  // Delivered: the records handed out leave their collections and the files are rewritten at
  // once. Not delivered: they stay as they are.
  void finishUpload(bool delivered);

  std::recursive_mutex& lock() { return lock_; }

 private:
  std::recursive_mutex lock_;
  TqmStatV5RecordManager recordManager_;
  std::shared_ptr<TqmStatV5RecordActionManager> actionManager_;
  std::shared_ptr<TqmStatDefaultV5RecordAddAction> defaultAddAction_;
  std::vector<TqmStatV5RecordPtr> inUpload_;
};
