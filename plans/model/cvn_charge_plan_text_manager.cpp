/*
 * Builds the texts of charge plans from the string table, the locale and the local time of a date.
 * Day lists are first reduced to a set, which then decides between a summary text and single
 * names. Time texts first ask uses24HourClock and then either format the hour and minute here or
 * leave it to NSDate_CvnExtension. The clock answer, the calendar and the day names are kept in
 * function statics, which callbacks in the reset registry empty; as nothing locks them, calls must
 * stay on one thread.
 */
#include "plans/model/cvn_charge_plan_text_manager.h"

#include <map>
#include <set>

#include "common/foundation/date_extensions.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/string_table.h"

using platform::Array;
using platform::Date;
using platform::Value;

namespace {

// Drops entries that are not numbers, removes repeats and sorts: 3, "x", 1, 3 becomes {1, 3}.
// Callers can therefore compare and count days whatever order they were stored in.
std::set<long long> planDaySet(const Array& days) {
  std::set<long long> set;
  for (const Value& day : days) {
    if (day.isNumber()) set.insert(day.integerValue());
  }
  return set;
}

// Empty pieces are kept, so a name's position always matches its day number: "a;;c" gives "a", ""
// and "c". An empty text gives one empty name, never an empty list.
std::vector<std::string> splitWeekDayNames(const std::string& text) {
  std::vector<std::string> names;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type end = text.find(';', start);
    names.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return names;
    start = end + 1;
  }
}

// The hour and minute of a date in the default zone. A pass asks it for every notification and an
// ICU calendar is costly to build, so one is kept while the zone and the locale stay the same.
platform::DateComponents planLocalComponents(Date date) {
  static std::optional<platform::Calendar> calendar;
  // Kept apart from the calendar, which is emptied and rebuilt many times while its reset needs
  // registering only once.
  static bool registered = false;
  if (!registered) {
    registered = true;
    platform::registerReset("plans.textCalendar", [] { calendar.reset(); });
  }
  const platform::TimeZone zone = platform::TimeZone::local();
  const platform::Locale locale = platform::Locale::current();
  // A change of zone or locale replaces the calendar, as the old one would go on giving hours for
  // the previous zone.
  if (!calendar || !(calendar->timeZone() == zone) || !(calendar->locale() == locale)) calendar.emplace(zone, locale);
  return calendar->components(date);
}

}  // namespace

// Asked for every notification of a pass; the answer depends only on the locale, and ICU's pattern
// generator behind it is costly to build, so the answer is kept per locale.
bool CvnChargePlanTextManager::uses24HourClock() {
  static std::map<std::string, bool> answers;
  static bool registered = false;
  if (!registered) {
    registered = true;
    platform::registerReset("plans.uses24HourClock", [] { answers.clear(); });
  }
  const platform::Locale locale = platform::Locale::current();
  auto it = answers.find(locale.identifier());
  // The platform is asked only when the identifier is not in the map yet; going back to an earlier
  // locale finds its old answer.
  if (it == answers.end()) it = answers.emplace(locale.identifier(), platform::uses24HourClock(locale)).first;
  return it->second;
}

// Returns a reference to the kept list, which a reset destroys; copy the names if they are needed
// for longer.
const std::vector<std::string>& CvnChargePlanTextManager::getAllWeekDayTexts() {
  static std::optional<std::vector<std::string>> names;
  if (!names) {
    names = splitWeekDayNames(platform::localizedString("calendar_weekdays"));
    platform::registerReset("plans.weekDayTexts", [] { names.reset(); });
  }
  return *names;
}

std::optional<std::string> CvnChargePlanTextManager::getWeekDayText(long long day) {
  const std::vector<std::string>& names = getAllWeekDayTexts();
  // Checked against the names actually read, not against 7, and while still signed: cast first, -1
  // would turn into a huge index.
  if (day < 0 || day >= static_cast<long long>(names.size())) return std::nullopt;
  return names[static_cast<std::size_t>(day)];
}

