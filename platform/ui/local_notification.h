#pragma once
// A local notification: what the application asks the system to show the person at a date.
//
// Two notifications are the same when every field is equal; that is how cancelling finds the one
// the application scheduled earlier from its own copy.
//
// Fire dates come in two kinds. Without a time zone the fire date is a moment: it fires then,
// whatever the zone. With a zone name the fire date stands for a wall-clock time: its day and time
// read in that zone (the zone the application had at scheduling, as a rule) are looked up again in
// whatever zone is the default when it fires. So "8:00 in Shanghai" scheduled in Shanghai fires at
// 8:00 in Berlin once the person has moved the phone to Berlin time.

#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform {

// Weekday is the phone's weekday calendar unit: a repetition steps the weekday on by one, which is
// the next day at the same wall-clock time, so it repeats daily as Day does, not weekly.
enum class RepeatInterval { None, Minute, Hour, Day, Weekday, Week, Month, Year };

struct LocalNotification {
  // None fires as soon as it is scheduled.
  std::optional<Date> fireDate;
  // None: the fire date is a moment. A zone name: the fire date is a wall-clock time (see above).
  std::optional<std::string> timeZone;
  std::string alertBody;  // empty: no alert text
  std::string alertAction;
  bool hasAction = true;
  std::string soundName;  // empty: silent
  int applicationIconBadgeNumber = 0;  // 0 leaves the icon badge alone
  Dictionary userInfo;
  RepeatInterval repeatInterval = RepeatInterval::None;

  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

// The moment (seconds since 1970) at which a notification whose fire date is `wallOrMoment` fires
// under the current default zone: the date itself without a zone, else its wall clock moved into
// the default zone. A zone name the system does not know counts as no zone.
double effectiveFireTime(const LocalNotification& notification, Date wallOrMoment);

// The `count`th repetition after the fire date, counted from the fire date itself so that a month
// repeat from 31 January falls on the last day of February and on 31 March again. Days and longer
// keep the wall clock across daylight-saving changes; minutes and hours are exact seconds.
Date repetitionDate(const LocalNotification& notification, Date fireDate, int count);

// Launch options and collections carry notifications as objects; these wrap and unwrap them.
Value localNotificationValue(const LocalNotification& notification);
std::optional<LocalNotification> localNotificationFromValue(const Value& value);

}  // namespace platform
