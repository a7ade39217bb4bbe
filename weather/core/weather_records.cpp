/*
 * Holds the behaviour of the weather records: cities, days, hours and alerts, and the table that
 * gathers forecasts by city. Records are compared, printed, and written to and read from keyed
 * archives. Each decode first tests the types of stored values and gives null for a mismatch, then
 * reads them through the keys its encodeWithCoder uses, so a key has to change in both.
 * Temperatures are kept in Celsius and converted when asked for. Whether a city is stale or an
 * alert is running is worked out against the platform clock at each call.
 */
#include "weather/core/weather_records.h"

#include <cctype>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_utility.h"

using platform::Value;

namespace {

// Turns a missing text into an empty Value, which keeps it distinct from an empty text when it is
// archived or printed.
Value optionalText(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// A key that is absent, or holds a text; anything else is not a weather record.
bool textOrAbsent(platform::KeyedDecoder& coder, std::string_view key) {
  Value value = coder.decodeValue(key);
  return value.isNil() || value.isText();
}

// The same rule for numbers: absent is accepted, so an archive lacking a key can still be read,
// while a text under that key rejects the record.
bool numberOrAbsent(platform::KeyedDecoder& coder, std::string_view key) {
  Value value = coder.decodeValue(key);
  return value.isNil() || value.isNumber();
}

bool allTextsOrAbsent(platform::KeyedDecoder& coder, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (!textOrAbsent(coder, key)) return false;
  }
  return true;
}

bool allNumbersOrAbsent(platform::KeyedDecoder& coder, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (!numberOrAbsent(coder, key)) return false;
  }
  return true;
}

// Keeps "not stored" apart from an empty text, which the optional fields of a city need.
std::optional<std::string> decodeOptionalText(platform::KeyedDecoder& coder, std::string_view key) {
  Value value = coder.decodeValue(key);
  return value.isText() ? std::optional<std::string>(value.text()) : std::nullopt;
}

int decodeInt32(platform::KeyedDecoder& coder, std::string_view key) {
  return static_cast<int>(coder.decodeInt(key));
}

// Both moments are broken down in the given zone, as the answer depends on it: 15:30 and 16:30 UTC
// are one day in UTC, but in a zone eight hours ahead they are 23:30 and 00:30 of the next day.
bool isSameCalendarDay(platform::Date a, platform::Date b, const platform::TimeZone& zone) {
  platform::Calendar calendar(zone);
  platform::DateComponents first = calendar.components(a);
  platform::DateComponents second = calendar.components(b);
  return first.year == second.year && first.month == second.month && first.day == second.day;
}

// An alert time: decimal seconds since 1970 as the server sends them, or a date text.
std::optional<double> alertTimeSince1970(const std::string& text) {
  // An empty text is not numeric and goes on to the date format. "1765677600" consists of digits
  // and is read as seconds, while the dashes of "2025-12-14 02:00:00" send it to the formatter.
  bool numeric = !text.empty();
  for (char c : text) numeric = numeric && (std::isdigit(static_cast<unsigned char>(c)) || c == '.');
  if (numeric) return platform::textDoubleValue(text);
  platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
  // A fixed locale keeps the pattern's reading independent of the user's region and clock
  // settings.
  formatter.setLocale(platform::Locale("en_US_POSIX"));
  std::optional<platform::Date> date = formatter.dateFromString(text);
  // Nothing, and not 0, for an unreadable text: 0 would be a real time in 1970 and could pass for
  // a start long past.
  if (!date) return std::nullopt;
  return date->since1970();
}

}  // namespace

// --- CityInfo --------------------------------------------------------------------------------------

CityInfo::CityInfo(std::optional<std::string> cityCode, std::optional<platform::TimeZone> timeZone,
                   std::optional<std::string> country, std::optional<std::string> province,
                   std::optional<std::string> city, std::optional<std::string> county,
                   std::optional<platform::Date> refreshDate)
    : cityCode(std::move(cityCode)),
      timeZone(std::move(timeZone)),
      country(std::move(country)),
      province(std::move(province)),
      city(std::move(city)),
      county(std::move(county)),
      refreshDate(refreshDate) {}

