// The weather producer: a weather result of the target city becomes bus message 268 at most once
// in four hours per city, and the bad-weather message's text, which names the forecast day the
// weather screen shows.

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "messages/center/message_center_helper.h"
#include "messages/center/message_center_manage.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "weather/core/weather_helper.h"
#include "weather/core/weather_records.h"
#include "weather/core/weather_utility.h"
#include "weather/facade/weather_sync_adapter.h"
#include "weather/texts/weather_view_icons.h"

using platform::Value;

namespace {

constexpr int kWeatherResultStatus = 4;
constexpr double kWeatherResultCheckDelaySeconds = 1.0;

// The phrase of each weather image code that warrants a warning. Fine weather (5 sunny, 6 cloudy,
// 7 overcast), 0 and unknown codes (100) have none and make no warning.
const std::map<std::int64_t, const char*>& badWeatherPhrases() {
  static const std::map<std::int64_t, const char*> phrases = {
      {1, "weatherMessageRainA"},      {2, "weatherMessageRainB"}, {3, "weatherMessageRainB"},
      {4, "weatherMessageRainD"},      {8, "weatherMessageFog"},   {9, "weatherMessageDust"},
      {10, "weatherMessageSnow"},      {11, "weatherMessageHurricane"}, {12, "weatherMessageSleet"},
      {13, "weatherMessageHail"},
  };
  return phrases;
}

bool showsCelsius() { return weather::WeatherSyncAdapter::sharedInstance().bGetIsC(); }

// The target day's weather as the facade reports it; the keys it cannot answer are left out.
// The weather code is the widget's icon number.
Value readWeather(const weather::WeatherSyncAdapter& facade) {
  const bool celsius = facade.bGetIsC();
  Value weather = Value::dictionary({{"is_c", Value(celsius)}});
  if (auto code = facade.strGetWeatherCode()) {
    weather.set("code", Value(std::to_string(WeatherIconNumbers::intGetImageNameWeatherCode(*code))));
  }
  if (auto low = facade.getCurrentTemp(celsius, true)) weather.set("low", Value(*low));
  if (auto high = facade.getCurrentTemp(celsius, false)) weather.set("high", Value(*high));
  if (auto city = facade.strGetCityNameLanguage()) weather.set("city", Value(*city));
  weather.set("date", Value(platform::Date::fromSince1970(platform::nowSince1970())));
  // The forecast day's own date in the city ("yyyy-MM-dd"): the note names the day the weather
  // screen shows the weather of, which is not the phone's day where the city's clock is ahead or
  // behind it.
  if (std::shared_ptr<WeatherInfo> day = facade.getTargetWeatherInfo(); day && !day->date.empty()) {
    weather.set("day", Value(day->date));
  }
  if (std::optional<int> pmNumber = facade.getPmNumber()) {
    weather.set("pmN", Value(*pmNumber));
    // The level's text only for a known figure: the facade names a missing one "unknown".
    if (*pmNumber != WeatherUtility::kMissingValue) weather.set("pmS", Value(facade.getPmString()));
  }
  return weather;
}

// The last message was for this city less than four hours ago.
bool postedRecentlyForCity(const Value& city) {
  Value last = platform::UserDefaults::standard().dictionaryForKey(MessageCenterHelper::kLastWeatherKey);
  if (last.isNil() || !(last["city"] == city) || !last["date"].isDate()) return false;
  const double elapsed = platform::nowSince2001() - last["date"].date().sinceReferenceDate;
  return elapsed < MessageCenterHelper::kWeatherRepeatSeconds;
}

std::string temperatureText(const Value& weather) {
  const bool current = showsCelsius();
  const bool stored = weather["is_c"].isNil() ? true : weather["is_c"].boolValue();
  int low = weather["low"].intValue();
  int high = weather["high"].intValue();
  if (stored != current) {
    low = current ? WeatherHelper::f2c(low) : WeatherHelper::c2f(low);
    high = current ? WeatherHelper::f2c(high) : WeatherHelper::c2f(high);
  }
  return platform::format("%d-%d%@", {Value(low), Value(high), Value(current ? "°C" : "°F")});
}

// The forecast day's month and day from its "yyyy-MM-dd" text; nothing for another text.
std::optional<std::pair<int, int>> forecastMonthDay(const Value& day) {
  if (!day.isText()) return std::nullopt;
  int year = 0, month = 0, dayOfMonth = 0;
  char end = 0;
  if (std::sscanf(day.stringValue().c_str(), "%d-%d-%d%c", &year, &month, &dayOfMonth, &end) != 3) return std::nullopt;
  if (month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31) return std::nullopt;
  return std::pair{month, dayOfMonth};
}

// The forecast day the weather was read from, else the day of the check.
std::string dayMonthText(const Value& weather) {
  std::optional<std::pair<int, int>> monthDay = forecastMonthDay(weather["day"]);
  if (!monthDay) {
    platform::DateComponents day = platform::Calendar().components(weather["date"].date());
    monthDay = std::pair{day.month, day.day};
  }
  return platform::format(platform::localizedString("date_type_daymonth", ""),
                          {Value(monthDay->first), Value(monthDay->second)});
}

}  // namespace

