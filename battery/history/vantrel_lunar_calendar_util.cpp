/*
 * Turns a date into the short lunar text of its day and files the marked days it meets. A
 * conversion splits the date with gregorianCalendar_, looks the day up through CvnCalendarDay and
 * picks one text by rank: duty day, special day, solar term, then month name or lunar day. Records
 * are filed as a side effect of that call, so a day has to be converted before its mark can be
 * read. The other methods convert date texts and do arithmetic without touching the records.
 */
#include "battery/history/vantrel_lunar_calendar_util.h"

#include <memory>

#include "battery/history/chinese_calendar_db.h"
#include "battery/history/cvn_calendar.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/time_zone.h"

namespace {

// Month names by month number; index 0 stands for "no month".
const char* const kLunarMonthNames[13] = {"0",  "正", "二", "三", "四",   "五", "六",
                                          "七", "八", "九", "十", "十一", "腊"};
// Day names by lunar day; index 0 stands for "no day".
const char* const kLunarDayNames[31] = {"0",    "初一", "初二", "初三", "初四", "初五", "初六", "初七",
                                        "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
                                        "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
                                        "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

const char* lunarMonthName(int month) {
  // A number outside the table gives "0" instead of reading past the array.
  return month >= 0 && month <= 12 ? kLunarMonthNames[month] : kLunarMonthNames[0];
}
const char* lunarDayName(int day) { return day >= 0 && day <= 30 ? kLunarDayNames[day] : kLunarDayNames[0]; }

}  // namespace

VantrelLunarCalendarUtil& VantrelLunarCalendarUtil::sharedInstance() {
  // The constructor is private; the lambda may call it because it is written inside a member.
  return platform::Singleton<VantrelLunarCalendarUtil>::get("battery.VantrelLunarCalendarUtil",
                                                         [] { return new VantrelLunarCalendarUtil; });
}

VantrelLunarCalendarUtil::VantrelLunarCalendarUtil() : commonDateFormatter_("yyyy年MM月dd日") {
  if (std::optional<platform::TimeZone> hongKong = platform::TimeZone::named("Asia/Hong_Kong")) {
    commonDateFormatter_.setTimeZone(*hongKong);
  }
}

std::string VantrelLunarCalendarUtil::convertDateToLunarCalendarString(platform::Date date) {
  const platform::DateComponents parts = gregorianCalendar_.components(date);
  std::shared_ptr<CvnCalendarDay> day;
  // An undefined date leaves day null, just like a day the service doesn't have. The branches
  // below are then skipped, and month and day 0 end as "0".
  if (parts.year != platform::DateComponents::kUndefined) {
    day = CvnCalendarDay::initWithGregorianYear(parts.year, parts.month, parts.day);
  }
  const int lunarMonth = day ? day->lunarMonth() : 0;
  const int lunarDay = day ? day->lunarDay() : 0;
  std::string monthName = lunarMonthName(lunarMonth);
  if (day && day->isLeapLunarMonth()) monthName = "闰" + monthName;
  const std::string key = convertDateToString(date);

  // This branch returns first, so a duty day is not filed under the other kinds. On the first of a
  // lunar month it gives "初一", not the month's name.
  if (day && day->dutyDay()) {
    dutyDayDicInfo_[key] = *day->dutyDay();
    return lunarDayName(lunarDay);
  }
  if (day && !day->specialDay().empty()) {
    specialDayDicInfo_[key] = day->specialDay().front();
    return day->specialDay().front();
  }
  // There is no return here, because the solar term below still has to be filed and supply the
  // text: 4 April 2013 lands in both dictionaries as "清明".
  if (day && day->tombSweepingDay()) tombSweepingDayDicInfo_[key] = *day->tombSweepingDay();
  if (day && day->jieqi()) {
    jieQiDayDicInfo_[key] = *day->jieqi();
    return *day->jieqi();
  }
  const std::string dayName = lunarDayName(lunarDay);
  // On 21 May 2012 the month name is already "闰四", so the result is "闰四月".
  return dayName == "初一" ? monthName + "月" : dayName;
}

std::string VantrelLunarCalendarUtil::convertDateToString(platform::Date date) const {
  return commonDateFormatter_.stringFromDate(date);
}

std::optional<platform::Date> VantrelLunarCalendarUtil::convertStringToDate(std::string_view text) const {
  return commonDateFormatter_.dateFromString(text);
}

platform::Date VantrelLunarCalendarUtil::getDateFromCurrentDayToNextYearForGregorianCalendar(
    platform::Date date) const {
  return gregorianCalendar_.dateByAdding(platform::CalendarUnit::Year, 1, date);
}

std::optional<platform::Date> VantrelLunarCalendarUtil::getDateFromCurrentDayToNextYearForLunarCalendar(
    platform::Date date) const {
  const platform::DateComponents parts = gregorianCalendar_.components(date);
  if (parts.year == platform::DateComponents::kUndefined) return std::nullopt;
  // The starting date must exist too: lunar 1900-04-01 is refused here although 1901 is in the
  // data.
  if (!CvnCalendarDay::initWithLunarYear(parts.year, parts.month, parts.day)) return std::nullopt;
  std::shared_ptr<CvnCalendarDay> next = CvnCalendarDay::initWithLunarYear(parts.year + 1, parts.month, parts.day);
  if (!next) return std::nullopt;
  platform::DateComponents target;
  target.year = static_cast<int>(next->gregorianYear());
  target.month = next->gregorianMonth();
  target.day = next->gregorianDay();
  return gregorianCalendar_.date(target);
}

int VantrelLunarCalendarUtil::getTwoDayCountInGregorianCalendarFromOneDay(platform::Date a, platform::Date b) const {
  const platform::DateComponents from = gregorianCalendar_.components(a);
  const platform::DateComponents to = gregorianCalendar_.components(b);
  // An undefined date gives 0, the same answer as two times on one day.
  if (from.year == platform::DateComponents::kUndefined || to.year == platform::DateComponents::kUndefined) return 0;
  // Day numbers ignore the time of day, so 23:59 to 00:01 counts as 1.
  return gregorianToJdn(to.year, to.month, to.day) - gregorianToJdn(from.year, from.month, from.day);
}
