#pragma once
// What the host's status bar shows, read from the device at each drawing: the carrier (or, as a phone
// without a SIM card shows, "No SIM"), the clock's time in the locale's 12- or 24-hour form, and the
// battery's level and whether it is plugged in. Main thread only.

#include "platform/foundation/member_timer.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/status_bar.h"

namespace platform {

StatusBarItems readStatusBarItems();

// Keeps the band in step with its items while a window shows the screen. The band is drawn again
// only with a frame that reaches it, and a still screen (or one changing only below the band) draws
// none: so it is brought up to date as each minute of the clock begins and as the battery's reading
// changes (whether or not the application monitors it), one wake-up a minute and none for a battery
// that stays.
class StatusBarItemsWatch {
 public:
  StatusBarItemsWatch();
  StatusBarItemsWatch(const StatusBarItemsWatch&) = delete;
  StatusBarItemsWatch& operator=(const StatusBarItemsWatch&) = delete;

 private:
  void waitForNextMinute();

  MemberTimer minuteTimer_;
  ScopedObservation batteryChanged_;
};

}  // namespace platform
