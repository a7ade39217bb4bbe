/*
 * Works out when a local notification fires and repeats, and carries notifications through the
 * generic Value type. A notification with a time zone is a wall-clock time that follows the
 * device's zone, and one without is a fixed moment; effectiveFireTime and repetitionDate both make
 * that choice through wallClockZone. The wrapper class is private to these functions, so
 * localNotificationValue and localNotificationFromValue are the two ends of the same path.
 */
#include "platform/ui/local_notification.h"

#include <cmath>

#include "platform/foundation/calendar.h"
#include "platform/foundation/time_zone.h"

namespace platform {

namespace {

std::optional<TimeZone> wallClockZone(const LocalNotification& notification) {
  if (!notification.timeZone) return std::nullopt;
  return TimeZone::named(*notification.timeZone);
}

const char* repeatName(RepeatInterval interval) {
  switch (interval) {
    case RepeatInterval::None: return "none";
    case RepeatInterval::Minute: return "minute";
    case RepeatInterval::Hour: return "hour";
    case RepeatInterval::Day: return "day";
    case RepeatInterval::Weekday: return "weekday";
    case RepeatInterval::Week: return "week";
    case RepeatInterval::Month: return "month";
    case RepeatInterval::Year: return "year";
  }
  return "none";
}

class LocalNotificationObject final : public ValueObject {
 public:
  explicit LocalNotificationObject(LocalNotification notification) : notification_(std::move(notification)) {}

  const LocalNotification& notification() const { return notification_; }

  // Absent dates and zones, empty strings and unknown keys all come back as an empty Value, so a
  // caller cannot tell them apart. The repeat interval is given as its word, such as "week", not
  // as a number.
  Value valueForKey(std::string_view key) const override {
    const LocalNotification& n = notification_;
    if (key == "fireDate") return n.fireDate ? Value(*n.fireDate) : Value();
    if (key == "timeZone") return n.timeZone ? Value(*n.timeZone) : Value();
    if (key == "alertBody") return n.alertBody.empty() ? Value() : Value(n.alertBody);
    if (key == "alertAction") return n.alertAction.empty() ? Value() : Value(n.alertAction);
    if (key == "hasAction") return Value(n.hasAction);
    if (key == "soundName") return n.soundName.empty() ? Value() : Value(n.soundName);
    if (key == "applicationIconBadgeNumber") return Value(n.applicationIconBadgeNumber);
    if (key == "userInfo") return Value(n.userInfo);
    if (key == "repeatInterval") return Value(repeatName(n.repeatInterval));
    return Value();
  }

  std::string description() const override {
    const LocalNotification& n = notification_;
    std::string text = "<LocalNotification fireDate: ";
    text += n.fireDate ? Value(*n.fireDate).description() : "(none)";
    text += ", timeZone: " + n.timeZone.value_or("(none)");
    text += ", repeat: ";
    text += repeatName(n.repeatInterval);
    text += ", alertBody: " + n.alertBody + ">";
    return text;
  }

  bool isEqual(const ValueObject& other) const override {
    const auto* same = dynamic_cast<const LocalNotificationObject*>(&other);
    return same && same->notification_ == notification_;
  }

 private:
  LocalNotification notification_;
};

}  // namespace

// Returns seconds since 1970. The date is read as clock time in the notification's zone, and that
// same clock time is then looked up in the device's zone. For 08:00 in a zone at UTC+1 on a device
// at UTC-5, the input is 07:00 UTC and the result 13:00 UTC, six hours later.
double effectiveFireTime(const LocalNotification& notification, Date wallOrMoment) {
  std::optional<TimeZone> zone = wallClockZone(notification);
  if (!zone) return wallOrMoment.since1970();
  DateComponents wallClock = Calendar(*zone).components(wallOrMoment);
  std::optional<Date> moved = Calendar(TimeZone::local()).date(wallClock);
  if (!moved) return wallOrMoment.since1970();
  // Components carry whole seconds and zone offsets are whole seconds: keep the fraction given.
  double seconds = wallOrMoment.since1970();
  // floor, unlike truncation, keeps the fraction from going negative before 1970: -1.25 gives
  // 0.75, to be added to a whole second.
  return moved->since1970() + (seconds - std::floor(seconds));
}

// Counts from the given fire date, not from the previous repetition, and does not move the result
// into the device's zone. Minutes and hours have a fixed length, so three hours add 10800 seconds;
// longer intervals go through a calendar because a day can last 23 or 25 hours where clocks
// change.
Date repetitionDate(const LocalNotification& notification, Date fireDate, int count) {
  switch (notification.repeatInterval) {
    case RepeatInterval::None: return fireDate;
    case RepeatInterval::Minute: return Date{fireDate.sinceReferenceDate + 60.0 * count};
    case RepeatInterval::Hour: return Date{fireDate.sinceReferenceDate + 3600.0 * count};
    default: break;
  }
  // A wall-clock notification keeps its time of day in its own zone; a moment keeps it in the zone
  // the person is in now.
  Calendar calendar(wallClockZone(notification).value_or(TimeZone::local()));
  switch (notification.repeatInterval) {
    case RepeatInterval::Day:
    case RepeatInterval::Weekday: return calendar.dateByAdding(CalendarUnit::Day, count, fireDate);
    case RepeatInterval::Week: return calendar.dateByAdding(CalendarUnit::Week, count, fireDate);
    case RepeatInterval::Month: return calendar.dateByAdding(CalendarUnit::Month, count, fireDate);
    case RepeatInterval::Year: return calendar.dateByAdding(CalendarUnit::Year, count, fireDate);
    default: return fireDate;
  }
}

Value localNotificationValue(const LocalNotification& notification) {
  return Value(std::make_shared<LocalNotificationObject>(notification));
}

// Gives a copy of the wrapped notification, or nothing when the value holds some other kind of
// object.
std::optional<LocalNotification> localNotificationFromValue(const Value& value) {
  auto object = value.objectAs<LocalNotificationObject>();
  if (!object) return std::nullopt;
  return object->notification();
}

}  // namespace platform
