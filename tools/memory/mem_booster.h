#pragma once
// The memory boost engine: reads physical, used and free memory, decides whether a boost is worth
// offering, and boosts on a worker thread by allocating, touching and at once releasing blocks of
// memory, so that the system gives memory back. It keeps the amounts the application shows as the
// memory state: after a boost the user started, the post-boost amounts until the application goes
// to the background.
//
// Safety on a shared machine: each pass allocates at most the pass cap (the user default
// "mb_passCapMiB", 256 MiB when unset) and never more than half the memory available at that
// moment, and releases it at once. The reported figures are the measured ones. Amounts that can
// fall are signed 64-bit (a boost after which more memory was used released 0); the figures the
// worker leaves are atomics, so a main-thread reader never sees half an amount.
//
// Tests give the engine a memory reader and an allocator of their own (setMemorySource), so no
// real memory pressure is made. Scans, flags, shown readings and delegate calls are on the main
// thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "tools/ports/installed_apps_port.h"

namespace platform {
template <class T>
class Singleton;
}  // namespace platform

// Used and free bytes.
struct MemoryAmounts {
  std::int64_t used = 0;
  std::int64_t free = 0;
};

// Where the engine reads memory and takes its blocks from.
class MemBoosterMemorySource {
 public:
  virtual ~MemBoosterMemorySource() = default;
  virtual std::uint64_t physicalBytes() = 0;
  // Free (free and inactive pages) and used (physical − free); nothing when it cannot be read.
  virtual std::optional<MemoryAmounts> liveReading() = 0;
  // Allocates the bytes, writes every page and releases them; false when the allocation failed.
  virtual bool touchAndRelease(std::uint64_t bytes) = 0;
};

class MemBoosterDelegate {
 public:
  virtual ~MemBoosterDelegate() = default;
  virtual void boostCompletedWithReleaseMem(std::int64_t /*releasedBytes*/, double /*seconds*/) {}
  virtual void boostCompletedWithUsedMem(std::int64_t /*usedBytes*/, std::int64_t /*freeBytes*/) {}
  virtual void boostIsNotNeeded() {}
};

// An amount of memory as shown in the older memory page: "%.1f MB".
class MemBoosterHelper {
 public:
  static std::string getMemInMB(std::uint64_t bytes);
};

class MemBooster : public std::enable_shared_from_this<MemBooster> {
 public:
  static constexpr const char* kShowSnapshotKey = "mb_ssf";
  static constexpr const char* kIsOptimalKey = "mb_iosvf";
  static constexpr const char* kIsBoostedKey = "mb_ib";
  static constexpr const char* kPassCapKey = "mb_passCapMiB";
  static constexpr std::uint64_t kDefaultPassCapMiB = 256;
  static constexpr std::int64_t kKeepFreeBytes = 9ll << 20;
  static constexpr int kMaximumPasses = 3;
  static constexpr double kPassStartLimitSeconds = 6;

  static MemBooster& sharedInstance();
  ~MemBooster();

  // The source every reading and boost uses; null puts the system's back.
  void setMemorySource(std::shared_ptr<MemBoosterMemorySource> source);

  std::uint64_t getHardwareMem();
  MemoryAmounts getRealUsedMem();
  // The shown reading: the boosted amounts, a pending scan snapshot, or the live one.
  MemoryAmounts getUsedMem();
  // Optimal when used ÷ (used + free) ≤ 0.4; the verdict is stored under "mb_iosvf".
  bool isOptimalBasedOnUsedMem(std::int64_t used, std::int64_t free);
  // The stored verdict while a scan's amounts are shown, else the test on a live reading.
  bool isOptimal();
  // The live used share, used ÷ (used + free); 0 with no reading.
  float getPercentage();
  void scanAndBoostSecretly();
  void boostPublicly();
  void resetBoostedState();
  // Each writes its flag ("mb_ssf", "mb_iosvf", "mb_ib") and synchronizes the user defaults.
  static void configShowSnapshot(bool show);
  static void configIsOptimalSnapshot(bool optimal);
  static void configIsBoosted(bool boosted);
  std::vector<MBAppInfo> getRunningApps();

  // The design's size of one pass for the free bytes: 92 % of them, leaving at least 9 MiB; 0
  // when 9 MiB or less are free.
  static std::int64_t passSizeForFree(std::int64_t freeBytes);
  // That size held to the cap and to half the free bytes.
  static std::int64_t cappedPassSize(std::int64_t freeBytes, std::int64_t capBytes);
  std::int64_t passCapBytes() const;

  bool isBoosting() const { return isBoosting_.load(); }
  std::shared_ptr<MemBoosterDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<MemBoosterDelegate> delegate) { delegate_ = std::move(delegate); }
  std::int64_t usedMemBytesBefore() const { return usedBefore_; }
  std::int64_t freeMemBytesBefore() const { return freeBefore_; }
  std::int64_t usedMemBytesAfter() const { return usedAfter_.load(); }
  std::int64_t freeMemBytesAfter() const { return freeAfter_.load(); }

 private:
  friend class platform::Singleton<MemBooster>;
  MemBooster();

  std::shared_ptr<MemBoosterMemorySource> source() const;
  void boostNow(std::shared_ptr<MemBoosterMemorySource> source, std::int64_t capBytes);

  std::atomic<bool> isBoosting_{false};
  std::weak_ptr<MemBoosterDelegate> delegate_;
  std::int64_t usedBefore_ = 0;
  std::int64_t freeBefore_ = 0;
  std::atomic<std::int64_t> usedAfter_{0};
  std::atomic<std::int64_t> freeAfter_{0};
  std::shared_ptr<MemBoosterMemorySource> source_;
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
