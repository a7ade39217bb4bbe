#include "battery/core/battery.h"

#include <memory>

#include "platform/foundation/reset_registry.h"

namespace {

std::unique_ptr<Battery>& instance() {
  static std::unique_ptr<Battery> battery;
  return battery;
}

}  // namespace

Battery& Battery::sharedInstance() {
  std::unique_ptr<Battery>& battery = instance();
  if (!battery) {
    battery.reset(new Battery);
    static bool registered = false;
    if (!registered) {
      registered = true;
      platform::registerReset("battery.Battery", [] { instance().reset(); });
    }
  }
  return *battery;
}

Battery* Battery::existingInstance() { return instance().get(); }
