#pragma once
// Test help for the history screens: China's time zone and calendar, moments in it, and closed
// charges of each kind written into "history.dat".

#include <gtest/gtest.h>

#include "battery/core/charging_history.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/value.h"

namespace history_testing {

inline platform::TimeZone chinaZone() { return *platform::TimeZone::named("Asia/Shanghai"); }

// Seconds since 1970 of a moment in China.
inline double chinaTime(int year, int month, int day, int hour = 0, int minute = 0) {
  platform::DateComponents parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  parts.hour = hour;
  parts.minute = minute;
  return platform::Calendar(chinaZone()).date(parts)->since1970();
}

inline platform::Date chinaDate(int year, int month, int day, int hour = 0) {
  return platform::Date::fromSince1970(chinaTime(year, month, day, hour));
}

enum class ChargeKind { FullCycle, Normal, Overcharge };

// A closed charge of an hour starting at the moment, stored so that it reads as the kind.
inline void addCharge(double start, ChargeKind kind) {
  const bool full = kind != ChargeKind::Normal;
  const double unplug = start + 3600 + (kind == ChargeKind::Overcharge ? 30000 : 300);
  using platform::Date;
  using platform::Value;
  ASSERT_GT(ChargingHistory::sharedInstance().insertRecord({{"starttime", Value(Date::fromSince1970(start))},
                                                            {"startlevel", Value(full ? 0.1 : 0.5)},
                                                            {"endtime", Value(Date::fromSince1970(start + 3600))},
                                                            {"endlevel", Value(1.0)},
                                                            {"unplugtime", Value(Date::fromSince1970(unplug))},
                                                            {"unpluglevel", Value(1.0)},
                                                            {"chargingtype", Value(full ? 1 : 2)}}),
            0);
}

}  // namespace history_testing
