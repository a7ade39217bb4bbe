#pragma once
// The installed-apps list, as a memory boost list or a storage scan shows it. Unlinked, the list is
// empty, and the first call logs that the port is unlinked. Main thread only.

#include <string>
#include <vector>

#include "common/ports/ports.h"

// One app of the installed-apps list, as the memory boost list and the storage scan show it.
struct MBAppInfo {
  std::string name;      // in the first preferred language, else the default name
  std::string iconPath;  // a resource path (type 0) or a remote image address (type 1)
  int type = 0;
};

class InstalledAppsPort {
 public:
  virtual ~InstalledAppsPort() = default;
  // The installed apps plus the predefined ones (`PhoneAppsLoader` `getAllApps`); unlinked: none.
  virtual std::vector<MBAppInfo> getAllApps() const { return {}; }
};

ports::PortSlot<InstalledAppsPort>& installedAppsPort();
