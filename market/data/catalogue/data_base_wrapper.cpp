#include "market/data/catalogue/data_base_wrapper.h"

#include <algorithm>
#include <functional>
#include <set>

#include "market/data/catalogue/data_base_manage.h"
#include "market/data/catalogue/market_app_record.h"
#include "platform/foundation/background_work.h"
#include "platform/foundation/kept_places.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/application.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

// The record with only the keys the cache keeps, each value in the form the file hands back, so
// that a record reads the same before and after its write-back.
template <std::size_t N>
Dictionary columnKeysOnly(const Value& record, const std::array<std::string_view, N>& keys) {
  Dictionary kept;
  for (std::string_view key : keys) {
    const Value value = record[key];
    if (value.isNil()) continue;
    const bool screenshots = key == market_record::kSmallScreenshots || key == market_record::kLargeScreenshots;
    Value stored = screenshots ? market_record::storedScreenshots(value) : market_record::storedForm(value);
    if (!stored.isNil()) kept.emplace(std::string(key), std::move(stored));
  }
  return kept;
}

// A cached record laid over a row as the write-back will write it: cached values win, and a null
// empties its column.
void overlay(Value& row, const Dictionary& cached) {
  for (const auto& [key, value] : cached) {
    if (value.isNull()) {
      row.remove(key);
    } else {
      row.set(key, value);
    }
  }
}

// A record the file does not hold yet, as it will read once written: an app always carries both
// screenshot lists.
Value cachedOnly(const Dictionary& cached, bool apps) {
  Value record(Dictionary{});
  overlay(record, cached);
  if (apps) {
    for (std::string_view key : {market_record::kSmallScreenshots, market_record::kLargeScreenshots}) {
      if (record[key].isNil()) record.set(key, Array{});
    }
  }
  return record;
}

// A write-back hands the cached records over without copying them (a big answer's records are
// megabytes); restoreRecords puts them back, in the same order, when the write fails.
Array takeRecords(std::map<std::string, Dictionary, std::less<>>& cache) {
  Array records;
  records.reserve(cache.size());
  for (auto& entry : cache) records.emplace_back(std::move(entry.second));
  return records;
}

void restoreRecords(std::map<std::string, Dictionary, std::less<>>& cache, Array& records) {
  auto entry = cache.begin();
  for (Value& record : records) (entry++)->second = std::move(record.mutableDictionary());
}

}  // namespace

dataBaseWrapper& dataBaseWrapper::sharedSingleton() {
  return platform::Singleton<dataBaseWrapper>::get("market.dataBaseWrapper");
}

std::string dataBaseWrapper::getDbPath() { return platform::Sandbox::current().documentsPath() + "/apps.dat"; }

namespace {
// The database with the journals SQLite keeps beside it.
const platform::KeptPlace catalogueKept(&dataBaseWrapper::getDbPath, {"", "-journal", "-wal", "-shm"});
}  // namespace

dataBaseWrapper::dataBaseWrapper() : dataBaseManage_(std::make_unique<dataBaseManage>()) {
  if (!dataBaseManage_->loadData(getDbPath())) dataBaseManage_.reset();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, platform::kApplicationWillResignActiveNotification, nullptr,
      [this](const platform::Notification&) { synchronize(false); });
}

dataBaseWrapper::~dataBaseWrapper() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  threadManages_.waitUntilAllFinished();
}

bool dataBaseWrapper::hasDatabase() const {
  std::lock_guard lock(locker_);
  return dataBaseManage_ != nullptr;
}

void dataBaseWrapper::updateApps(const Array& records) {
  std::lock_guard lock(locker_);
  merge(appsCacheDictionary_, records, true);
}

void dataBaseWrapper::updateApp(const Value& record) { updateApps(Array{record}); }

void dataBaseWrapper::updateAlbumsInfo(const Array& records) {
  std::lock_guard lock(locker_);
  merge(albumsCacheDictionary_, records, false);
}

void dataBaseWrapper::updateAlbumInfo(const Value& record) { updateAlbumsInfo(Array{record}); }

