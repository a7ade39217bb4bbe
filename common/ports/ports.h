#pragma once
// Ports: how a lower subsystem calls one above it, which it cannot include. The lower subsystem
// declares one abstract class per capability and a `PortSlot` holding it; the subsystem that
// provides the capability implements the class and installs it from its module
// (`<folder>/<subsystem>_module.h`). Until then the slot answers a null implementation that does the
// least thing its header documents, and logs once, under "ports", that the port is unlinked.
//
// Every port, and every link of the older kind (a links struct's function members and the
// `link...` installers), is declared to the registry below, with a probe that says what of it is
// installed now. The seam audit (app/launch/seam_audit_test.cpp) launches the program and
// reads the registry: whatever is missing must be on its waiting list, the ports of subsystems not
// built yet.
//
// Slots may be read and installed from any thread. The test reset removes every installation.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/reset_registry.h"

namespace ports {

// One thing the seam audit checks: a port by its name, a links struct's member as
// "Holder.member" (nested structs "Outer::Links.member"), an installer as "Class::linkName".
struct Item {
  std::string name;
  bool installed;
};
// Every item of a port or holder, with whether it is installed now.
using Probe = std::vector<Item> (*)();

struct Declaration {
  std::string name;
  Probe probe;
};

// Declares a port or a holder of links; meant for a namespace-scope constant of the file that
// holds it (`const bool kXDeclared = ports::declare(...)`), so that the program declares exactly
// the ports it links. Answers true.
bool declare(std::string name, Probe probe);
// In the order of declaration.
std::vector<Declaration> declared();

// Logs "<name> is not linked" under "ports" the first time a call finds the port unlinked (again
// after a test reset).
void logUnlinked(const std::string& name);

// Adds the item, installed when the function is not empty.
template <class Function>
void note(std::vector<Item>& items, std::string name, const Function& function) {
  items.push_back({std::move(name), static_cast<bool>(function)});
}

// Adds "<holder>.<member>", installed when the member is not empty.
template <class Function>
void noteMember(std::vector<Item>& items, const char* holder, const char* member, const Function& function) {
  note(items, std::string(holder) + "." + member, function);
}

template <class Interface>
class PortSlot {
 public:
  // The null implementation answers when nothing is installed.
  PortSlot(const char* name, std::shared_ptr<Interface> nullImplementation)
      : name_(name), null_(std::move(nullImplementation)) {}

  void install(std::shared_ptr<Interface> implementation) {
    {
      std::lock_guard lock(mutex_);
      installed_ = std::move(implementation);
    }
    platform::registerReset(std::string("ports.") + name_, [this] {
      std::lock_guard lock(mutex_);
      installed_.reset();
    });
  }

  bool isInstalled() const {
    std::lock_guard lock(mutex_);
    return installed_ != nullptr;
  }

  // The installed implementation, or the null one (logged once).
  std::shared_ptr<Interface> get() const {
    {
      std::lock_guard lock(mutex_);
      if (installed_) return installed_;
    }
    logUnlinked(name_);
    return null_;
  }

  const char* name() const { return name_; }

 private:
  const char* name_;
  std::shared_ptr<Interface> null_;
  mutable std::mutex mutex_;
  std::shared_ptr<Interface> installed_;
};

}  // namespace ports
