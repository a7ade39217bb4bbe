#pragma once
// The market's data in the launch: the delegate's market port (the one-time install report, the
// type-4 display check, the search suggestion files) answered by the market's own classes.
// Main thread, once, with the other modules.

void installMarketDataModule();
