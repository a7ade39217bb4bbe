#pragma once
// The one battery sampler of the application: the system's one source of the battery level and of
// the device's battery state. The application delegate registers it as an application-control
// observer at the deferred launch.

#include "battery/core/cvn_battery2.h"

class Battery final : public CvnBattery2 {
 public:
  // Made on first use; it polls from then on.
  static Battery& sharedInstance();
  // The sampler when it was made already, else null: for callers that must not start it.
  static Battery* existingInstance();

 private:
  Battery() = default;
};
