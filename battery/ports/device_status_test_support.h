#pragma once
// A device status for tests: it answers what the test's function gives.

#include <functional>
#include <memory>
#include <utility>

#include "battery/ports/device_status_port.h"

class AnsweringDeviceStatus final : public DeviceStatusPort {
 public:
  explicit AnsweringDeviceStatus(std::function<HistoryDeviceStatus()> status) : status_(std::move(status)) {}
  HistoryDeviceStatus updateDataStatus() const override { return status_(); }

 private:
  std::function<HistoryDeviceStatus()> status_;
};

// Installs a device status in the tools' place that answers with the function.
inline void answerDeviceStatus(std::function<HistoryDeviceStatus()> status) {
  deviceStatusPort().install(std::make_shared<AnsweringDeviceStatus>(std::move(status)));
}
