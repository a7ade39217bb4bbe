/*
 * Keeps one process-wide list of slots and of module folders run under one mutex, while each slot
 * guards its installation, installer and chains with its own. A slot enters the list when
 * constructed and leaves it when destroyed. Running a module marks its folder on the current
 * thread, and an install made meanwhile reads that mark to note its installer. The registry mutex
 * is released before an install function or a slot's method runs, so the two kinds of lock are not
 * held together.
 */
#include "common/ports/ports.h"

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"

namespace ports {
namespace {

struct PortRegistry {
  std::mutex mutex;
  std::vector<AnySlot*> slots;
  std::vector<std::string> modulesRun;
};

void resetPortRegistry();

// Never destroyed: slots are made during static initialisation, in any order.
PortRegistry& portRegistry() {
  // The initialiser runs once, on first use, so the reset is registered a single time however many
  // slots are made.
  static PortRegistry* registry = [] {
    platform::registerReset("ports", resetPortRegistry);
    return new PortRegistry();
  }();
  return *registry;
}

void resetPortRegistry() {
  // slots() takes the registry mutex itself and answers a copy, so the lock below has to come
  // after this loop: one thread cannot lock a std::mutex twice.
  for (AnySlot* slot : slots()) slot->forget();
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  registry.modulesRun.clear();
}

// The folder of the module whose install runs on this thread.
thread_local const char* moduleRunning = nullptr;

}  // namespace

void logUnlinked(const std::string& name) {
  platform::logOnce("ports.unlinked." + name, "ports", name + " is not linked");
}

void runModuleInstall(const char* folder, const std::function<void()>& install) {
  {
    PortRegistry& registry = portRegistry();
    std::lock_guard lock(registry.mutex);
    registry.modulesRun.emplace_back(folder);
  }
  // The outer folder is kept for nested runs: if "net" runs "messages" inside its install, what
  // "net" installs afterwards is noted as "net" again.
  const char* outer = std::exchange(moduleRunning, folder);
  install();
  moduleRunning = outer;
}

std::vector<std::string> modulesRun() {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.modulesRun;
}

std::vector<AnySlot*> slots() {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.slots;
}

AnySlot::AnySlot(const char* name, std::source_location madeAt) : name_(name), file_(madeAt.file_name()) {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  registry.slots.push_back(this);
}

AnySlot::~AnySlot() {
  PortRegistry& registry = portRegistry();
  std::lock_guard lock(registry.mutex);
  std::erase(registry.slots, this);
}

bool AnySlot::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_ != nullptr;
}

std::string AnySlot::installer() const {
  std::lock_guard lock(mutex_);
  return installer_;
}

std::vector<std::string> AnySlot::chains() const {
  std::lock_guard lock(mutex_);
  return chains_;
}

AnySlot::Installation AnySlot::takeOut() {
  std::lock_guard lock(mutex_);
  Installation taken{this, std::move(installed_), std::move(installer_)};
  installed_.reset();
  // A moved-from string has an unspecified value, so this clear is what makes installer() answer
  // empty.
  installer_.clear();
  return taken;
}

void AnySlot::putBack(const Installation& installation) {
  // The pointer's type is erased, and another slot's could be of a different interface, which
  // get() would cast wrongly.
  if (installation.slot != this) return;
  std::lock_guard lock(mutex_);
  installed_ = installation.implementation;
  installer_ = installation.installer;
}

void AnySlot::forget() {
  std::lock_guard lock(mutex_);
  installed_.reset();
  installer_.clear();
  chains_.clear();
}

// An install by one module over another module's installation wraps or replaces a capability
// that is not its own: noted as a chain.
void AnySlot::installErased(std::shared_ptr<const void> implementation) {
  const std::string module = moduleRunning ? moduleRunning : "";
  std::lock_guard lock(mutex_);
  // With "net" installed, an install by "messages" notes "net then messages"; one by "net" again,
  // one outside a module or a null one notes nothing.
  if (installed_ && implementation && !module.empty() && !installer_.empty() && module != installer_) {
    chains_.push_back(installer_ + " then " + module);
  }
  installed_ = std::move(implementation);
  // Reads the member because the parameter has been moved from; installing null thus leaves no
  // installer either.
  installer_ = installed_ ? module : "";
}

std::shared_ptr<const void> AnySlot::installedErased() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

}  // namespace ports
