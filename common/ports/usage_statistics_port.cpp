#include "common/ports/usage_statistics_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kUsageStatisticsPortMade = usageStatisticsPort();

}  // namespace

ports::PortSlot<UsageStatisticsPort>& usageStatisticsPort() {
  static auto* slot =
      new ports::PortSlot<UsageStatisticsPort>("UsageStatisticsPort", std::make_shared<UsageStatisticsPort>());
  return *slot;
}
