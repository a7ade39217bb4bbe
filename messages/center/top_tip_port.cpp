#include "messages/center/top_tip_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> topTipPortItems() { return {{"TopTipPort", topTipPort().isInstalled()}}; }

[[maybe_unused]] const bool kTopTipPortDeclared = ports::declare("TopTipPort", topTipPortItems);

}  // namespace

ports::PortSlot<TopTipPort>& topTipPort() {
  static auto* slot = new ports::PortSlot<TopTipPort>("TopTipPort", std::make_shared<TopTipPort>());
  return *slot;
}
