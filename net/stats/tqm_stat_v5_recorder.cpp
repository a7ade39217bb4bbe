/*
 * Routes statistics records by name to an add action and an in-memory collection, and keeps the
 * collections in step with one cache file per name. The manager takes no lock, so its methods
 * count on the recorder holding lock_ around them. A change raises two flags: the collection's
 * picks the files saveAll() writes, the manager's tells whether a save is due. Callers of
 * allRecords() and beginUpload() get copies, while inUpload_ keeps the originals until
 * finishUpload().
 */
#include "net/stats/tqm_stat_v5_recorder.h"

#include "net/stats/tqm_stat_extensions.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"

// --- Record manager -------------------------------------------------------------------------------

TqmStatV5RecordCollectionPtr TqmStatV5RecordManager::recordCollectionForActionName(std::string_view actionName,
                                                                                   bool autoCreate) {
  if (!TqmStatV5RecordCollection::isUsableActionName(actionName)) return nullptr;
  // Memory comes before the file, because a held collection may carry records that no save has
  // written yet.
  if (auto held = recordsDict_.find(actionName); held != recordsDict_.end()) return held->second;
  TqmStatV5RecordCollectionPtr collection = TqmStatV5RecordCollection::fromCache(actionName);
  if (!collection && autoCreate) collection = std::make_shared<TqmStatV5RecordCollection>(std::string(actionName));
  if (collection) recordsDict_[std::string(actionName)] = collection;
  return collection;
}

std::vector<TqmStatV5RecordCollectionPtr> TqmStatV5RecordManager::allRecordCollections() {
  // File names serve as action names here. Without autoCreate, a file that yields no collection
  // adds nothing.
  for (const std::string& name : platform::files::list(TqmStatV5RecordCollection::cacheDirectory())) {
    // Damaged files kept aside are not collections.
    if (name.find(".damaged") != std::string::npos) continue;
    recordCollectionForActionName(name);
  }
  std::vector<TqmStatV5RecordCollectionPtr> collections;
  collections.reserve(recordsDict_.size());
  for (const auto& pair : recordsDict_) collections.push_back(pair.second);
  return collections;
}

std::vector<TqmStatV5RecordPtr> TqmStatV5RecordManager::allRecords() {
  std::vector<TqmStatV5RecordPtr> records;
  for (const TqmStatV5RecordCollectionPtr& collection : allRecordCollections()) {
    records.insert(records.end(), collection->all().begin(), collection->all().end());
  }
  return records;
}

void TqmStatV5RecordManager::clear() {
  // A collection a save dropped from memory still has its file: it is emptied too.
  allRecordCollections();
  // Dropping the collections alone would not do: the next lookup by name would load their files
  // again.
  for (const auto& pair : recordsDict_) pair.second->clear();
  recordsDict_.clear();
}

bool TqmStatV5RecordManager::saveAll() {
  bool allSaved = true;
  for (const auto& pair : recordsDict_) {
    // A failed write is noted but does not stop the loop, so one blocked file cannot hold back the
    // others.
    if (pair.second->modified() && !pair.second->save()) allSaved = false;
  }
  if (!uploadInFlight_ && NSDate_TqmStat::tqmStat_passed(lastClearMemoryTime_, kClearMemoryIntervalSeconds)) {
    // A collection whose write failed is the only copy of its records: it stays.
    std::erase_if(recordsDict_, [](const auto& pair) { return !pair.second->modified(); });
  }
  modified_ = !allSaved;
  return allSaved;
}

std::vector<TqmStatV5RecordPtr> TqmStatV5RecordManager::markAllForUpload() {
  // Loading every file first fills recordsDict_, so the index reset below also reaches collections
  // that were only on disk.
  std::vector<TqmStatV5RecordPtr> records = allRecords();
  for (const TqmStatV5RecordPtr& record : records) record->setInUpload(true);
  // Merges from now on go into new records, which the next upload carries.
  for (const auto& pair : recordsDict_) pair.second->accumulationIndex().reset();
  uploadInFlight_ = !records.empty();
  return records;
}

