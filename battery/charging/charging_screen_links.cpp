/*
 * Holds the process's one set of callbacks from the charging tab to the application, and lists
 * them for the ports registry. Installing and reading go through the same singleton, so a
 * reference from current shows later links too.
 */
#include "battery/charging/charging_screen_links.h"

#include "common/ports/ports.h"
#include "platform/foundation/singleton.h"

namespace {

ChargingScreenLinks& installedChargingScreenLinks() {
  return platform::Singleton<ChargingScreenLinks>::get("battery.ChargingScreenLinks");
}

}  // namespace

// The whole set is replaced, not merged: a member left empty here clears one installed before.
void ChargingScreenLinks::link(ChargingScreenLinks links) { installedChargingScreenLinks() = std::move(links); }

const ChargingScreenLinks& ChargingScreenLinks::current() { return installedChargingScreenLinks(); }

namespace {

std::vector<ports::Item> chargingScreenLinksItems() {
  const auto& links = ChargingScreenLinks::current();
  std::vector<ports::Item> items;
  ports::noteMember(items, "ChargingScreenLinks", "canJump", links.canJump);
  ports::noteMember(items, "ChargingScreenLinks", "remotePushJump", links.remotePushJump);
  ports::noteMember(items, "ChargingScreenLinks", "isInBackgroundFetch", links.isInBackgroundFetch);
  ports::noteMember(items, "ChargingScreenLinks", "switchToHistoryView", links.switchToHistoryView);
  ports::noteMember(items, "ChargingScreenLinks", "canJumpToViewController", links.canJumpToViewController);
  ports::noteMember(items, "ChargingScreenLinks", "jumpToViewController", links.jumpToViewController);
  return items;
}

// Initialising this constant does the registering; its value is never read.
[[maybe_unused]] const bool kChargingScreenLinksDeclared = ports::declare("ChargingScreenLinks", chargingScreenLinksItems);

}  // namespace
