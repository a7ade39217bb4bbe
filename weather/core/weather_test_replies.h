#pragma once
// Weather server replies for tests and the benchmark, built as values so that a test changes one
// field and shows what it does: a forecast of N days with an hourly list and alert flags, an alert
// reply, a city reply. Each builder gives a reply that passes every check.

#include <string>

#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/value.h"

namespace weathertest {

using platform::Value;

// One forecast day; the first day carries "tz", "wctd" and numbers for "tn"/"tn_f".
inline Value forecastDay(int index, const std::string& date) {
  Value day = Value::dictionary({
      {"date", date},
      {"d", std::to_string((3 + index) % 7)},
      {"aqi", "57"},
      {"grade", "2"},
      {"wc", Value::array({1 + index % 3, 2})},
      {"tl", 3 + index},
      {"th", 11 + index},
      {"tl_f", 37 + index},
      {"th_f", 51 + index},
      {"wd", Value::array({4})},
      {"ws", Value::array({2})},
      {"kph", Value::array({"12", "15"})},
      {"mph", Value::array({"7", "9"})},
      {"up", "1765584000"},
      {"fl", "5"},
      {"rh", "40"},
  });
  if (index == 0) {
    day.set("tz", "Asia/Shanghai");
    day.set("wctd", Value::array({7}));
    day.set("tn", 8);
    day.set("tn_f", 46);
  } else {
    day.set("tn", "");
  }
  return day;
}

inline Value hourItem(int hour) {
  return Value::dictionary({{"h", platform::format("%02d", {hour})},
                            {"wc", Value::array({hour % 4})},
                            {"tm", 5 + hour % 6},
                            {"tm_f", 41 + hour % 6},
                            {"uvi", hour % 3}});
}

// A forecast of `days` days (today 2026-12-13) for the city, with `hours` hourly items and the
// city's alert flag.
inline Value forecastReply(const std::string& code, int days, int hours = 24, bool alert = false) {
  platform::Array dayList;
  for (int index = 0; index < days; ++index) {
    dayList.push_back(forecastDay(index, platform::format("2026-12-%02d", {13 + index})));
  }
  platform::Array hourList;
  for (int hour = 0; hour < hours; ++hour) hourList.push_back(hourItem(hour));
  return Value::dictionary({
      {"rc", 1},
      {"forecast", Value::dictionary({{code, Value(dayList)}})},
      {"hourly_forecast", Value::dictionary({{code, Value(hourList)}})},
      {"sun_phase", Value::dictionary({{code, Value::dictionary({{"td", Value::dictionary({{"sr", "07:21"}, {"ss", "16:52"}})}})}})},
      {"alert", Value::dictionary({{code, Value::dictionary({{"ae", alert ? 1 : 0}})}})},
  });
}

inline Value alertObject(int type, const std::string& start, const std::string& end) {
  return Value::dictionary({{"at", type},
                            {"al", 2},
                            {"pt", start},
                            {"et", end},
                            {"ttl", "24"},
                            {"tt", "北京市气象台发布大风蓝色预警"},
                            {"desc", "北京市气象台12月13日10时发布大风蓝色预警信号：预计今天白天至夜间，"
                                     "本市大部分地区有5级左右偏北风，阵风7级左右，请注意防范。"}});
}

inline Value alertReply(const std::string& code, int type = 3) {
  return Value::dictionary(
      {{"rc", 1}, {"data", Value::dictionary({{code, Value::array({alertObject(type, "1765591200", "1765677600")})}})}});
}

inline Value cityObject(const std::string& code, const std::string& zone, const std::string& city,
                        const std::string& county, const std::string& locale = "zh_cn") {
  return Value::dictionary({{"cc", code},
                            {"tz", zone},
                            {"g", locale == "en_us" ? "China" : "中国"},
                            {"s", locale == "en_us" ? "Beijing" : "北京"},
                            {"c", city},
                            {"x", county},
                            {"locale", locale}});
}

inline Value cityReply(platform::Array cities) {
  return Value::dictionary({{"errno", 0}, {"data", Value(std::move(cities))}});
}

inline std::string json(const Value& reply) { return platform::writeJSON(reply).value_or(std::string()); }

}  // namespace weathertest
