#pragma once
// What the history screen reads from the charge history for a month, without any view: the mark
// of each day (its cycle mode: 3 when a record of the day is an overcharge, else 1 for a full
// cycle, else 2 for a normal charge, else 0) and the month's counts of full cycles ("good"),
// normal charges ("normal") and overcharges ("bad").
//
// A day's records are those starting within the 86400 s from the day's first moment, both ends
// included. The marks of a whole month come from one query of the store rather than one a day.
// The month counts follow the screen's cache rule: the current month is counted afresh on every
// call, every other month once per cache and then served from it.
//
// Main thread only (it reads the shared charge history).

#include <map>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/value.h"

struct HistoryMonthCounts {
  int good = 0;
  int normal = 0;
  int bad = 0;

  friend bool operator==(const HistoryMonthCounts&, const HistoryMonthCounts&) = default;
};

// Month counts by the first moment of their month; owned by the screen that asks.
using HistoryMonthInfoCache = std::map<platform::Date, HistoryMonthCounts>;

class HistoryMonthInfo {
 public:
  // The cycle mode of a day with these records.
  static int cycleModeOfRecords(const platform::Array& records);
  // Whether one of the records has the record type.
  static bool hasRecordOfType(const platform::Array& records, int type);
  // The records of the day starting at the date (86400 s, both ends included).
  static platform::Array recordsOfDay(platform::Date dayStart);
  // The cycle mode of the day starting at the date.
  static int getCycleModeForDay(platform::Date dayStart);

  // The cycle mode of every day of the month holding the date, day 1 first.
  static std::vector<int> cycleModesOfMonth(platform::Date date, const platform::Calendar& calendar);

  // The counts of the month holding the date; with a cache (which may be null) as described above.
  static HistoryMonthCounts calulateMonthInfo(platform::Date date, const platform::Calendar& calendar,
                                              HistoryMonthInfoCache* cache);
  // The first moment of the month holding the date.
  static platform::Date firstDayOfMonth(platform::Date date, const platform::Calendar& calendar);
};
