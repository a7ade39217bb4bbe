#pragma once
// A statistics recorder for tests: each count goes to the test's function.

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "common/ports/usage_statistics_port.h"

class ForwardingUsageStatistics final : public UsageStatisticsPort {
 public:
  explicit ForwardingUsageStatistics(std::function<void(std::string_view name)> track) : track_(std::move(track)) {}
  void trackFuncUsingOnlyV5(std::string_view name) override { track_(name); }

 private:
  std::function<void(std::string_view name)> track_;
};

// Installs a recorder in the networking layer's place that hands each count to the function.
inline void forwardUsageStatistics(std::function<void(std::string_view name)> track) {
  usageStatisticsPort().install(std::make_shared<ForwardingUsageStatistics>(std::move(track)));
}
