#pragma once
// The lunar text service of the history month grid: for a date, the short Chinese text shown under
// its day number (the festival or other special day, the solar term, the lunar day such as "初五",
// or on the first day of a lunar month the month's name such as "正月" or "闰四月"), read from the
// calendar service (CvnCalendar). While doing so it remembers which dates carried a festival, a
// solar term, the tomb-sweeping day or a duty day, keyed by the date's "yyyy年MM月dd日" text in
// Hong Kong time, so that the grid can colour them; these records only grow. It also converts
// dates to and from that text and does a little date arithmetic.
//
// One shared instance. Main thread only.

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/value.h"

class VantrelLunarCalendarUtil {
 public:
  using DateTextDictionary = std::map<std::string, std::string, std::less<>>;

  static VantrelLunarCalendarUtil& sharedInstance();

  // The text under the day; "0" for a date outside the calendar data (the grid shows it empty).
  std::string convertDateToLunarCalendarString(platform::Date date);
  // "2014年05月01日" for 1 May 2014 in Hong Kong time.
  std::string convertDateToString(platform::Date date) const;
  // Nothing when the text does not match the format.
  std::optional<platform::Date> convertStringToDate(std::string_view text) const;
  // The date one Gregorian year later (29 February gives 28 February).
  platform::Date getDateFromCurrentDayToNextYearForGregorianCalendar(platform::Date date) const;
  // The date's Gregorian year, month and day read as a lunar date of a non-leap month: the
  // Gregorian date of the same lunar month and day one lunar year later, at midnight. Nothing when
  // either lunar date lies outside the calendar data.
  std::optional<platform::Date> getDateFromCurrentDayToNextYearForLunarCalendar(platform::Date date) const;
  // Whole days from a to b (each cut to its midnight), negative when b is earlier.
  int getTwoDayCountInGregorianCalendarFromOneDay(platform::Date a, platform::Date b) const;

  const DateTextDictionary& jieQiDayDicInfo() const { return jieQiDayDicInfo_; }
  void setJieQiDayDicInfo(DateTextDictionary value) { jieQiDayDicInfo_ = std::move(value); }
  const DateTextDictionary& specialDayDicInfo() const { return specialDayDicInfo_; }
  void setSpecialDayDicInfo(DateTextDictionary value) { specialDayDicInfo_ = std::move(value); }
  const DateTextDictionary& dutyDayDicInfo() const { return dutyDayDicInfo_; }
  void setDutyDayDicInfo(DateTextDictionary value) { dutyDayDicInfo_ = std::move(value); }
  const DateTextDictionary& tombSweepingDayDicInfo() const { return tombSweepingDayDicInfo_; }
  void setTombSweepingDayDicInfo(DateTextDictionary value) { tombSweepingDayDicInfo_ = std::move(value); }

  VantrelLunarCalendarUtil(const VantrelLunarCalendarUtil&) = delete;
  VantrelLunarCalendarUtil& operator=(const VantrelLunarCalendarUtil&) = delete;

 private:
  VantrelLunarCalendarUtil();

  platform::Calendar gregorianCalendar_;
  platform::DateFormatter commonDateFormatter_;
  DateTextDictionary jieQiDayDicInfo_;
  DateTextDictionary specialDayDicInfo_;
  DateTextDictionary dutyDayDicInfo_;
  DateTextDictionary tombSweepingDayDicInfo_;
};
