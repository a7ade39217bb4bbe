#include "shell/home/home_device_status.h"

#include "shell/home/function_direction_data.h"

HistoryDeviceStatus HomeDeviceStatus::updateDataStatus() const {
  FunctionDirectionSwitchState state;
  FunctionDirectionData::sharedSingleton().updateDataStatus(&state);
  HistoryDeviceStatus status;
  status.wifi = state.wifi != 0;
  status.cellular = state.dataNetwork != 0;
  status.location = state.location != 0;
  status.bluetooth = state.bluetooth != 0;
  status.brightness = state.brightness;
  return status;
}
