#pragma once
// Ports: how a lower subsystem calls one above it, which it cannot include. The lower subsystem
// declares one abstract class per capability and a `PortSlot` holding it; the subsystem that
// provides the capability implements the class and installs it from its module
// (`<folder>/<subsystem>_module.h`), run through `runModuleInstall`. Until then the slot answers a
// null implementation that does the least thing its header documents, and logs once, under
// "ports", that the port is unlinked.
//
// Every slot adds itself to the registry below when it is made, with the source file that made it,
// and keeps what the seam audit (app/launch/seam_audit_test.cpp) checks: whether it is installed,
// which module installed it, and every install one module made over another module's. A port's file
// makes its slot when the program loads, so that the registry holds every port the program links:
// the registry is the one list of the seam.
//
// Slots may be read and installed from any thread. The test reset removes every installation and
// forgets the modules run.

#include <functional>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

namespace ports {

// Logs "<name> is not linked" under "ports" the first time a call finds the port unlinked (again
// after a test reset).
void logUnlinked(const std::string& name);

// Runs a module's install function with `folder`, the module's folder as scripts/include-order.txt
// lists it, noted as the installer of every port installed meanwhile on this thread.
void runModuleInstall(const char* folder, const std::function<void()>& install);
// The folders of the modules run since the test reset, in turn.
std::vector<std::string> modulesRun();

class AnySlot;
// Every slot in being, in the order made.
std::vector<AnySlot*> slots();

// What a slot holds apart from its type; `PortSlot` gives it the type.
class AnySlot {
 public:
  // An installation taken out of its slot, with its installer, to put back.
  struct Installation {
    const AnySlot* slot;
    std::shared_ptr<const void> implementation;
    std::string installer;
  };

  AnySlot(const char* name, std::source_location madeAt);
  AnySlot(const AnySlot&) = delete;
  AnySlot& operator=(const AnySlot&) = delete;
  virtual ~AnySlot();

  const char* name() const { return name_; }
  // The source file that made the slot, as the compiler named it: the port's own file, next to
  // the header that declares the port.
  const char* file() const { return file_; }
  bool isInstalled() const;
  // The folder of the module whose install put the installation in; empty when none did.
  std::string installer() const;
  // "<first> then <second>" for each install one module made while another module's was in.
  std::vector<std::string> chains() const;
  // Takes the installation out, as the test reset does, and answers it for `putBack`.
  Installation takeOut();
  void putBack(const Installation& installation);
  // Forgets the installation and the chains, as the test reset does for every slot.
  void forget();

 protected:
  void installErased(std::shared_ptr<const void> implementation);
  std::shared_ptr<const void> installedErased() const;

 private:
  const char* name_;
  const char* file_;
  mutable std::mutex mutex_;
  std::shared_ptr<const void> installed_;
  std::string installer_;
  std::vector<std::string> chains_;
};

template <class Interface>
class PortSlot final : public AnySlot {
 public:
  // The null implementation answers when nothing is installed. Made by a `new` expression or as a
  // variable of the port's file, so that `madeAt` is that file (std::make_unique's would be its own).
  PortSlot(const char* name, std::shared_ptr<Interface> nullImplementation,
           std::source_location madeAt = std::source_location::current())
      : AnySlot(name, madeAt), null_(std::move(nullImplementation)) {}

  void install(std::shared_ptr<Interface> implementation) { installErased(std::move(implementation)); }

  // The installed implementation, or the null one (logged once).
  std::shared_ptr<Interface> get() const {
    if (std::shared_ptr<const void> installed = installedErased()) {
      return std::static_pointer_cast<Interface>(std::const_pointer_cast<void>(installed));
    }
    logUnlinked(name());
    return null_;
  }

 private:
  std::shared_ptr<Interface> null_;
};

}  // namespace ports
