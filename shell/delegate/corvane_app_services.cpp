#include "shell/delegate/corvane_app_services.h"

#include "common/ports/ports.h"

namespace appServices {
namespace {

ports::PortSlot<MarketServices>& marketSlot() {
  static auto* slot = new ports::PortSlot<MarketServices>("MarketServices", std::make_shared<MarketServices>());
  return *slot;
}

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const bool kLaunchServicesMade = (marketSlot(), true);

}  // namespace

std::shared_ptr<MarketServices> market() { return marketSlot().get(); }
void install(std::shared_ptr<MarketServices> services) { marketSlot().install(std::move(services)); }

}  // namespace appServices
