#pragma once
// The power-drain rank at launch: registers its page with the page directory, so the router's
// "dischargerank", the home tab and the module grid push the real page, and installs the rank's
// port (battery/ports/app_rank_port.h), through which the reminders, the home tab's guidance and
// the message center count heavy apps. Main thread; the port itself is called on worker threads.

void installAppsScreensModule();

namespace apps_screens {

void registerRankPage();
// The running apps at or above a level, and the count of power-consuming apps.
void installAppRankPort();

}  // namespace apps_screens
