#pragma once
// The storage clean's filler: for 14 s it fills part of the free space of the home volume with one
// file of real blocks, so that the system gives up what it can spare while the volume is fuller,
// then removes the file; the screen measures the gain as free space after minus before.
//
// Safety on a shared machine: the file lives in a private folder the filler makes for each fill
// (mode 0700 under the application's own temporary folder) and is created with
// O_CREAT | O_EXCL | O_NOFOLLOW, so a planted file or link is never opened; the filler removes only
// the file and folder it made. It writes at most the fill cap (the user default "sc_fillCapMiB",
// 512 MiB when unset) and never leaves less than 2 GiB free. A fill whose file cannot be made
// reports failure; every fill reports exactly once, on the main thread. The floor is checked before
// every chunk written, as other writers fill the volume too; a fill cut short by a quit, kill or
// crash is removed at the next launch (removeLeftoverFills).
//
// Tests give the filler a source of their own for the free space, the time and the pauses
// (setFillSource), so no test waits and no test fills a disk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What a finished fill tells its owner.
struct StorageFillResult {
  bool opened = false;              // the fill file could be made and written
  std::uint64_t bytesWritten = 0;
};

class StorageCleanerDelegate {
 public:
  virtual ~StorageCleanerDelegate() = default;
  virtual void cleaningFinished(const StorageFillResult&) {}
};

// The free space, the time and the pauses of a fill.
class StorageFillSource {
 public:
  virtual ~StorageFillSource() = default;
  virtual std::uint64_t freeBytes() = 0;
  virtual double now() = 0;
  virtual void pause(double seconds) = 0;
  // The folder the private fill folder is made in.
  virtual std::string parentFolder() = 0;
};

class StorageCleaner : public std::enable_shared_from_this<StorageCleaner> {
 public:
  static constexpr const char* kFillFileName = "sc.dump";
  // The private fill folder: this prefix and six characters of mkdtemp's.
  static constexpr const char* kFillFolderPrefix = "storageclean.";
  static constexpr const char* kFillCapKey = "sc_fillCapMiB";
  static constexpr std::uint64_t kDefaultFillCapMiB = 512;
  static constexpr std::uint64_t kFreeSpaceFloor = 2ull << 30;
  static constexpr double kRunningLimit = 14;
  static constexpr double kLowSpaceWait = 0.3;
  static constexpr double kClosingPause = 2;

  // The unit for the free space: 300, 100, 50 or 20 MiB by strict comparison; 0 at 20 MiB or less.
  static std::uint64_t unitForFreeSpace(std::uint64_t freeBytes);
  // The most a fill writes: the cap, and no more than would leave 2 GiB free.
  static std::uint64_t fillBudget(std::uint64_t freeBytes, std::uint64_t capBytes);
  std::uint64_t fillCapBytes() const;
  // Removes the fill folders (with their fill file) that an interrupted fill (quit, kill, crash)
  // left in the folder; run at launch, before any fill. Answers how many went.
  static std::size_t removeLeftoverFills(const std::string& parentFolder);

  void setDelegate(std::weak_ptr<StorageCleanerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<StorageCleanerDelegate> delegate() const { return delegate_.lock(); }
  void setFillSource(std::shared_ptr<StorageFillSource> source) { source_ = std::move(source); }
  // Sets "scFirstInstalled" when unset and the running limit; starts the fill on a thread of its own.
  void kickOffCleaning();
  // 17 s for the screen's percentage run (10 when the running limit is 7).
  double getRunningLimit() const { return runningLimit_ == 7 ? 10 : 17; }
  double runningLimit() const { return runningLimit_; }
  // Before a fill starts (a fill sets its own limit as it starts).
  void setRunningLimit(double seconds) { runningLimit_ = seconds; }

 private:
  StorageFillResult fillStorageFreeSpace(StorageFillSource& source, std::uint64_t capBytes);
  std::uint64_t writeUnits(int descriptor, StorageFillSource& source, double start, std::uint64_t budget);
  void notifyDelegateCleaningFinished(StorageFillResult result);

  std::weak_ptr<StorageCleanerDelegate> delegate_;
  std::shared_ptr<StorageFillSource> source_;
  double runningLimit_ = 0;
};
