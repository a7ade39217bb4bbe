#include "battery/ports/app_rank_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> appRankPortItems() { return {{"AppRankPort", appRankPort().isInstalled()}}; }

[[maybe_unused]] const bool kAppRankPortDeclared = ports::declare("AppRankPort", appRankPortItems);

}  // namespace

ports::PortSlot<AppRankPort>& appRankPort() {
  static auto* slot = new ports::PortSlot<AppRankPort>("AppRankPort", std::make_shared<AppRankPort>());
  return *slot;
}
