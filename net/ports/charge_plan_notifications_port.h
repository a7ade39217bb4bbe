#pragma once
// The charge-plan scheduler's notifications, which a clean's result report registers again. The
// charge plans sit above the networking layer and install the port from their module; until then
// the step is skipped, and the first call logs that the port is unlinked. Main thread only.

#include "common/ports/ports.h"

class ChargePlanNotificationsPort {
 public:
  virtual ~ChargePlanNotificationsPort() = default;
  // `CvnChargePlan` `registerAllNotifications`; unlinked: nothing.
  virtual void registerAllNotifications() {}
};

ports::PortSlot<ChargePlanNotificationsPort>& chargePlanNotificationsPort();
