#pragma once
// What the market offers the rest of the application: the older market root "AppMarketViewController"
// (page "market") with its entry points on the market port, and through the home tab's links the new-app
// count behind the market tab's badge and the market-has-new flag, and the pages a push opens. The
// program runs it once with the other link installers, before the launch makes any page.

void installMarketScreensModule();
