/*
 * Keeps one process-wide list of the kinds of work, each with its own atomic count. A kind enters
 * the list when constructed, and busy() walks that list to report the kinds whose count is not
 * zero. The mutex guards only the list, so begin() and end() never wait for it.
 */
#include "platform/foundation/work_in_flight.h"

#include <mutex>

namespace platform {

struct WorkInFlightRegistry {
  std::mutex mutex;
  std::vector<const WorkInFlight*> kinds;

  static WorkInFlightRegistry& shared() {
    static auto* registry = new WorkInFlightRegistry;  // never destroyed, like the kinds it lists
    return *registry;
  }
};

WorkInFlight::WorkInFlight(std::string name) : name_(std::move(name)) {
  WorkInFlightRegistry& registry = WorkInFlightRegistry::shared();
  std::lock_guard lock(registry.mutex);
  registry.kinds.push_back(this);
}

void WorkInFlight::begin() { count_.fetch_add(1); }

void WorkInFlight::end() { count_.fetch_sub(1); }

int WorkInFlight::count() const { return count_.load(); }

const std::string& WorkInFlight::name() const { return name_; }

std::vector<std::string> WorkInFlight::busy() {
  WorkInFlightRegistry& registry = WorkInFlightRegistry::shared();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> names;
  for (const WorkInFlight* kind : registry.kinds) {
    // The count is loaded once, so the number tested is the number printed even while other
    // threads change it.
    if (const int count = kind->count(); count != 0) names.push_back(kind->name() + " (" + std::to_string(count) + ")");
  }
  return names;
}

}  // namespace platform
