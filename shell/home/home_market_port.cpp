#include "shell/home/home_market_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> homeMarketPortItems() { return {{"HomeMarketPort", homeMarketPort().isInstalled()}}; }

[[maybe_unused]] const bool kHomeMarketPortDeclared = ports::declare("HomeMarketPort", homeMarketPortItems);

}  // namespace

ports::PortSlot<HomeMarketPort>& homeMarketPort() {
  static auto* slot = new ports::PortSlot<HomeMarketPort>("HomeMarketPort", std::make_shared<HomeMarketPort>());
  return *slot;
}
