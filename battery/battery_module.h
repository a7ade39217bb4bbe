#pragma once
// The battery subsystem's start-up: its pages (the charging tab, the history and the usable-time
// list), the delegate's battery port and the charging tab's reach into the delegate and the tab bar.

void installBatteryModule();
