#include "common/ports/ports.h"

#include "platform/foundation/log.h"

namespace ports {
namespace {

struct PortRegistry {
  std::mutex mutex;
  std::vector<Declaration> declarations;
};

// Never destroyed: declarations run during static initialisation, in any order.
PortRegistry& portRegistry() {
  static PortRegistry* registry = new PortRegistry();
  return *registry;
}

}  // namespace

bool declare(std::string name, Probe probe) {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  registry.declarations.push_back({std::move(name), probe});
  return true;
}

std::vector<Declaration> declared() {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.declarations;
}

void logUnlinked(const std::string& name) {
  platform::logOnce("ports.unlinked." + name, "ports", name + " is not linked");
}

}  // namespace ports
