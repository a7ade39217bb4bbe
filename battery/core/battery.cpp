#include "battery/core/battery.h"

#include "platform/foundation/singleton.h"

Battery& Battery::sharedInstance() {
  return platform::Singleton<Battery>::get("battery.Battery", [] { return new Battery; });
}

Battery* Battery::existingInstance() { return platform::Singleton<Battery>::existing().get(); }