void TqmStatV5RecordManager::endUpload(const std::vector<TqmStatV5RecordPtr>& sent, bool delivered) {
  uploadInFlight_ = false;
  for (const auto& pair : recordsDict_) {
    TqmStatV5RecordCollection& collection = *pair.second;
    collection.accumulationIndex().reset();
    if (!delivered) continue;
    // With 3 records sent and 1 added meanwhile, removed is 3, the collection is not empty, and it
    // is marked for a rewrite with the 1 that remains.
    const std::size_t removed = collection.removeRecords(sent);
    if (collection.all().empty()) {
      // Also ends a file that held only records too old to send.
      collection.clear();
      // clear() has already taken the file away, so the next save has nothing to write for this
      // collection.
      collection.setModified(false);
    } else if (removed > 0) {
      collection.setModified(true);
      modified_ = true;
    }
  }
  for (const TqmStatV5RecordPtr& record : sent) record->setInUpload(false);
}

// --- Recorder --------------------------------------------------------------------------------------

TqmStatV5Recorder::TqmStatV5Recorder(std::shared_ptr<TqmStatV5RecordActionManager> actionManager)
    : actionManager_(std::move(actionManager)), defaultAddAction_(TqmStatDefaultV5RecordAddAction::action()) {}

// The name test guards the use of collection further down: the manager answers nullptr for a name
// that fails this same test, even with autoCreate. An empty name is dropped without a log line.
void TqmStatV5Recorder::addRecord(const TqmStatV5RecordPtr& record) {
  if (!record) return;
  const std::string name = record->recordName();
  if (name.empty()) return;
  if (!TqmStatV5RecordCollection::isUsableActionName(name)) {
    platform::log("stats", "record name \"" + name + "\" cannot name a statistics file; record ignored");
    return;
  }
  std::lock_guard guard(lock_);
  auto action = std::dynamic_pointer_cast<TqmStatV5RecordAddAction>(
      actionManager_->actionForRecordName(name, TqmStatV5RecordActionManager::kAddActionType));
  if (!action) action = defaultAddAction_;
  TqmStatV5RecordCollectionPtr collection = recordManager_.recordCollectionForActionName(name, true);
  TqmStatV5RecordAddActionContext context(recordManager_, collection);
  // The action decides how the record is stored, and a false answer leaves both flags alone. It
  // gets this recorder while lock_ is held; as the lock is recursive, it may call back on this
  // thread.
  if (action->onAddRecord(this, context, record)) {
    collection->setModified(true);
    recordManager_.setModified(true);
  }
}

std::vector<TqmStatV5Record> TqmStatV5Recorder::allRecords() {
  std::lock_guard guard(lock_);
  std::vector<TqmStatV5Record> copies;
  for (const TqmStatV5RecordPtr& record : recordManager_.allRecords()) copies.push_back(*record);
  return copies;
}

void TqmStatV5Recorder::clearAllRecords() {
  std::lock_guard guard(lock_);
  recordManager_.clear();
}

bool TqmStatV5Recorder::saveAll() {
  std::lock_guard guard(lock_);
  return recordManager_.saveAll();
}

bool TqmStatV5Recorder::modified() {
  std::lock_guard guard(lock_);
  return recordManager_.modified();
}

std::vector<TqmStatV5Record> TqmStatV5Recorder::beginUpload() {
  std::lock_guard guard(lock_);
  // The list holds one batch, so each beginUpload() needs its finishUpload() before the next one.
  inUpload_ = recordManager_.markAllForUpload();
  std::vector<TqmStatV5Record> copies;
  copies.reserve(inUpload_.size());
  for (const TqmStatV5RecordPtr& record : inUpload_) copies.push_back(*record);
  return copies;
}

void TqmStatV5Recorder::finishUpload(bool delivered) {
  std::lock_guard guard(lock_);
  // Collections emptied by the delivery have lost their files already and do not raise the
  // manager's flag, so the save below may have nothing to do.
  recordManager_.endUpload(inUpload_, delivered);
  inUpload_.clear();
  // The files must no longer hold what was delivered, or a restart would send it again.
  if (delivered && recordManager_.modified()) recordManager_.saveAll();
}