// The summaries are tried before the names are listed. Counting the set rather than the array
// means that a repeated day cannot make a short list look like a full week.
std::string CvnChargePlanTextManager::getWeekDayDescription(const Array& days) {
  const std::set<long long> set = planDaySet(days);
  if (set.empty()) return platform::localizedString("charge_plan_alarm_none");
  if (set.size() == 7) return platform::localizedString("charge_plan_alarm_everyday");
  if (_isWorkDays(days)) return platform::localizedString("charge_plan_alarm_workday");
  std::string text;
  // Walks the week instead of the input, so 5, 0, 2 gives the names of days 0, 2 and 5 in that
  // order, and numbers outside 0 to 6 add nothing.
  for (long long day = 0; day <= 6; ++day) {
    if (!set.count(day)) continue;
    if (!text.empty()) text += ",";
    // If the table holds fewer than seven names, the missing one becomes an empty piece and its
    // comma stays.
    text += getWeekDayText(day).value_or("");
  }
  return text;
}

bool CvnChargePlanTextManager::_isWorkDays(const Array& days) {
  // The sets must be equal: 5, 4, 3, 2, 1 passes, while Monday to Saturday or Monday to Thursday
  // does not.
  return planDaySet(days) == std::set<long long>{1, 2, 3, 4, 5};
}

std::string CvnChargePlanTextManager::getNotifyTypeTitle(int kind) {
  if (kind == 0) return platform::localizedString("charge_plan_tip_alarm");
  if (kind == 1) return platform::localizedString("charge_plan_tip_plan");
  return {};
}

std::string CvnChargePlanTextManager::get1224MeridiemDescriptionString(bool twelveHour, Date date) {
  const platform::DateComponents parts = planLocalComponents(date);
  int hour = parts.hour;
  // With twelveHour, 18:05 becomes hour 6 and, in the "%d:%02d" pattern, "6:05"; 12:05 and 0:05
  // keep their hour.
  if (twelveHour && hour > 12) hour -= 12;
  return platform::format(platform::localizedString("charge_plan_timestring_format", "%d:%02d"),
                          {Value(hour), Value(parts.minute)});
}

std::string CvnChargePlanTextManager::timeToString(Date date) {
  if (uses24HourClock()) return get1224MeridiemDescriptionString(false, date);
  const std::string time = get1224MeridiemDescriptionString(true, date);
  // Taken from the date itself, because the 12-hour text no longer tells morning from evening:
  // 6:05 and 18:05 both read "6:05".
  const std::string meridiem = NSDate_CvnExtension::getAmPmString(date);
  return LanguageCheck::isChinese() ? meridiem + time : time + meridiem;
}

std::string CvnChargePlanTextManager::getNotifyTypeDescription(int kind, Date date) {
  // An unknown kind has no key and leaves before the time is formatted or the table is asked.
  const char* key = kind == 0 ? "charge_plan_alert_alarm" : kind == 1 ? "charge_plan_alert_plan" : nullptr;
  if (!key) return {};
  return platform::format(platform::localizedString(key), {Value(timeToString(date))});
}

std::string CvnChargePlanTextManager::getNotifyTypeAlartActionText(int kind) {
  if (kind == 0) return platform::localizedString("charge_plan_close_alarm");
  if (kind == 1) return platform::localizedString("charge_plan_close_plan");
  // Unlike the title and the description, the button keeps a text for an unknown kind, so it is
  // not left blank.
  return platform::localizedString("close");
}

std::string CvnChargePlanTextManager::getNotifyTimeText(Date date) {
  // The second argument asks for the 12-hour form, hence the negation.
  return NSDate_CvnExtension::getMeridiemDescriptionString(date, !uses24HourClock());
}

std::string CvnChargePlanTextManager::getNotify1224TimeText(Date date) {
  // Calls the date extension's method and not the one of the same name in this class, which takes
  // the flag first and the date second.
  return NSDate_CvnExtension::get1224MeridiemDescriptionString(date, !uses24HourClock());
}

std::string CvnChargePlanTextManager::getNotifyAmPmText(Date date) {
  return uses24HourClock() ? std::string() : NSDate_CvnExtension::getAmPmString(date);
}
