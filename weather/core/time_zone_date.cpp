#include "weather/core/time_zone_date.h"

#include "common/helpers/language_check.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/string_table.h"
#include "weather/core/weather_utility.h"

namespace {

platform::Date dateSince1970(double seconds) { return platform::Date::fromSince1970(seconds); }

platform::DateFormatter zoneFormatter(std::string pattern, const platform::TimeZone& zone) {
  platform::DateFormatter formatter(std::move(pattern));
  formatter.setTimeZone(zone);
  formatter.setAMSymbol(TimeZoneDate::amSymbol());
  formatter.setPMSymbol(TimeZoneDate::pmSymbol());
  return formatter;
}

int hourInZone(platform::Date date, const platform::TimeZone& zone) {
  return platform::Calendar(zone).components(date).hour;
}

}  // namespace

std::string TimeZoneDate::amSymbol() { return LanguageCheck::isChinese() ? "上午" : "AM"; }

std::string TimeZoneDate::pmSymbol() { return LanguageCheck::isChinese() ? "下午" : "PM"; }

std::string TimeZoneDate::dateWithTimeSpan(long secondsSince1970, const platform::TimeZone& zone) {
  std::string pattern = WeatherUtility::isShow24Hour()
                            ? platform::localizedString("weather_update_dateFormatter")
                            : platform::localizedString("weather_update_dateFormatter_12Hour");
  return zoneFormatter(pattern, zone).stringFromDate(dateSince1970(static_cast<double>(secondsSince1970)));
}

std::string TimeZoneDate::dateWithTimeZone(const platform::TimeZone& zone) {
  std::string pattern = "HH:mm";
  if (!WeatherUtility::isShow24Hour()) pattern = LanguageCheck::isChinese() ? "a h:mm" : "h:mm a";
  return zoneFormatter(pattern, zone).stringFromDate(dateSince1970(platform::nowSince1970()));
}

std::string TimeZoneDate::transformDateStringWithString(std::string_view day) {
  // The calendar year: the week-based year puts the last days of December into the next year.
  platform::DateFormatter parser("yyyy-MM-dd");
  parser.setLocale(platform::Locale("en_US_POSIX"));
  std::optional<platform::Date> date = parser.dateFromString(day);
  if (!date) return {};
  platform::DateFormatter formatter(platform::localizedString("weather_date_formatter"));
  return formatter.stringFromDate(*date);
}

platform::Date TimeZoneDate::convertDate(platform::Date date, const platform::TimeZone& zone) {
  return platform::Date{date.sinceReferenceDate + zone.secondsFromGMT(date)};
}

int TimeZoneDate::getMiniteNumberWithTimeZone(const platform::TimeZone& zone) {
  return platform::Calendar(zone).components(dateSince1970(platform::nowSince1970())).minute;
}

int TimeZoneDate::getHourNumberWithDate(platform::Date date, const platform::TimeZone& zone) {
  return hourInZone(date, zone);
}

int TimeZoneDate::getHourNumberWithTimeSpan(long secondsSince1970, const platform::TimeZone& zone) {
  return hourInZone(dateSince1970(static_cast<double>(secondsSince1970)), zone);
}