bool CityInfo::isEqual(const platform::ValueObject& other) const {
  // The cast gives null for a record of another type, so the comparison is false and not an error.
  auto* city = dynamic_cast<const CityInfo*>(&other);
  return city && isEqualCity(*city);
}

bool CityInfo::isEqualCity(const CityInfo& other) const {
  // The city code alone decides; names, zone and refresh date may differ. Without a code there is
  // no match, so two cities that both lack one are not equal.
  return cityCode && other.cityCode && *cityCode == *other.cityCode;
}

std::optional<std::string> CityInfo::getDisplayName() const {
  // An empty county counts as none. With neither a county nor a city the result is nothing.
  if (county && !county->empty()) return county;
  return city;
}

std::optional<std::string> CityInfo::getShortenDisplayName() const { return shortenText(getDisplayName()); }

std::optional<std::string> CityInfo::shortenText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::size_t comma = text->find(',');
  // "Paris, France" becomes "Paris". A comma in first place is ignored, since cutting there would
  // leave an empty name.
  if (comma == std::string::npos || comma == 0) return text;
  return text->substr(0, comma);
}

// A city needs a refresh when it was never refreshed, when its local day has changed since, or
// when more than half an hour has gone by.
bool CityInfo::isNeedRefresh() const {
  if (!refreshDate) return true;
  platform::Date now = platform::Date::fromSince1970(platform::nowSince1970());
  // The day boundary that matters is the city's own midnight, whatever zone the device is in.
  platform::TimeZone zone = timeZone.value_or(platform::TimeZone::local());
  // Comes before the age test, so a refresh at 23:59 is out of date at 00:01, though just two
  // minutes old.
  if (!isSameCalendarDay(now, *refreshDate, zone)) return true;
  // Both dates count in seconds from the same reference point. At exactly 1800 seconds the data
  // still counts as fresh; at 1801 it does not.
  return now.sinceReferenceDate - refreshDate->sinceReferenceDate > 1800;
}

std::string CityInfo::toString() const {
  Value zoneName = timeZone ? Value(timeZone->name()) : Value();
  Value refreshed = refreshDate ? Value(*refreshDate) : Value();
  return platform::format(
      "cityCode: %@ timeZone: %@ country: %@ province: %@ city: %@ county: %@ refreshDate: %@",
      {optionalText(cityCode), zoneName, optionalText(country), optionalText(province), optionalText(city),
       optionalText(county), refreshed});
}

void CityInfo::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeValue(optionalText(cityCode), "cityCode");
  // The zone is archived by name alone, so decode has to look it up again.
  coder.encodeValue(timeZone ? Value(timeZone->name()) : Value(), "timeZone");
  coder.encodeValue(optionalText(country), "country");
  coder.encodeValue(optionalText(province), "province");
  coder.encodeValue(optionalText(city), "city");
  coder.encodeValue(optionalText(county), "county");
  coder.encodeValue(refreshDate ? Value(*refreshDate) : Value(), "refreshDate");
}

std::shared_ptr<platform::Archivable> CityInfo::decode(platform::KeyedDecoder& coder) {
  // Tested before anything is read, so one value of the wrong type rejects the whole city and no
  // half-filled record gets out.
  if (!allTextsOrAbsent(coder, {"cityCode", "timeZone", "country", "province", "city", "county"})) return nullptr;
  Value refreshed = coder.decodeValue("refreshDate");
  // The date is tested on its own: absent is fine and means never refreshed, any other type
  // rejects the city.
  if (!refreshed.isNil() && !refreshed.isDate()) return nullptr;
  std::optional<platform::TimeZone> zone;
  if (std::optional<std::string> zoneName = decodeOptionalText(coder, "timeZone")) {
    // A name the platform does not know leaves the zone empty but keeps the city; isNeedRefresh
    // then goes by the device's zone.
    zone = platform::TimeZone::named(*zoneName);
  }
  return std::make_shared<CityInfo>(
      decodeOptionalText(coder, "cityCode"), zone, decodeOptionalText(coder, "country"),
      decodeOptionalText(coder, "province"), decodeOptionalText(coder, "city"), decodeOptionalText(coder, "county"),
      refreshed.isDate() ? std::optional<platform::Date>(refreshed.date()) : std::nullopt);
}

