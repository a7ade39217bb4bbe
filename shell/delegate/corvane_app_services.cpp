#include "shell/delegate/corvane_app_services.h"

#include "common/ports/ports.h"

namespace appServices {
namespace {

ports::PortSlot<MarketServices>& marketSlot() {
  static auto* slot = new ports::PortSlot<MarketServices>("MarketServices", std::make_shared<MarketServices>());
  return *slot;
}

ports::PortSlot<ShareServices>& shareSlot() {
  static auto* slot = new ports::PortSlot<ShareServices>("ShareServices", std::make_shared<ShareServices>());
  return *slot;
}

std::vector<ports::Item> launchServicesItems() {
  return {{"MarketServices", marketSlot().isInstalled()}, {"ShareServices", shareSlot().isInstalled()}};
}

[[maybe_unused]] const bool kLaunchServicesDeclared = ports::declare("appServices", launchServicesItems);

}  // namespace

std::shared_ptr<MarketServices> market() { return marketSlot().get(); }
std::shared_ptr<ShareServices> share() { return shareSlot().get(); }
void install(std::shared_ptr<MarketServices> services) { marketSlot().install(std::move(services)); }
void install(std::shared_ptr<ShareServices> services) { shareSlot().install(std::move(services)); }

}  // namespace appServices
