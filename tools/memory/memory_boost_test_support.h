#pragma once
// A memory source of the test's own for the memory boost engine: fixed amounts, passes that give
// back a set amount, and a gate a test holds to keep a boost inside its first pass.

#include <mutex>
#include <vector>

#include "tools/memory/mem_booster.h"

namespace memorytest {

constexpr std::int64_t kMiB = 1 << 20;

class ScriptedMemory final : public MemBoosterMemorySource {
 public:
  ScriptedMemory(std::int64_t used, std::int64_t free) : used_(used), free_(free) {}
  std::uint64_t physicalBytes() override {
    std::lock_guard lock(mutex_);
    return static_cast<std::uint64_t>(used_ + free_);
  }
  std::optional<MemoryAmounts> liveReading() override {
    std::lock_guard lock(mutex_);
    return MemoryAmounts{used_, free_};
  }
  bool touchAndRelease(std::uint64_t bytes) override {
    std::lock_guard held(gate);
    std::lock_guard lock(mutex_);
    passes.push_back(static_cast<std::int64_t>(bytes));
    if (failAllocations) return false;
    used_ -= releasePerPass;
    free_ += releasePerPass;
    return true;
  }
  void set(std::int64_t used, std::int64_t free) {
    std::lock_guard lock(mutex_);
    used_ = used;
    free_ = free;
  }
  std::vector<std::int64_t> passes;
  std::int64_t releasePerPass = 0;
  bool failAllocations = false;
  std::mutex gate;

 private:
  std::mutex mutex_;
  std::int64_t used_;
  std::int64_t free_;
};

}  // namespace memorytest
