#include "platform/host/status_bar_items.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/carrier.h"
#include "platform/device/device_battery.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"

namespace platform {

namespace {

// The items are read at every frame a window draws. The clock's formatter (ICU's pattern data for
// the locale) took most of a frame to build, so it is kept while the locale and the zone stay; the
// time it writes, a tenth of a frame, is kept for the rest of its minute.
struct KeptClock {
  std::unique_ptr<DateFormatter> formatter;
  double minute = std::numeric_limits<double>::quiet_NaN();
  std::string time;
};

const std::string& statusBarTime() {
  static KeptClock kept;
  const Locale locale = Locale::current();
  const TimeZone zone = TimeZone::local();
  if (!kept.formatter || kept.formatter->locale() != locale || kept.formatter->timeZone() != zone) {
    kept.formatter = std::make_unique<DateFormatter>(uses24HourClock(locale) ? "HH:mm" : "h:mm a");
    kept.formatter->setLocale(locale);
    kept.formatter->setTimeZone(zone);
    kept.minute = std::numeric_limits<double>::quiet_NaN();
  }
  // Every zone in use is offset by whole minutes, so a minute of the clock is one of the time shown.
  const double now = nowSince1970();
  const double minute = std::floor(now / 60);
  if (minute != kept.minute) {
    kept.time = kept.formatter->stringFromDate(Date::fromSince1970(now));
    kept.minute = minute;
  }
  return kept.time;
}

}  // namespace

StatusBarItems readStatusBarItems() {
  StatusBarItems items;
  std::optional<CarrierInfo> carrier = Carrier::current();
  // A phone without a SIM card says so where the carrier's name would stand.
  items.carrier = carrier && !carrier->carrierName.empty() ? carrier->carrierName
                                                           : localizedString("status_bar_no_sim", "No SIM");
  items.time = statusBarTime();
  // The phone's own battery, from the first frame: not the application's view of it, which stays
  // unknown until the application turns monitoring on.
  const BatteryReading battery = DeviceBattery::shared().systemReading();
  items.batteryLevel = battery.level;
  items.charging = battery.state == BatteryState::Charging || battery.state == BatteryState::Full;
  return items;
}

StatusBarItemsWatch::StatusBarItemsWatch() {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  const auto bringUpToDate = [](const Notification&) { StatusBar::shared(); };
  batteryChanged_ = center.observe(kDeviceBatteryReadingDidChangeNotification, nullptr, bringUpToDate);
  waitForNextMinute();
}

// From the clock's reading at each wake-up, so that one a hair before the minute waits again for the
// rest of it.
void StatusBarItemsWatch::waitForNextMinute() {
  const double now = nowSince1970();
  const double nextMinute = (std::floor(now / 60) + 1) * 60;
  minuteTimer_.start(nextMinute - now, false, [this](Timer&) {
    StatusBar::shared();
    waitForNextMinute();
  });
}

}  // namespace platform
