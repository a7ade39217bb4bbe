#include "common/ports/jail_break_edition_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kJailBreakEditionPortMade = jailBreakEditionPort();

}  // namespace

ports::PortSlot<JailBreakEditionPort>& jailBreakEditionPort() {
  static auto* slot =
      new ports::PortSlot<JailBreakEditionPort>("JailBreakEditionPort", std::make_shared<JailBreakEditionPort>());
  return *slot;
}
