/*
 * Works out when a plan fires and converts its repetition rule to and from its stored dictionary.
 * The chosen week days sit in one ordered set, and an empty set means "once". Lists of days pass
 * through a range check on their way in, while stored days go straight into the set. The manager
 * picks the rule kind by the stored type, creates an empty rule and then lets it read its own
 * dictionary.
 */
#include "plans/model/cvn_charge_plan_interval.h"

#include <algorithm>
#include <functional>
#include <map>

#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "plans/model/cvn_charge_plan_text_manager.h"

using platform::Array;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kPlanIntervalDaySeconds = 86400.0;

}  // namespace

CvnChargePlanWeekInterval::CvnChargePlanWeekInterval(const Array& weekDays) { selectWeekDays(weekDays, true); }

std::shared_ptr<CvnChargePlanWeekInterval> CvnChargePlanWeekInterval::intervalWithWeekDays(const Array& weekDays) {
  return std::make_shared<CvnChargePlanWeekInterval>(weekDays);
}

std::shared_ptr<CvnChargePlanWeekInterval> CvnChargePlanWeekInterval::intervalWithAllWeekDays() {
  return intervalWithWeekDays({0, 1, 2, 3, 4, 5, 6});
}

std::shared_ptr<CvnChargePlanWeekInterval> CvnChargePlanWeekInterval::intervalWithNoDay() {
  return std::make_shared<CvnChargePlanWeekInterval>();
}

void CvnChargePlanWeekInterval::initWithArgs(const Dictionary& args) {
  const Value weeks = platform::valueFor(args, "weeks");
  // Anything but an array leaves the set empty, so the rule stays a one-shot rule.
  if (!weeks.isArray()) return;
  for (const Value& day : weeks.arrayItems()) weekSet_.insert(day.integerValue());
}

Dictionary CvnChargePlanWeekInterval::toDict() const {
  return {{"type", Value("week")}, {"weeks", Value(allSelectedWeekDays())}};
}

std::string CvnChargePlanWeekInterval::description() const {
  return CvnChargePlanTextManager::getWeekDayDescription(allSelectedWeekDays());
}

void CvnChargePlanWeekInterval::selectWeekDay(int day, bool select) {
  if (day < 0 || day > 6) return;
  if (select) {
    weekSet_.insert(day);
  } else {
    weekSet_.erase(day);
  }
}

void CvnChargePlanWeekInterval::selectWeekDays(const Array& days, bool select) {
  for (const Value& day : days) {
    // Checked before it narrows to an int, so that a day of 2^32 + 2 is no Tuesday.
    const long long number = day.integerValue();
    // Fractions lose their decimals, so 1.5 selects Monday, while the text "2" is no number and is
    // skipped.
    if (day.isNumber() && number >= 0 && number <= 6) selectWeekDay(static_cast<int>(number), select);
  }
}

int CvnChargePlanWeekInterval::isSelected(int day) const {
  // Answered before the lookup, because a one-shot rule must not look like a week rule whose day
  // is not chosen.
  if (weekSet_.empty()) return 2;
  return weekSet_.count(day) ? 1 : 0;
}

Array CvnChargePlanWeekInterval::allSelectedWeekDays() const {
  Array days;
  // The set is sorted, so days chosen as 6, 0 come out as 0, 6, whatever the order of choosing.
  for (long long day : weekSet_) days.push_back(Value(day));
  return days;
}

// Days are fixed 86,400-second steps from the reference's time of day placed on today's UTC day,
// so across a daylight-saving change later occurrences move by the change on the wall clock.
std::vector<Date> CvnChargePlanWeekInterval::getTimesBefore(Date limit, const std::optional<Date>& refTime,
                                                            int maxCount) const {
  namespace ext = NSDate_CvnExtension;
  std::vector<Date> times;
  const Date now = Date::fromSince1970(platform::nowSince1970());
  if (limit < now || !refTime || maxCount <= 0) return times;
  // Example: on Wednesday at 21:00 a reference of 07:30:15 starts as Wednesday 07:30:00. That has
  // passed, so the loop moves it to Thursday. With Monday and Wednesday chosen, the first
  // occurrence is then Monday 07:30.
  Date candidate = ext::combineDate(now, ext::truncatedSeconds(*refTime));
  int counted = 0;
  while (candidate < limit) {
    while (candidate <= now) candidate.sinceReferenceDate += kPlanIntervalDaySeconds;
    // The week day is taken in the local zone: 23:30 UTC on Wednesday is already Thursday in
    // Shanghai.
    const int selected = isSelected(ext::selectWeekDay(candidate));
    if (selected == 2) {
      times.push_back(candidate);
      // A one-shot rule gives a single time, even when maxCount is larger.
      break;
    }
    if (selected == 1) {
      times.push_back(candidate);
      // Only chosen days count, so the days stepped over do not use up maxCount.
      ++counted;
    }
    candidate.sinceReferenceDate += kPlanIntervalDaySeconds;
    if (counted >= maxCount) break;
  }
  return times;
}

namespace {

using IntervalMaker = std::function<std::shared_ptr<CvnChargePlanInterval>()>;

// The kinds a stored rule may name. Only the week rule is mapped: a stored "empty" rule loads as
// the default rule.
const IntervalMaker* intervalKindForType(const std::string& type) {
  // Static, so the pointer handed out below stays valid after the return.
  static const std::map<std::string, IntervalMaker> kinds = {
      {"week", [] { return std::make_shared<CvnChargePlanWeekInterval>(); }},
  };
  auto it = kinds.find(type);
  return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<CvnChargePlanInterval> CvnChargePlanIntervalManager::createInterval(const Value& dictionary) {
  const Value type = dictionary["type"];
  const IntervalMaker* make = type.isText() ? intervalKindForType(type.text()) : nullptr;
  // Returns the default rule rather than null, so a plan read from a damaged entry still has a
  // rule to ask.
  if (!dictionary.isDictionary() || !make) return createDefaultInterval();
  std::shared_ptr<CvnChargePlanInterval> interval = (*make)();
  interval->initWithArgs(dictionary.dictionaryItems());
  return interval;
}

std::shared_ptr<CvnChargePlanInterval> CvnChargePlanIntervalManager::createDefaultInterval() {
  return CvnChargePlanWeekInterval::intervalWithNoDay();
}
