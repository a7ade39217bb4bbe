#pragma once
// The power-drain rank at launch: registers its page with the page directory, so the router's
// "dischargerank", the home tab and the module grid push the real page, and gives the subsystems
// that count heavy apps the rank's level scan. Each link is filled by a function of its own.
// Main thread; the links themselves are called on worker threads.

void installAppsScreensModule();

namespace apps_screens {

void registerRankPage();
// The home tab's guidance model: running apps at or above a level.
void linkHomeRunningApps();
// The background reminders' power-consuming apps.
void linkBackgroundRemindRunningApps();
// The message center's power-consumption tip.
void linkMessageCenterRunningApps();

}  // namespace apps_screens
