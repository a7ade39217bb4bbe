#pragma once
// What the host's status bar shows, read from the device at each drawing: the carrier (or, as a phone
// without a SIM card shows, "No SIM"), the clock's time in the locale's 12- or 24-hour form, and the
// battery's level and whether it is plugged in. Main thread only.

#include "platform/ui/status_bar.h"

namespace platform {

StatusBarItems readStatusBarItems();

}  // namespace platform
