#pragma once
// The device tools' start-up: their pages (the tools tab, device information, storage and memory
// cleaning, the power switches), the delegate's tools port, the tools' reach into the tab bar and
// the device state the history screen reads.

void installToolsModule();
