#include "tools/memory/mem_booster.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/stored_count.h"
#include "platform/foundation/user_defaults.h"

namespace {

constexpr const char* kMemBoosterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
constexpr float kMemBoosterOptimalShare = 0.4f;
constexpr float kMemBoosterPassShare = 0.92f;
constexpr std::int64_t kMostPassCapMiB = std::numeric_limits<std::int64_t>::max() >> 20;

// The device's memory as every page reads it, and real blocks from this machine's allocator.
class SystemMemorySource final : public MemBoosterMemorySource {
 public:
  std::uint64_t physicalBytes() override {
    std::optional<platform::MemoryStatistics> statistics = platform::Device::current().memoryStatistics();
    return statistics ? statistics->physicalBytes : 0;
  }
  std::optional<MemoryAmounts> liveReading() override {
    std::optional<platform::MemoryStatistics> statistics = platform::Device::current().memoryStatistics();
    if (!statistics) return std::nullopt;
    const auto free = static_cast<std::int64_t>(statistics->obtainableBytes());
    const auto physical = static_cast<std::int64_t>(statistics->physicalBytes);
    return MemoryAmounts{std::max<std::int64_t>(0, physical - free), free};
  }
  bool touchAndRelease(std::uint64_t bytes) override {
    void* block = std::malloc(bytes);
    if (!block) return false;
    std::memset(block, 0, bytes);
    std::free(block);
    return true;
  }
};

}  // namespace

MemBooster& MemBooster::sharedInstance() { return platform::Singleton<MemBooster>::get("tools.MemBooster"); }

MemBooster::MemBooster() {
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
      kMemBoosterBackgroundNotification, nullptr, [this](const platform::Notification&) { resetBoostedState(); }));
}

MemBooster::~MemBooster() = default;

void MemBooster::setMemorySource(std::shared_ptr<MemBoosterMemorySource> source) { source_ = std::move(source); }

std::shared_ptr<MemBoosterMemorySource> MemBooster::source() const {
  return source_ ? source_ : std::make_shared<SystemMemorySource>();
}

std::uint64_t MemBooster::getHardwareMem() { return source()->physicalBytes(); }

MemoryAmounts MemBooster::getRealUsedMem() { return source()->liveReading().value_or(MemoryAmounts{}); }

MemoryAmounts MemBooster::getUsedMem() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::int64_t usedAfter = usedAfter_.load();
  const std::int64_t freeAfter = freeAfter_.load();
  if (defaults.boolForKey(kIsBoostedKey)) {
    return usedAfter != 0 && freeAfter != 0 ? MemoryAmounts{usedAfter, freeAfter} : getRealUsedMem();
  }
  if (defaults.boolForKey(kShowSnapshotKey) && usedBefore_ != 0 && freeAfter != 0) {
    return MemoryAmounts{usedBefore_, freeBefore_};
  }
  return getRealUsedMem();
}

namespace {

void writeMemBoosterFlag(const char* key, bool value) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(value, key);
  defaults.synchronize();
}

}  // namespace

void MemBooster::configShowSnapshot(bool show) { writeMemBoosterFlag(kShowSnapshotKey, show); }
void MemBooster::configIsOptimalSnapshot(bool optimal) { writeMemBoosterFlag(kIsOptimalKey, optimal); }
void MemBooster::configIsBoosted(bool boosted) { writeMemBoosterFlag(kIsBoostedKey, boosted); }

bool MemBooster::isOptimalBasedOnUsedMem(std::int64_t used, std::int64_t free) {
  const std::int64_t total = used + free;
  const bool optimal = total <= 0 || static_cast<float>(used) / static_cast<float>(total) <= kMemBoosterOptimalShare;
  configIsOptimalSnapshot(optimal);
  return optimal;
}

bool MemBooster::isOptimal() {
  if (platform::UserDefaults::standard().boolForKey(kShowSnapshotKey)) {
    return platform::UserDefaults::standard().boolForKey(kIsOptimalKey);
  }
  const MemoryAmounts live = getRealUsedMem();
  return isOptimalBasedOnUsedMem(live.used, live.free);
}

float MemBooster::getPercentage() {
  const MemoryAmounts live = getRealUsedMem();
  const std::int64_t total = live.used + live.free;
  return total <= 0 ? 0.0f : static_cast<float>(live.used) / static_cast<float>(total);
}

