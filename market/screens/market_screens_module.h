#pragma once
// What the market offers the rest of the application: the older market root "AppMarketViewController"
// (page "market") with its entry points on the market port, and the newer market's root on the home
// tab's market port. The program runs it once with the other modules, before the launch makes any
// page.

void installMarketScreensModule();