void dataBaseWrapper::merge(RecordCache& cache, const Array& records, bool apps) {
  for (const Value& record : records) {
    Dictionary kept = apps ? columnKeysOnly(record, market_record::kAppCacheKeys)
                           : columnKeysOnly(record, market_record::kAlbumColumns);
    const std::string id = market_record::idText(valueFor(kept, "id"));
    if (id.empty()) continue;
    auto [entry, isNew] = cache.try_emplace(id);
    for (auto& [key, value] : kept) entry->second[key] = std::move(value);
  }
}

Array dataBaseWrapper::getApps(const std::optional<std::vector<std::string>>& ids) { return read(ids, true); }

std::set<std::string, std::less<>> dataBaseWrapper::existingAppIds(const std::vector<std::string>& ids) {
  std::lock_guard lock(locker_);
  std::set<std::string, std::less<>> found;
  if (dataBaseManage_) found = dataBaseManage_->existingAppIds(ids);
  for (const std::string& id : ids) {
    if (appsCacheDictionary_.contains(id)) found.insert(id);
  }
  return found;
}

Array dataBaseWrapper::getAlbums(const std::optional<std::vector<std::string>>& ids) { return read(ids, false); }

Value dataBaseWrapper::getApp(const std::string& id) {
  Array found = getApps(std::vector<std::string>{id});
  return found.empty() ? Value(Dictionary{}) : found.front();
}

Value dataBaseWrapper::getAlbum(const std::string& id) {
  Array found = getAlbums(std::vector<std::string>{id});
  return found.empty() ? Value(Dictionary{}) : found.front();
}

Array dataBaseWrapper::read(const std::optional<std::vector<std::string>>& ids, bool apps) {
  std::lock_guard lock(locker_);
  const RecordCache& cache = apps ? appsCacheDictionary_ : albumsCacheDictionary_;
  std::optional<Array> rows;
  if (dataBaseManage_) rows = apps ? dataBaseManage_->getApps(ids) : dataBaseManage_->getAlbums(ids);
  Array result = rows.value_or(Array{});
  std::set<std::string, std::less<>> stored;
  for (Value& row : result) {
    std::string id = row["id"].text();
    if (auto cached = cache.find(id); cached != cache.end()) overlay(row, cached->second);
    stored.insert(std::move(id));
  }
  if (!ids) return result;
  for (const std::string& id : *ids) {
    if (id.empty() || stored.contains(id)) continue;
    if (auto cached = cache.find(id); cached != cache.end()) result.push_back(cachedOnly(cached->second, apps));
  }
  return result;
}

void dataBaseWrapper::synchronize() { synchronize(true); }

// A write-back on the calling thread (the main one, at resign-active) leaves a trim past the bytes,
// which may take seconds, to the queue.
void dataBaseWrapper::synchronize(bool onQueue) {
  if (!onQueue) {
    std::unique_lock lock(locker_);
    trysynchronize();
    const bool pastBytes = dataBaseManage_ && dataBaseManage_->usedBytes().value_or(0) > kMostStoredBytes;
    lock.unlock();
    if (pastBytes) tryRunSynchronizeThread();
    return;
  }
  tryRunSynchronizeThread();
}

void dataBaseWrapper::tryRunSynchronizeThread() {
  std::lock_guard request(queueRequestLock_);
  if (threadManages_.operationCount() == 0) threadManages_.addOperation([this] { synchronizeThread(); });
}

// Records merged while the trim ran are written after it, by the same job (a request meanwhile did
// nothing, since this job runs).
void dataBaseWrapper::synchronizeThread() {
  {
    std::lock_guard lock(locker_);
    trysynchronize();
  }
  trimToByteBound();
  std::lock_guard lock(locker_);
  trysynchronize();
}

void dataBaseWrapper::waitForWriteBack() { threadManages_.waitUntilAllFinished(); }

void dataBaseWrapper::setFavouriteAppIds(std::set<std::string, std::less<>> ids) {
  std::lock_guard lock(locker_);
  favouriteAppIds_ = std::move(ids);
}

