/*
 * Decides whether a parsed server reply has the shape the rest of the weather code expects,
 * without changing it or building records. The three functions for whole replies test the result
 * code and the outer parts, then pass the inner parts to the check functions, which walk cities,
 * days, hours or alerts. Checking stops at the first misfit, and one bad entry refuses the whole
 * reply, including the cities that were fine. The check functions for forecasts, hours and sun
 * phases expect a dictionary, which their callers here establish first.
 */
#include "weather/core/weather_manager_helper.h"

#include <initializer_list>
#include <string_view>

using platform::Value;

namespace {

// A text holding a number does not pass; the value must be a number of at least 1.
bool isPositiveNumber(const Value& value) { return value.isNumber() && value.integerValue() > 0; }

bool isNonEmptyList(const Value& value) { return value.isArray() && value.count() > 0; }

bool textsAt(const Value& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (!object[key].isText()) return false;
  }
  return true;
}

bool numbersAt(const Value& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (!object[key].isNumber()) return false;
  }
  return true;
}

// Absent means the key is not there; an explicit null is refused.
bool textsOrAbsentAt(const Value& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    Value value = object[key];
    if (!value.isNil() && !value.isText()) return false;
  }
  return true;
}

// The elements' kinds are not checked here, unlike in isListOfTexts; the record builder reads a
// null first element as 0.
bool nonEmptyListsAt(const Value& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    if (!isNonEmptyList(object[key])) return false;
  }
  return true;
}

bool isListOfTexts(const Value& value) {
  if (!isNonEmptyList(value)) return false;
  for (const Value& item : value.arrayItems()) {
    if (!item.isText()) return false;
  }
  return true;
}

// "tn" and "tn_f": a number on the first day; a text or absent later.
bool currentTemperatureFits(const Value& value, bool firstDay) {
  if (firstDay) return value.isNumber();
  return value.isNil() || value.isText();
}

// The first day is held to more than the later ones: it must have a numeric current temperature in
// both units, a zone name and a non-empty "wctd" list. On later days these may be absent, but a
// zone or list that is present must still have the right kind. Note that "d" is required as a
// text, although the record builder turns it into an integer.
bool dayFollowsTable(const Value& day, bool firstDay) {
  if (!day.isDictionary()) return false;
  if (!textsAt(day, {"date", "d"}) || !numbersAt(day, {"tl", "th", "tl_f", "th_f"})) return false;
  if (!nonEmptyListsAt(day, {"wc", "wd", "ws"}) || !isListOfTexts(day["kph"]) || !isListOfTexts(day["mph"])) {
    return false;
  }
  if (!textsOrAbsentAt(day, {"aqi", "grade", "up", "fl", "fl_f", "rh", "p_mb", "pt", "v_km"})) return false;
  if (!currentTemperatureFits(day["tn"], firstDay) || !currentTemperatureFits(day["tn_f"], firstDay)) return false;
  Value zone = day["tz"];
  Value todayCodes = day["wctd"];
  if (firstDay) return zone.isText() && isNonEmptyList(todayCodes);
  return (zone.isNil() || zone.isText()) && (todayCodes.isNil() || isNonEmptyList(todayCodes));
}

bool hourFollowsTable(const Value& hour) {
  return hour.isDictionary() && hour["h"].isText() && isNonEmptyList(hour["wc"]) &&
         numbersAt(hour, {"tm", "tm_f", "uvi"});
}

// No alert part at all is fine, and so is an empty dictionary. Otherwise every city code needs a
// dictionary with a numeric "ae".
bool alertFlagsFit(const Value& alert) {
  if (alert.isNil()) return true;
  if (!alert.isDictionary()) return false;
  for (const auto& [code, flags] : alert.dictionaryItems()) {
    if (!flags.isDictionary() || !flags["ae"].isNumber()) return false;
  }
  return true;
}

// An empty dictionary counts as a part that was not sent, so it is not checked further.
bool isDictionaryWithKeys(const Value& value) { return value.isDictionary() && value.count() > 0; }

}  // namespace

