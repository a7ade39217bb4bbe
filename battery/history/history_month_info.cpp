/*
 * Turns charge records into one mark per day and three counts per month. Records come from the
 * shared ChargingHistory and get their type from recordType; marks then reduce a day's types by
 * precedence, while counts tally record by record. The single-day path and the whole-month path
 * both end in cycleModeOfTypes, so the precedence is kept in one place. A query that yields no
 * value is taken as an empty list and reads as no charges.
 */
#include "battery/history/history_month_info.h"

#include <optional>

#include "battery/core/charging_history.h"
#include "platform/foundation/clock.h"

namespace {

constexpr double kHistoryDaySeconds = 86400;

// A value that is not a dictionary gets kTypeNone, so neither the marks nor the counts take it for
// a charge.
int recordType(const platform::Value& record) {
  const platform::Dictionary* fields = record.asDictionary();
  return fields ? ChargingHistory::GetChargingType(*fields, nullptr, nullptr) : ChargingHistory::kTypeNone;
}

// The order of the tests is the precedence, and it is not the numeric order: a full cycle (1)
// beats a normal charge (2), so taking the highest value of the day would be wrong.
int cycleModeOfTypes(bool overcharge, bool fullCycle, bool normal) {
  if (overcharge) return ChargingHistory::kTypeOvercharge;
  if (fullCycle) return ChargingHistory::kTypeFullCycle;
  if (normal) return ChargingHistory::kTypeNormal;
  return ChargingHistory::kTypeNone;
}

}  // namespace

int HistoryMonthInfo::cycleModeOfRecords(const platform::Array& records) {
  return cycleModeOfTypes(hasRecordOfType(records, ChargingHistory::kTypeOvercharge),
                          hasRecordOfType(records, ChargingHistory::kTypeFullCycle),
                          hasRecordOfType(records, ChargingHistory::kTypeNormal));
}

bool HistoryMonthInfo::hasRecordOfType(const platform::Array& records, int type) {
  for (const platform::Value& record : records) {
    if (recordType(record) == type) return true;
  }
  return false;
}

platform::Array HistoryMonthInfo::recordsOfDay(platform::Date dayStart) {
  return ChargingHistory::sharedInstance().selectRecordsOfDay(dayStart).value_or(platform::Array());
}

int HistoryMonthInfo::getCycleModeForDay(platform::Date dayStart) { return cycleModeOfRecords(recordsOfDay(dayStart)); }

// The time of day is left out of the components, so two dates of one month give the same moment;
// the cache keys and the comparison with the current month rely on that. If the calendar can't
// build the date, the argument comes back unchanged.
platform::Date HistoryMonthInfo::firstDayOfMonth(platform::Date date, const platform::Calendar& calendar) {
  const platform::DateComponents parts = calendar.components(date);
  platform::DateComponents first;
  first.era = parts.era;
  first.year = parts.year;
  first.month = parts.month;
  first.day = 1;
  return calendar.date(first).value_or(date);
}

std::vector<int> HistoryMonthInfo::cycleModesOfMonth(platform::Date date, const platform::Calendar& calendar) {
  const platform::Date first = firstDayOfMonth(date, calendar);
  const int days = calendar.daysInMonth(first);
  std::vector<platform::Date> dayStarts;
  // Stepped by calendar days from the first, not by adding 86400 s, so each start stays a true day
  // start where a zone's clock changes make a day longer or shorter.
  for (int i = 0; i < days; ++i) dayStarts.push_back(calendar.dateByAdding(platform::CalendarUnit::Day, i, first));

  // One query over the month; each record then lands on every day whose 86400 s hold its start, as
  // the query of a single day would find it.
  const platform::Date end = platform::Date::fromSince1970(dayStarts.back().since1970() + kHistoryDaySeconds);
  const platform::Array records =
      ChargingHistory::sharedInstance().selectRecordsInDateRange(first, end).value_or(platform::Array());
  struct DayTypes {
    bool overcharge = false, fullCycle = false, normal = false;
  };
  std::vector<DayTypes> types(dayStarts.size());
  for (const platform::Value& record : records) {
    const int type = recordType(record);
    const double start = record["starttime"].date().since1970();
    // The loop goes on after a match because the windows share their ends: a charge at midnight of
    // the 10th is at 86400 s of the 9th and at 0 s of the 10th, and marks both.
    for (std::size_t i = 0; i < dayStarts.size(); ++i) {
      const double dayStart = dayStarts[i].since1970();
      if (start < dayStart || start > dayStart + kHistoryDaySeconds) continue;
      types[i].overcharge |= type == ChargingHistory::kTypeOvercharge;
      types[i].fullCycle |= type == ChargingHistory::kTypeFullCycle;
      types[i].normal |= type == ChargingHistory::kTypeNormal;
    }
  }
  std::vector<int> modes;
  for (const DayTypes& day : types) modes.push_back(cycleModeOfTypes(day.overcharge, day.fullCycle, day.normal));
  return modes;
}

HistoryMonthCounts HistoryMonthInfo::calulateMonthInfo(platform::Date date, const platform::Calendar& calendar,
                                                       HistoryMonthInfoCache* cache) {
  const platform::Date month = firstDayOfMonth(date, calendar);
  // Taken with the same calendar as month, so the two are equal exactly when the date lies in the
  // present month.
  const platform::Date currentMonth =
      firstDayOfMonth(platform::Date::fromSince1970(platform::nowSince1970()), calendar);
  if (cache && month != currentMonth) {
    auto cached = cache->find(month);
    if (cached != cache->end()) return cached->second;
  }
  const platform::Date end = calendar.dateByAdding(platform::CalendarUnit::Month, 1, month);
  HistoryMonthCounts counts;
  const platform::Array records =
      ChargingHistory::sharedInstance().selectRecordsInDateRange(month, end).value_or(platform::Array());
  for (const platform::Value& record : records) {
    switch (recordType(record)) {
      case ChargingHistory::kTypeFullCycle:
        ++counts.good;
        break;
      case ChargingHistory::kTypeNormal:
        ++counts.normal;
        break;
      case ChargingHistory::kTypeOvercharge:
        ++counts.bad;
        break;
      default:
        break;
    }
  }
  if (cache) (*cache)[month] = counts;
  return counts;
}
