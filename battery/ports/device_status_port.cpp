#include "battery/ports/device_status_port.h"

#include <memory>
#include <vector>

namespace {

std::vector<ports::Item> deviceStatusPortItems() { return {{"DeviceStatusPort", deviceStatusPort().isInstalled()}}; }

[[maybe_unused]] const bool kDeviceStatusPortDeclared = ports::declare("DeviceStatusPort", deviceStatusPortItems);

}  // namespace

ports::PortSlot<DeviceStatusPort>& deviceStatusPort() {
  static auto* slot = new ports::PortSlot<DeviceStatusPort>("DeviceStatusPort", std::make_shared<DeviceStatusPort>());
  return *slot;
}
