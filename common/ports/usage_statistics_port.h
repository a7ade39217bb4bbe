#pragma once
// The statistics recorder's function-use count. Unlinked, nothing is counted, and the first count
// logs that the port is unlinked. Main thread only.

#include <string_view>

#include "common/ports/ports.h"

class UsageStatisticsPort {
 public:
  virtual ~UsageStatisticsPort() = default;
  // `TqmStat` `trackFuncUsingOnlyV5:`; unlinked: not counted.
  virtual void trackFuncUsingOnlyV5(std::string_view /*name*/) {}
};

ports::PortSlot<UsageStatisticsPort>& usageStatisticsPort();