// Called with the lock held. A cache whose write fails keeps its records for the next write-back.
void dataBaseWrapper::trysynchronize() {
  if (!appsCacheDictionary_.empty()) writeBack(appsCacheDictionary_, true);
  if (!albumsCacheDictionary_.empty()) writeBack(albumsCacheDictionary_, false);
}

void dataBaseWrapper::writeBack(RecordCache& cache, bool apps) {
  Array records = takeRecords(cache);
  const bool written =
      !dataBaseManage_ || (apps ? dataBaseManage_->updateAppsInfo(records) : dataBaseManage_->updateAlbumsInfo(records));
  if (!written) {
    restoreRecords(cache, records);
    return;
  }
  keepWithinCount(apps);
  cache.clear();
}

// A trim that fails leaves the file as it was; the next write-back tries again.
void dataBaseWrapper::keepWithinCount(bool apps) {
  if (!dataBaseManage_) return;
  const std::optional<std::size_t> removed = apps ? dataBaseManage_->trimApps(kMostStoredRecords, favouriteAppIds_)
                                                  : dataBaseManage_->trimAlbums(kMostStoredRecords, {});
  if (removed && *removed > 0) {
    platform::log("market", "apps.dat keeps at most " + std::to_string(kMostStoredRecords) +
                                (apps ? " apps" : " albums") + ": the " + std::to_string(*removed) +
                                " written longest ago are removed");
  }
}

// On the queue's worker only, holding no lock before: the lock is let go between the trim's steps
// (and a moment given to the threads waiting for it), and the trim ends with the jobs when they are
// asked to finish; the steps it took stay done, and the next write-back goes on with it.
void dataBaseWrapper::trimToByteBound() {
  constexpr double kPauseBetweenSteps = 0.002;
  std::unique_lock lock(locker_);
  if (!dataBaseManage_) return;
  const std::set<std::string, std::less<>> spared = favouriteAppIds_;
  const std::function<bool()> goOn = [&lock] {
    lock.unlock();
    const bool going = platform::pauseWork(kPauseBetweenSteps);
    lock.lock();
    return going;
  };
  const std::optional<dataBaseManage::BytesTrim> trim =
      dataBaseManage_->trimToBytes(kMostStoredBytes, kTrimmedStoredBytes, spared, goOn);
  if (!trim || trim->removed == 0) return;
  platform::log("market", "apps.dat keeps at most " + std::to_string(kMostStoredBytes >> 20) + " MiB: the " +
                              std::to_string(trim->removed) +
                              " apps and albums written longest ago are removed, down to " +
                              std::to_string(kTrimmedStoredBytes >> 20) + " MiB" +
                              (trim->stopped ? " (stopped with the program; the rest at a later write-back)" : ""));
}

// --- Trial runs ------------------------------------------------------------------------------------------

void dataBaseWrapper::testinsertApps() {
  Array apps;
  for (int id = 1; id <= kTrialAppCount; ++id) {
    apps.emplace_back(Dictionary{{"id", id}, {"n", "App " + std::to_string(id)}, {"p", "0"}});
  }
  updateApps(apps);
}

void dataBaseWrapper::testAlbums() {
  Array albums;
  for (int id = kTrialFirstAlbum; id <= kTrialLastAlbum; ++id) {
    albums.emplace_back(Dictionary{{"id", id}, {"ti", "Album " + std::to_string(id)}, {"t", 1}});
  }
  updateAlbumsInfo(albums);
}

void dataBaseWrapper::testAlbums2() {
  Array albums;
  for (int id = kTrialFirstAlbum; id <= kTrialLastAlbum; ++id) {
    albums.emplace_back(Dictionary{{"id", id}, {"t", 0}, {"c", "cover-" + std::to_string(id) + ".png"}});
  }
  updateAlbumsInfo(albums);
}

Array dataBaseWrapper::testselectAlbums() {
  std::vector<std::string> ids;
  for (int id = kTrialFirstAlbum; id <= kTrialLastAlbum; ++id) ids.push_back(std::to_string(id));
  return getAlbums(ids);
}

Array dataBaseWrapper::test() {
  testinsertApps();
  testAlbums();
  testAlbums2();
  return testselectAlbums();
}
