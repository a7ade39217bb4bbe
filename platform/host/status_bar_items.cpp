#include "platform/host/status_bar_items.h"

#include <optional>

#include "platform/device/carrier.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/time_zone.h"

namespace platform {

StatusBarItems readStatusBarItems() {
  StatusBarItems items;
  Device& device = Device::current();
  std::optional<CarrierInfo> carrier = Carrier::current();
  items.carrier = carrier && !carrier->carrierName.empty() ? carrier->carrierName : device.name();
  Locale locale = Locale::current();
  DateFormatter formatter(uses24HourClock(locale) ? "HH:mm" : "h:mm a");
  formatter.setLocale(locale);
  formatter.setTimeZone(TimeZone::local());
  items.time = formatter.stringFromDate(Date::fromSince1970(nowSince1970()));
  items.batteryLevel = device.batteryLevel();
  BatteryState state = device.batteryState();
  items.charging = state == BatteryState::Charging || state == BatteryState::Full;
  return items;
}

}  // namespace platform
