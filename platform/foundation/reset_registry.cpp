/*
 * Keeps one process-wide list of named reset functions behind a mutex; registerReset fills it and
 * resetAll runs it from last to first.
 */
#include "platform/foundation/reset_registry.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct ResetRegistry {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::function<void()>>> resets;
};

ResetRegistry& resetRegistry() {
  // Built on first use, so that a registration made during static initialisation finds it ready.
  static ResetRegistry instance;
  return instance;
}

}  // namespace

void registerReset(const std::string& name, std::function<void()> reset) {
  ResetRegistry& r = resetRegistry();
  std::lock_guard lock(r.mutex);
  for (auto& entry : r.resets) {
    if (entry.first == name) {
      // Replaced where it stands, so the entry keeps its first place in the order.
      entry.second = std::move(reset);
      return;
    }
  }
  r.resets.emplace_back(name, std::move(reset));
}

void resetAll() {
  // Copied under the lock but run after it is released: a reset that calls registerReset would
  // otherwise wait for a mutex its own thread holds.
  std::vector<std::function<void()>> resets;
  {
    ResetRegistry& r = resetRegistry();
    std::lock_guard lock(r.mutex);
    for (auto it = r.resets.rbegin(); it != r.resets.rend(); ++it) resets.push_back(it->second);
  }
  for (auto& reset : resets) reset();
}

}  // namespace platform
