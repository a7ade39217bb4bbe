#pragma once
// What every device information screen shares for the life of the process: the refresh timer's
// tick counter (never reset), whether the header's first animation has run, whether the refresh
// gate is open (5 s after that animation) and the tab item.

#include <memory>

class KTabBarItem;

struct DeviceInfoProcessState {
  int tickCounter = 0;
  bool firstLoadDone = false;
  bool refreshGateOpen = false;
  std::shared_ptr<KTabBarItem> tabItem;

  static DeviceInfoProcessState& shared();
};