// --- WeatherInfo -----------------------------------------------------------------------------------

WeatherInfo::WeatherInfo(Base base)
    : date(std::move(base.date)),
      cityCode(std::move(base.cityCode)),
      curTemp(base.curTemp),
      highTemp(base.highTemp),
      lowTemp(base.lowTemp),
      weatherCode(base.weatherCode),
      weekday(base.weekday),
      pollutionDegree(base.pollutionDegree),
      windDirection(base.windDirection),
      windLevel(base.windLevel),
      windKph(std::move(base.windKph)) {}

// Makes a day from its base fields, then adds the two values that Base does not carry. decode uses
// it to restore both.
std::shared_ptr<WeatherInfo> WeatherInfo::withUpdateTime(Base base, int dataUpdateTimestamp, int weatherCodeToday) {
  auto day = std::make_shared<WeatherInfo>(std::move(base));
  day->dataUpdateTimestamp = dataUpdateTimestamp;
  day->weatherCodeToday = weatherCodeToday;
  return day;
}

// The stored value is Celsius; Fahrenheit is computed at each call and not kept, so the two cannot
// drift apart.
int WeatherInfo::getCurTemp(bool celsius) const { return celsius ? curTemp : WeatherHelper::c2f(curTemp); }
int WeatherInfo::getHighTemp(bool celsius) const { return celsius ? highTemp : WeatherHelper::c2f(highTemp); }
int WeatherInfo::getLowTemp(bool celsius) const { return celsius ? lowTemp : WeatherHelper::c2f(lowTemp); }
int WeatherInfo::getapparentTemperature(bool celsius) const {
  return celsius ? apparentTemperatureC : WeatherHelper::c2f(apparentTemperatureC);
}

std::string WeatherInfo::toString() const {
  // Prints the base fields only. The update time and today's code are left out, so two days that
  // are not equal can print the same text.
  return platform::format("d: %@ cc: %@ cur: %d high: %d low: %d wc: %d weekday: %d pd: %d wd: %d wl: %d kph: %@",
                          {date, cityCode, curTemp, highTemp, lowTemp, weatherCode, weekday, pollutionDegree,
                           windDirection, windLevel, windKph});
}

void WeatherInfo::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeText(date, "date");
  coder.encodeText(cityCode, "cityCode");
  coder.encodeInt(curTemp, "curTemp");
  coder.encodeInt(highTemp, "highTemp");
  coder.encodeInt(lowTemp, "lowTemp");
  coder.encodeInt(weatherCode, "weatherCode");
  // Passed as unsigned, so -1 goes in as 4294967295. decode takes the same step back through
  // unsigned to int, which restores -1; windDirection is treated alike.
  coder.encodeInt(static_cast<unsigned>(weekday), "weekday");
  coder.encodeInt(pollutionDegree, "pollutionDegree");
  coder.encodeInt(static_cast<unsigned>(windDirection), "windDirection");
  coder.encodeInt(windLevel, "windLevel");
  coder.encodeText(windKph, "windKph");
  coder.encodeInt(dataUpdateTimestamp, "dataUpdateTimestamp");
  coder.encodeInt(weatherCodeToday, "weatherCodeToday");
  coder.encodeInt(isHaveAlert, "isHaveAlert");
}

