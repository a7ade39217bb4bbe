/*
 * Keeps one process-wide on/off value in a singleton and posts a notification when it changes.
 */
#include "battery/charging/charging_animation_flag.h"

#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/singleton.h"

namespace {

struct ChargingAnimationFlagState {
  bool on = true;
};

ChargingAnimationFlagState& animationFlagState() {
  return platform::Singleton<ChargingAnimationFlagState>::get("battery.ChargingAnimationFlag");
}

}  // namespace

bool ChargingAnimationFlag::isOn() { return animationFlagState().on; }

void ChargingAnimationFlag::set(bool on) {
  BC_DCHECK_MAIN_THREAD();
  if (animationFlagState().on == on) return;
  // Stored before the post, because observers such as the stage rings read isOn() again while
  // handling it.
  animationFlagState().on = on;
  platform::NotificationCenter::defaultCenter().post(kDidChangeNotification);
}
