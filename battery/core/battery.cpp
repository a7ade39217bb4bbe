#include "battery/core/battery.h"

#include "battery/core/process_singleton.h"

Battery& Battery::sharedInstance() {
  return ProcessSingleton<Battery>::get("battery.Battery", [] { return new Battery; });
}

Battery* Battery::existingInstance() { return ProcessSingleton<Battery>::existing(); }
