#include "battery/charging/charging_screen_links.h"

#include "platform/foundation/singleton.h"

namespace {

ChargingScreenLinks& installedChargingScreenLinks() {
  return platform::Singleton<ChargingScreenLinks>::get("battery.ChargingScreenLinks");
}

}  // namespace

void ChargingScreenLinks::link(ChargingScreenLinks links) { installedChargingScreenLinks() = std::move(links); }

const ChargingScreenLinks& ChargingScreenLinks::current() { return installedChargingScreenLinks(); }