std::shared_ptr<platform::Archivable> WeatherInfo::decode(platform::KeyedDecoder& coder) {
  if (!allTextsOrAbsent(coder, {"date", "cityCode", "windKph"})) return nullptr;
  // dataUpdateTimestamp is not in this list: it is read through validateIntegerNumber below, so
  // its type does not reject the day.
  if (!allNumbersOrAbsent(coder, {"curTemp", "highTemp", "lowTemp", "weatherCode", "weekday", "pollutionDegree",
                                  "windDirection", "windLevel", "weatherCodeToday"})) {
    return nullptr;
  }
  // Base is filled by position, so the order has to follow its fields. Mixing up the neighbouring
  // temperatures would still compile.
  Base base{coder.decodeText("date"),          coder.decodeText("cityCode"),
            decodeInt32(coder, "curTemp"),     decodeInt32(coder, "highTemp"),
            decodeInt32(coder, "lowTemp"),     decodeInt32(coder, "weatherCode"),
            static_cast<int>(static_cast<unsigned>(coder.decodeInt("weekday"))),
            decodeInt32(coder, "pollutionDegree"),
            static_cast<int>(static_cast<unsigned>(coder.decodeInt("windDirection"))),
            decodeInt32(coder, "windLevel"),   coder.decodeText("windKph")};
  // Takes the raw value rather than decodeInt, leaving it to the helper to make an integer of
  // whatever was stored.
  int updated = WeatherUtility::validateIntegerNumber(coder.decodeValue("dataUpdateTimestamp"));
  return withUpdateTime(std::move(base), updated, decodeInt32(coder, "weatherCodeToday"));
}

bool WeatherInfo::isEqual(const platform::ValueObject& other) const {
  auto* day = dynamic_cast<const WeatherInfo*>(&other);
  // Compares the fields that decode sets: the base fields, the update time and today's code. The
  // alert flag and the apparent temperature play no part, so days that differ only there are
  // equal.
  return day && day->date == date && day->cityCode == cityCode && day->curTemp == curTemp &&
         day->highTemp == highTemp && day->lowTemp == lowTemp && day->weatherCode == weatherCode &&
         day->weekday == weekday && day->pollutionDegree == pollutionDegree && day->windDirection == windDirection &&
         day->windLevel == windLevel && day->windKph == windKph && day->dataUpdateTimestamp == dataUpdateTimestamp &&
         day->weatherCodeToday == weatherCodeToday;
}

// --- HourInfo --------------------------------------------------------------------------------------

HourInfo::HourInfo(int weatherCode, int tempure, int hour, int UVIndex, int tempureF)
    : weatherCode(weatherCode), tempure(tempure), hour(hour), UVIndex(UVIndex), tempureF(tempureF) {}

// Fahrenheit is derived from `tempure`; the separate `tempureF` is not consulted.
int HourInfo::getTempure(bool celsius) const { return celsius ? tempure : WeatherHelper::c2f(tempure); }

std::string HourInfo::toString() const {
  return platform::format("h: %d tm: %d wc: %d UV: %d", {hour, tempure, weatherCode, UVIndex});
}

void HourInfo::encodeWithCoder(platform::KeyedEncoder& coder) const {
  // The archive keys are not the field names here: "weatherWeatherCode" holds the code and
  // "weatherTempure" the temperature. decode has to use the same spelling.
  coder.encodeInt(weatherCode, "weatherWeatherCode");
  coder.encodeInt(tempure, "weatherTempure");
  coder.encodeInt(hour, "weatherHour");
  coder.encodeInt(UVIndex, "UVIndex");
  coder.encodeInt(tempureF, "weatherTempureF");
}

std::shared_ptr<platform::Archivable> HourInfo::decode(platform::KeyedDecoder& coder) {
  // Only the keys that are read back are tested, so a stored "UVIndex" of any type does not reject
  // the hour.
  if (!allNumbersOrAbsent(coder, {"weatherWeatherCode", "weatherTempure", "weatherHour"})) return nullptr;
  return std::make_shared<HourInfo>(decodeInt32(coder, "weatherWeatherCode"), decodeInt32(coder, "weatherTempure"),
                                    decodeInt32(coder, "weatherHour"));
}

