#pragma once
// The power-drain rank of the installed apps: the running apps at a drain level or above, and the
// count of power-consuming apps. Unlinked, there is no list and no power-consuming app, and the
// first call logs that the port is unlinked. Any thread.

#include "common/ports/ports.h"
#include "platform/foundation/value.h"

class AppRankPort {
 public:
  virtual ~AppRankPort() = default;
  // `AppRankDataMgr` `getRunningAppsAboveLevel:`: records with the drain level under "l" and the
  // names under "en", "Cn" and "tw"; unlinked: nil (no list).
  virtual platform::Value runningAppsAboveLevel(int /*level*/) const { return platform::Value(); }
  // The count of power-consuming apps, as the home tab's guidance counts them; unlinked: 0.
  virtual int powerConsumpAppCount() const { return 0; }
};

ports::PortSlot<AppRankPort>& appRankPort();
