#include "common/ports/jail_break_edition_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> jailBreakEditionPortItems() {
  return {{"JailBreakEditionPort", jailBreakEditionPort().isInstalled()}};
}

[[maybe_unused]] const bool kJailBreakEditionPortDeclared =
    ports::declare("JailBreakEditionPort", jailBreakEditionPortItems);

}  // namespace

ports::PortSlot<JailBreakEditionPort>& jailBreakEditionPort() {
  static auto* slot =
      new ports::PortSlot<JailBreakEditionPort>("JailBreakEditionPort", std::make_shared<JailBreakEditionPort>());
  return *slot;
}