// Success is 0 here, unlike the "rc" of the weather and alert replies, which must be above 0.
bool WeatherManagerHelper::isLegalAboutCityInfoFromServer(const Value& reply) {
  Value result = reply["errno"];
  return reply.isDictionary() && result.isNumber() && result.integerValue() == 0 && checkCityInfo(reply["data"]);
}

// At least one city is required. Country, zone, code and locale must be texts; province, city and
// county may be left out.
bool WeatherManagerHelper::checkCityInfo(const Value& cities) {
  if (!isNonEmptyList(cities)) return false;
  for (const Value& city : cities.arrayItems()) {
    if (!city.isDictionary() || !textsAt(city, {"g", "tz", "cc", "locale"})) return false;
    if (!textsOrAbsentAt(city, {"s", "c", "x"})) return false;
  }
  return true;
}

// The forecast is required. Hours and sun phases are optional, but once they hold any city they
// must fit completely, or the forecast is refused with them.
bool WeatherManagerHelper::isLegalAboutWeatherInfoFromServer(const Value& reply) {
  if (!reply.isDictionary() || !isPositiveNumber(reply["rc"])) return false;
  if (!reply["forecast"].isDictionary() || !checkForecastInfo(reply["forecast"])) return false;
  // Hourly and sun-phase parts of another kind are let through and ignored later.
  if (isDictionaryWithKeys(reply["hourly_forecast"]) && !checkHourlyForecastInfo(reply["hourly_forecast"])) {
    return false;
  }
  if (isDictionaryWithKeys(reply["sun_phase"]) && !checkSunPhaseInfo(reply["sun_phase"])) return false;
  return alertFlagsFit(reply["alert"]);
}

bool WeatherManagerHelper::checkForecastInfo(const Value& forecast) {
  for (const auto& [code, days] : forecast.dictionaryItems()) {
    // Fewer than four days for one city refuses the reply. This test also has to stay ahead of the
    // loop, which reads the first element of the list.
    if (!days.isArray() || days.count() < 4) return false;
    // A day equal to the first is read as the first wherever it stands: the list is searched by
    // equality for each day's place.
    const platform::Array& list = days.arrayItems();
    for (const Value& day : list) {
      if (!dayFollowsTable(day, day == list.front())) return false;
    }
  }
  return true;
}

// A city may have an empty list of hours; what matters is that every hour present fits.
bool WeatherManagerHelper::checkHourlyForecastInfo(const Value& hourly) {
  for (const auto& [code, hours] : hourly.dictionaryItems()) {
    if (!hours.isArray()) return false;
    for (const Value& hour : hours.arrayItems()) {
      if (!hourFollowsTable(hour)) return false;
    }
  }
  return true;
}

// Today's sunrise and sunset entries, "sr" and "ss" under "td", must be texts for every city
// listed.
bool WeatherManagerHelper::checkSunPhaseInfo(const Value& sunPhase) {
  for (const auto& [code, phase] : sunPhase.dictionaryItems()) {
    Value today = phase["td"];
    if (!phase.isDictionary() || !today.isDictionary() || !textsAt(today, {"sr", "ss"})) return false;
  }
  return true;
}

// At least one city code is needed, but its list may be empty, which passes as a city without
// alerts.
bool WeatherManagerHelper::isLegalAboutAlertInfoFromServer(const Value& reply) {
  if (!reply.isDictionary() || !isPositiveNumber(reply["rc"])) return false;
  Value data = reply["data"];
  if (!isDictionaryWithKeys(data)) return false;
  for (const auto& [code, alerts] : data.dictionaryItems()) {
    if (!alerts.isArray() || !checkAlertInfos(alerts)) return false;
  }
  return true;
}

bool WeatherManagerHelper::checkAlertInfos(const Value& alerts) {
  for (const Value& alert : alerts.arrayItems()) {
    if (!alert.isDictionary() || !alert["at"].isNumber() || !alert["al"].isNumber()) return false;
    std::int64_t type = alert["at"].integerValue();
    // Both ends belong to the range: 1 and 14 pass, while 0 or 15 refuses the whole reply. The
    // "al" value has no such range and just has to be a number.
    if (type < 1 || type > 14) return false;
    if (!textsAt(alert, {"pt", "et", "ttl", "tt", "desc"})) return false;
  }
  return true;
}