void MessageCenterHelper::weatherManagerWeatherStatusChange(weather::WeatherSyncAdapter&, int status) {
  if (status != kWeatherResultStatus) return;
  platform::performAfterDelay(weakSelf_.get(), "onCheckWeatherMessage:", Value(), 0,
                              [this] { onCheckWeatherMessage(weather::WeatherSyncAdapter::sharedInstance()); });
}

void MessageCenterHelper::weatherManagerCheckResult(weather::WeatherSyncAdapter&, const Value& result) {
  if (!(result["wc.i"] == Value("wc.i.rwi")) || !result["wc.e"].isNil()) return;
  platform::performAfterDelay(weakSelf_.get(), "onCheckWeatherMessage:", Value(), kWeatherResultCheckDelaySeconds,
                              [this] { onCheckWeatherMessage(weather::WeatherSyncAdapter::sharedInstance()); });
}

void MessageCenterHelper::onCheckWeatherMessage(weather::WeatherSyncAdapter& facade) {
  Value weather = readWeather(facade);
  std::optional<std::string> lowHigh = facade.strGetWeatherIsC(facade.bGetIsC(), "-");
  for (const char* key : {"code", "city", "low", "high"}) {
    if (weather[key].isNil()) return;
  }
  if (!lowHigh || !facade.isEnabled()) return;
  if (postedRecentlyForCity(weather["city"])) return;
  MessageCenterManage::PostWeatherChangeMsg(weather);
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setObject(Value::dictionary({{"city", weather["city"]}, {"date", weather["date"]}}), kLastWeatherKey);
  defaults.synchronize();
}

bool MessageCenterHelper::isWeatherMessage(const Value& weather) {
  Value code = weather["code"];
  return !code.isNil() && badWeatherPhrases().contains(code.integerValue());
}

std::string MessageCenterHelper::buildWeatherMessage(const Value& weather) {
  if (!isWeatherMessage(weather)) return {};
  const std::string comma = platform::localizedString("comma", "");
  const std::string commb = platform::localizedString("commb", "");
  std::string text;
  const std::string city = weather["city"].stringValue();
  if (!city.empty()) text += city + comma;
  if (weather["date"].isDate()) text += dayMonthText(weather) + comma;
  text += platform::localizedString(badWeatherPhrases().at(weather["code"].integerValue()), "");
  if (!weather["low"].isNil() && !weather["high"].isNil()) text += temperatureText(weather);
  if (!weather["pmN"].isNil()) {
    text += comma + platform::localizedString("weatherMessagePMNumber", "") + weather["pmN"].description() + commb;
  }
  if (weather["pmS"] == Value("重度")) text += commb + platform::localizedString("weatherMessagePMString", "") + commb;
  return text;
}
