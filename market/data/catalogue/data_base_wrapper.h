#pragma once
// The shared front of the catalogue: records the market learns are merged into two in-memory
// caches (apps, albums) at once; reads combine what "apps.dat" holds with what the caches hold
// (cached values win). The caches keep each value in the form the file hands back (texts; see
// market_record::storedForm), so a record reads the same whether or not its write-back has run.
// The caches are written to the file later in one transaction each, on a private queue of width 1
// (requests coalesce: while one write-back waits or runs, another request does nothing) or at once
// on the main thread when the application is about to resign active.
//
// The file keeps at most kMostStoredRecords apps and as many albums, and kMostStoredBytes in its
// pages: past either, a write-back removes the ones written longest ago (a write-back moves what it
// writes behind the rest; past the bytes, apps and albums alike down to kTrimmedStoredBytes),
// sparing the user's favourite apps, so a market server naming new ids answer after answer, or
// sending long texts, cannot grow the file without end. The bytes' trim runs only on the queue (a
// write-back at resign-active leaves it there), in steps of a few megabytes that each stay done,
// and ends with the program's background jobs: a file an earlier version let grow to a gigabyte
// neither holds the program's end nor loses the trim's progress, and shrinks once its rows fit.
//
// A write-back that fails keeps its records cached for the next one (the file's transaction is
// rolled back, so nothing is half written); without a database (it could not be had at all) the
// caches are emptied by each write-back, so records last only until then.
//
// Any thread: every merge, read and write-back holds one recursive lock for its whole length,
// database statements included; the bytes' trim holds it a step at a time. One instance (sharedSingleton), dropped by the test reset.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

class dataBaseManage;

class dataBaseWrapper {
 public:
  static dataBaseWrapper& sharedSingleton();
  // "apps.dat" in Documents.
  static std::string getDbPath();

  // Apps, and albums, the file keeps; far above what a person browses (a market page lists tens).
  static constexpr std::size_t kMostStoredRecords = 10000;
  // Bytes the file's pages may hold, and what a trim past them leaves: room for the count's apps at
  // some 3 KB each (a record of the fixtures stores about 1 KB), where the count alone let apps of
  // a whole answer's 1 MiB texts grow the file to some 10 GB.
  static constexpr std::size_t kMostStoredBytes = std::size_t{32} << 20;
  static constexpr std::size_t kTrimmedStoredBytes = std::size_t{24} << 20;

  ~dataBaseWrapper();
  dataBaseWrapper(const dataBaseWrapper&) = delete;
  dataBaseWrapper& operator=(const dataBaseWrapper&) = delete;

  // Keeps only the column keys of each record with an id, in their stored form; an id already cached
  // gets the new keys set into its cached record, the keys it lacks (and an empty screenshot list)
  // keep their cached values.
  void updateApps(const platform::Array& records);
  void updateApp(const platform::Value& record);
  void updateAlbumsInfo(const platform::Array& records);
  void updateAlbumInfo(const platform::Value& record);

  // The stored records of the ids (all stored records with none), each overlaid by its cached
  // record, then the cached records of ids the file does not hold, in the order given: each as the
  // file will hand it back once written.
  platform::Array getApps(const std::optional<std::vector<std::string>>& ids);
  // The first record for the id, or an empty dictionary.
  platform::Value getApp(const std::string& id);
  // The ids of the list held in the file or the cache.
  std::set<std::string, std::less<>> existingAppIds(const std::vector<std::string>& ids);
  platform::Array getAlbums(const std::optional<std::vector<std::string>>& ids);
  platform::Value getAlbum(const std::string& id);

  // The apps that the bound never removes: the user's favourites, as the market model holds them.
  void setFavouriteAppIds(std::set<std::string, std::less<>> ids);

  // A write-back on the queue, unless one already waits or runs.
  void synchronize();
  // On the queue (true) or now, on the calling thread (false).
  void synchronize(bool onQueue);

  bool hasDatabase() const;
  // Blocks until no queued write-back waits or runs (tests and benchmarks).
  void waitForWriteBack();

  // --- Trial runs ------------------------------------------------------------------------------------
  // Generated records for trying the cache by hand; they go through the merge as a server's would.
  static constexpr int kTrialAppCount = 20;
  static constexpr int kTrialFirstAlbum = 100;
  static constexpr int kTrialLastAlbum = 121;
  // Merges the apps 1 to kTrialAppCount ("App 1", ..., free).
  void testinsertApps();
  // Merges the albums 100 to 121 as albums ("t" 1, "Album 100", ...).
  void testAlbums();
  // Merges the same ids again as single-app entries ("t" 0) with a cover; their titles stay.
  void testAlbums2();
  // The albums 100 to 121 as a read finds them.
  platform::Array testselectAlbums();
  // The three fills, then the read, which it answers.
  platform::Array test();

 private:
  using RecordCache = std::map<std::string, platform::Dictionary, std::less<>>;
  friend class platform::Singleton<dataBaseWrapper>;
  dataBaseWrapper();

  void merge(RecordCache& cache, const platform::Array& records, bool apps);
  platform::Array read(const std::optional<std::vector<std::string>>& ids, bool apps);
  void trysynchronize();
  void writeBack(RecordCache& cache, bool apps);
  // Called with the lock held, after a write: the count's bound.
  void keepWithinCount(bool apps);
  // The bytes' bound, in steps, on the queue's worker.
  void trimToByteBound();
  // Adds a write-back to the queue unless one waits or runs there.
  void tryRunSynchronizeThread();
  // The queued write-back, on the queue's worker.
  void synchronizeThread();

  mutable platform::RecursiveLock locker_;
  RecordCache appsCacheDictionary_;
  RecordCache albumsCacheDictionary_;
  std::set<std::string, std::less<>> favouriteAppIds_;
  std::unique_ptr<dataBaseManage> dataBaseManage_;
  std::mutex queueRequestLock_;
  // Last, so that it is destroyed first: its running write-back still uses everything above.
  platform::OperationQueue threadManages_{1};
};
