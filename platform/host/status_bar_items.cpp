#include "platform/host/status_bar_items.h"

#include <memory>
#include <optional>

#include "platform/device/carrier.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace platform {

namespace {

// The items are read at every frame a window draws; the clock's formatter (ICU's pattern data for
// the locale) took most of a frame to build, so it is kept while the locale and the zone stay.
const DateFormatter& statusBarTimeFormatter() {
  static std::unique_ptr<DateFormatter> kept;
  const Locale locale = Locale::current();
  const TimeZone zone = TimeZone::local();
  if (!kept || kept->locale() != locale || kept->timeZone() != zone) {
    kept = std::make_unique<DateFormatter>(uses24HourClock(locale) ? "HH:mm" : "h:mm a");
    kept->setLocale(locale);
    kept->setTimeZone(zone);
  }
  return *kept;
}

}  // namespace

StatusBarItems readStatusBarItems() {
  StatusBarItems items;
  Device& device = Device::current();
  std::optional<CarrierInfo> carrier = Carrier::current();
  items.carrier = carrier && !carrier->carrierName.empty() ? carrier->carrierName : device.name();
  items.time = statusBarTimeFormatter().stringFromDate(Date::fromSince1970(nowSince1970()));
  items.batteryLevel = device.batteryLevel();
  BatteryState state = device.batteryState();
  items.charging = state == BatteryState::Charging || state == BatteryState::Full;
  return items;
}

}  // namespace platform
