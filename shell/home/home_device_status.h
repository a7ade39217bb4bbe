#pragma once
// The usable-time list's reading of the radios and brightness, which is the guidance list model's
// (`FunctionDirectionData::updateDataStatus`). The home module installs it. Main thread only.

#include "battery/ports/device_status_port.h"

class HomeDeviceStatus final : public DeviceStatusPort {
 public:
  HistoryDeviceStatus updateDataStatus() const override;
};
