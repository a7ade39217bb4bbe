#include "battery/ports/app_rank_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kAppRankPortMade = appRankPort();

}  // namespace

ports::PortSlot<AppRankPort>& appRankPort() {
  static auto* slot = new ports::PortSlot<AppRankPort>("AppRankPort", std::make_shared<AppRankPort>());
  return *slot;
}
