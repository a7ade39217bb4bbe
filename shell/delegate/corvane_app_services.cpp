#include "shell/delegate/corvane_app_services.h"

#include "common/ports/ports.h"

namespace appServices {
namespace {

ports::PortSlot<MarketServices>& marketSlot() {
  static auto* slot = new ports::PortSlot<MarketServices>("MarketServices", std::make_shared<MarketServices>());
  return *slot;
}

std::vector<ports::Item> launchServicesItems() {
  return {{"MarketServices", marketSlot().isInstalled()}};
}

[[maybe_unused]] const bool kLaunchServicesDeclared = ports::declare("appServices", launchServicesItems);

}  // namespace

std::shared_ptr<MarketServices> market() { return marketSlot().get(); }
void install(std::shared_ptr<MarketServices> services) { marketSlot().install(std::move(services)); }

}  // namespace appServices
