#include "messages/center/top_tip_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kTopTipPortMade = topTipPort();

}  // namespace

ports::PortSlot<TopTipPort>& topTipPort() {
  static auto* slot = new ports::PortSlot<TopTipPort>("TopTipPort", std::make_shared<TopTipPort>());
  return *slot;
}
