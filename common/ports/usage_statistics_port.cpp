#include "common/ports/usage_statistics_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> usageStatisticsPortItems() {
  return {{"UsageStatisticsPort", usageStatisticsPort().isInstalled()}};
}

[[maybe_unused]] const bool kUsageStatisticsPortDeclared =
    ports::declare("UsageStatisticsPort", usageStatisticsPortItems);

}  // namespace

ports::PortSlot<UsageStatisticsPort>& usageStatisticsPort() {
  static auto* slot =
      new ports::PortSlot<UsageStatisticsPort>("UsageStatisticsPort", std::make_shared<UsageStatisticsPort>());
  return *slot;
}