bool HourInfo::isEqual(const platform::ValueObject& other) const {
  auto* item = dynamic_cast<const HourInfo*>(&other);
  // Equality rests on the three values decode restores, so hours that differ only in UVIndex or
  // tempureF are equal.
  return item && item->weatherCode == weatherCode && item->tempure == tempure && item->hour == hour;
}

// --- WeatherAlertInfo ------------------------------------------------------------------------------

WeatherAlertInfo::WeatherAlertInfo(int alertType, int alertLevel, std::string startTime, std::string endTime,
                                   std::string currentEffectiveTime, std::string alertTitle,
                                   std::string alertContent)
    : alertType(alertType),
      alertLevel(alertLevel),
      startTime(std::move(startTime)),
      endTime(std::move(endTime)),
      currentEffectiveTime(std::move(currentEffectiveTime)),
      alertTitle(std::move(alertTitle)),
      alertContent(std::move(alertContent)) {}

// Tells whether the alert is running now. Start and end are each parsed on their own, so one may
// be in seconds and the other a date text.
bool WeatherAlertInfo::weatherAlertIsValid() const {
  std::optional<double> start = alertTimeSince1970(startTime);
  std::optional<double> end = alertTimeSince1970(endTime);
  // A time that cannot be read makes the alert invalid; it is not taken as open-ended.
  if (!start || !end) return false;
  double now = platform::nowSince1970();
  // Both ends belong to the span: with start 100 and end 200, the alert is valid at 100 and at 200
  // but not at 201.
  return *start <= now && now <= *end;
}

void WeatherAlertInfo::encodeWithCoder(platform::KeyedEncoder& coder) const {
  coder.encodeInt(alertType, "alertType");
  coder.encodeInt(alertLevel, "alertLevel");
  // The times are stored as the server's own text and parsed only when validity is asked for, so
  // either form survives archiving.
  coder.encodeText(startTime, "startTime");
  coder.encodeText(endTime, "endTime");
  coder.encodeText(currentEffectiveTime, "currentEffectiveTime");
  coder.encodeText(alertTitle, "alertTitle");
  coder.encodeText(alertContent, "alertContent");
}

std::shared_ptr<platform::Archivable> WeatherAlertInfo::decode(platform::KeyedDecoder& coder) {
  // Numbers and texts are tested in two steps, and a mismatch in either rejects the alert. Absent
  // keys pass both.
  if (!allNumbersOrAbsent(coder, {"alertType", "alertLevel"})) return nullptr;
  if (!allTextsOrAbsent(coder, {"startTime", "endTime", "currentEffectiveTime", "alertTitle", "alertContent"})) {
    return nullptr;
  }
  return std::make_shared<WeatherAlertInfo>(decodeInt32(coder, "alertType"), decodeInt32(coder, "alertLevel"),
                                            coder.decodeText("startTime"), coder.decodeText("endTime"),
                                            coder.decodeText("currentEffectiveTime"), coder.decodeText("alertTitle"),
                                            coder.decodeText("alertContent"));
}

bool WeatherAlertInfo::isEqual(const platform::ValueObject& other) const {
  auto* alert = dynamic_cast<const WeatherAlertInfo*>(&other);
  // Times are compared as texts, so the same moment written once in seconds and once as a date
  // makes two different alerts.
  return alert && alert->alertType == alertType && alert->alertLevel == alertLevel &&
         alert->startTime == startTime && alert->endTime == endTime &&
         alert->currentEffectiveTime == currentEffectiveTime && alert->alertTitle == alertTitle &&
         alert->alertContent == alertContent;
}

void WeatherForecasts::merge(const WeatherForecasts& other) {
  // A city's list is replaced whole, never joined day by day, and cities missing from `other` keep
  // what they had. An empty list in `other` replaces a full one. The records are shared pointers,
  // so both tables then refer to the same days.
  for (const auto& [code, list] : other.days) days[code] = list;
  // Hours are merged apart from days: a city for which `other` has days but no hours entry gets
  // the new days and keeps its old hours.
  for (const auto& [code, list] : other.hours) hours[code] = list;
}
