#pragma once
// The device tools' start-up: their pages (the tools tab, device information, storage and memory
// cleaning, the power switches), the boost and clean in progress that hold the tab bar, and the
// device state the history screen reads.

void installToolsModule();