std::string MemBoosterHelper::getMemInMB(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(static_cast<float>(bytes) / 1024 / 1024));
  return text;
}

void MemBooster::scanAndBoostSecretly() {
  bool expected = false;
  if (!isBoosting_.compare_exchange_strong(expected, true)) return;
  const MemoryAmounts shown = getUsedMem();
  usedBefore_ = shown.used;
  freeBefore_ = shown.free;
  if (isOptimalBasedOnUsedMem(shown.used, shown.free)) {
    isBoosting_ = false;
    platform::RunLoop::main().post([weak = weak_from_this()] {
      auto self = weak.lock();
      if (auto listener = self ? self->delegate() : nullptr) listener->boostIsNotNeeded();
    });
    return;
  }
  configShowSnapshot(true);
  auto memory = source();
  const std::int64_t cap = passCapBytes();
  // The worker holds the engine until it has handed its results over.
  platform::detachThread([self = shared_from_this(), memory, cap] { self->boostNow(memory, cap); });
}

std::int64_t MemBooster::passSizeForFree(std::int64_t freeBytes) {
  if (freeBytes <= kKeepFreeBytes) return 0;
  auto size = static_cast<std::int64_t>(kMemBoosterPassShare * static_cast<float>(freeBytes));
  if (freeBytes - size <= kKeepFreeBytes) size = freeBytes - kKeepFreeBytes;
  return size;
}

std::int64_t MemBooster::cappedPassSize(std::int64_t freeBytes, std::int64_t capBytes) {
  return std::min({passSizeForFree(freeBytes), capBytes, std::max<std::int64_t>(0, freeBytes / 2)});
}

std::int64_t MemBooster::passCapBytes() const {
  // A cap whose bytes a 64-bit count cannot hold is no cap anyone set.
  const std::int64_t configured =
      platform::storedCount(platform::UserDefaults::standard().objectForKey(kPassCapKey), kMostPassCapMiB).value_or(0);
  const std::int64_t mebibytes = configured > 0 ? configured : static_cast<std::int64_t>(kDefaultPassCapMiB);
  return mebibytes << 20;
}

void MemBooster::boostNow(std::shared_ptr<MemBoosterMemorySource> memory, std::int64_t capBytes) {
  const double start = platform::nowSince1970();
  const MemoryAmounts before = memory->liveReading().value_or(MemoryAmounts{});
  for (int pass = 0; pass < kMaximumPasses; ++pass) {
    if (static_cast<float>(platform::nowSince1970() - start) > kPassStartLimitSeconds) break;
    const std::optional<MemoryAmounts> now = memory->liveReading();
    const std::int64_t size = now ? cappedPassSize(now->free, capBytes) : 0;
    if (size <= 0 || !memory->touchAndRelease(static_cast<std::uint64_t>(size))) break;
  }
  const MemoryAmounts after = memory->liveReading().value_or(before);
  // The gain is the change in the device's figures, so it never exceeds the device's total; memory
  // that grew meanwhile gives a negative gain, which the page stores and reports as it is.
  const std::int64_t released = before.used - after.used;
  usedAfter_ = after.used;
  freeAfter_ = after.free;
  std::weak_ptr<MemBooster> weak = weak_from_this();
  platform::RunLoop::main().post([weak, released, start] {
    auto self = weak.lock();
    if (auto listener = self ? self->delegate() : nullptr) {
      listener->boostCompletedWithReleaseMem(released, platform::nowSince1970() - start);
    }
  });
  isBoosting_ = false;
  platform::RunLoop::main().post([weak] {
    auto self = weak.lock();
    if (auto listener = self ? self->delegate() : nullptr) {
      listener->boostCompletedWithUsedMem(self->usedAfter_.load(), self->freeAfter_.load());
    }
  });
}

void MemBooster::boostPublicly() {
  configIsOptimalSnapshot(true);
  configShowSnapshot(true);
  configIsBoosted(true);
}

void MemBooster::resetBoostedState() {
  configShowSnapshot(false);
  configIsBoosted(false);
}

std::vector<MBAppInfo> MemBooster::getRunningApps() { return installedAppsPort().get()->getAllApps(); }
