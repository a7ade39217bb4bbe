#pragma once
// The market's data in the launch: the web-market decision taken from every free-module template
// reply. Main thread, once, with the other modules.

void installMarketDataModule();
