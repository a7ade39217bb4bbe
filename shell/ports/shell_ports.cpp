/*
 * Makes the slots through which the shell reaches its providers, each filled at first with the
 * port's base class as the stand-by. An accessor creates its slot on the first call, so it also
 * works from another file's static initialiser, whatever order those run in.
 */
#include "shell/ports/shell_ports.h"

namespace {

// Made when the program loads, so that the port registry holds the slots before anything asks.
[[maybe_unused]] const auto& kShareKitPortMade = shareKitPort();
[[maybe_unused]] const auto& kPushRegistrationPortMade = pushRegistrationPort();
[[maybe_unused]] const auto& kMarketPagesPortMade = marketPagesPort();
[[maybe_unused]] const auto& kCleaningProgressPortMade = cleaningProgressPort();
[[maybe_unused]] const auto& kMedalListSharePortMade = medalListSharePort();

}  // namespace

// The slot is allocated once and not deleted, so a call during program exit still finds it.
// Callers may keep the reference.
ports::PortSlot<ShareKitPort>& shareKitPort() {
  static auto* slot = new ports::PortSlot<ShareKitPort>("ShareKitPort", std::make_shared<ShareKitPort>());
  return *slot;
}

ports::PortSlot<PushRegistrationPort>& pushRegistrationPort() {
  static auto* slot = new ports::PortSlot<PushRegistrationPort>("PushRegistrationPort", std::make_shared<PushRegistrationPort>());
  return *slot;
}

ports::PortSlot<MarketPagesPort>& marketPagesPort() {
  static auto* slot = new ports::PortSlot<MarketPagesPort>("MarketPagesPort", std::make_shared<MarketPagesPort>());
  return *slot;
}

ports::PortSlot<CleaningProgressPort>& cleaningProgressPort() {
  static auto* slot = new ports::PortSlot<CleaningProgressPort>("CleaningProgressPort", std::make_shared<CleaningProgressPort>());
  return *slot;
}

ports::PortSlot<MedalListSharePort>& medalListSharePort() {
  static auto* slot = new ports::PortSlot<MedalListSharePort>("MedalListSharePort", std::make_shared<MedalListSharePort>());
  return *slot;
}
