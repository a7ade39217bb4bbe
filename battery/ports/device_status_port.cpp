#include "battery/ports/device_status_port.h"

#include <memory>

namespace {

// Made when the program loads, so that the port registry holds the slot before anything asks for it.
[[maybe_unused]] const auto& kDeviceStatusPortMade = deviceStatusPort();

}  // namespace

ports::PortSlot<DeviceStatusPort>& deviceStatusPort() {
  static auto* slot = new ports::PortSlot<DeviceStatusPort>("DeviceStatusPort", std::make_shared<DeviceStatusPort>());
  return *slot;
}
