/*
 * Turns weather codes, air quality figures and alert codes into localized texts and image names,
 * and composes share texts from them. Lookups go through constant tables by range or by index,
 * each with its own answer for values outside the table. The share builders combine those lookups
 * with the current time, and the weather detail ones also take the temperature unit from the
 * weather manager. The rest sizes the forecast area, builds the city list from the manager and the
 * location preference, and shows toasts for a few error codes.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/utf8.h"
#include "weather/core/weather_utility.h"
#include "weather/engine/weather_manager_v2.h"
#include "weather/texts/vtl_user_default.h"

using platform::localizedString;
using platform::Value;

namespace {

// One row covers the codes from firstCode to lastCode, both included. Several rows may share a
// text and an icon, as the two rain rows do.
struct WeatherKind {
  int firstCode;
  int lastCode;
  const char* textKey;
  int iconNumber;
};

// Rain's codes are not one range: 9, 10 and 13 to 15, with light rain's 11 and 12 between.
constexpr std::array<WeatherKind, 14> kWeatherKinds{{
    {1, 8, "WeatherCode_HeavyRain", 2},     {9, 10, "WeatherCode_Rain", 1},      {11, 12, "WeatherCode_LightRain", 0},
    {13, 15, "WeatherCode_Rain", 1},        {16, 23, "WeatherCode_Thunderstorm", 3}, {24, 27, "WeatherCode_Sunny", 4},
    {28, 30, "WeatherCode_Cloudy", 5},      {31, 32, "WeatherCode_Overcast", 6}, {33, 35, "WeatherCode_Fog", 7},
    {36, 39, "WeatherCode_Dust", 8},        {40, 58, "WeatherCode_Snow", 9},     {59, 61, "WeatherCode_Hurricane", 10},
    {62, 69, "WeatherCode_Sleet", 11},      {70, 71, "WeatherCode_Hail", 12},
}};

// The rows cover 1 to 71 without gaps or overlaps, so at most one row matches and their order does
// not matter. Codes such as 0 or 72 give null, which callers must test before use.
const WeatherKind* weatherKindOf(int code) {
  for (const WeatherKind& kind : kWeatherKinds) {
    if (code >= kind.firstCode && code <= kind.lastCode) return &kind;
  }
  return nullptr;
}

// Indexed by weekday with Sunday at 0. Saturday is left out because getWeekdayStringWithWindLevel
// uses it for every index outside this table.
constexpr std::array<const char*, 6> kWeekdayKeys{"Weekday_Sunday",   "Weekday_Monday", "Weekday_Tuesday",
                                                  "Weekday_Wednesday", "Weekday_Thursday", "Weekday_Friday"};

// Indexed by getPMLevel minus 1, as is kPMLevelKeys, so both tables need one entry for each level
// from 1 to 6.
constexpr std::array<const char*, 6> kPMDescriptionKeys{"weather_PM_one",  "weather_PM_two",  "weather_PM_three",
                                                        "weather_PM_four", "weather_PM_five", "weather_PM_six"};
constexpr std::array<const char*, 6> kPMLevelKeys{"weather_PM_level_one",  "weather_PM_level_two",
                                                  "weather_PM_level_three", "weather_PM_level_four",
                                                  "weather_PM_level_five", "weather_PM_level_six"};

// Indexed by alert type minus 1, so the order is part of the meaning.
// getAlertTypeIconWithAlertType repeats the size as a literal 14, and a new entry here needs that
// limit raised too.
constexpr std::array<const char*, 14> kAlertTypeKeys{
    "weather_AlertType_Taifeng",   "weather_AlertType_Baoyu",      "weather_AlertType_Baoxue",
    "weather_AlertType_Hanchao",   "weather_AlertType_Dafeng",     "weather_AlertType_Shachenbao",
    "weather_AlertType_Gaowen",    "weather_AlertType_Ganhan",     "weather_AlertType_Leidian",
    "weather_AlertType_BingBao",   "weather_AlertType_Shuangdong", "weather_AlertType_Dawu",
    "weather_AlertType_Mai",       "weather_AlertType_Daolujiebing"};

// Indexed by alert level minus 1, in step with kAlertColourWords: level 3 gives the origin image
// and 橙. The functions reading the two tables check against a literal 4.
constexpr std::array<const char*, 4> kAlertLevelImages{"Warning_blue.png", "Warning_yellow.png", "Warning_origin.png",
                                                       "Warning_red.png"};
constexpr std::array<const char*, 4> kAlertColourWords{"蓝", "黄", "橙", "红"};

// The text without its last `count` characters; a shorter text gives the empty text.
std::string droppingLastCharacters(const std::string& text, std::size_t count) {
  // Byte offsets at which characters begin, so that the cut never falls inside a multi-byte
  // character.
  std::vector<std::size_t> starts;
  for (std::size_t position = 0; position < text.size();) {
    starts.push_back(position);
    // Stepping over a byte that does not decode keeps the loop moving through malformed text.
    if (!platform::decodeUtf8(text, position)) ++position;
  }
  if (starts.size() <= count) return {};
  // With "台风预警" and a count of 2 the starts are 0, 3, 6 and 9, so the text is cut at starts[2],
  // byte 6, leaving "台风".
  return text.substr(0, starts[starts.size() - count]);
}

std::string shareTimeText() {
  platform::DateFormatter formatter(localizedString("weather_Share_Time_format"));
  return formatter.stringFromDate(platform::Date::fromSince1970(platform::nowSince1970()));
}

std::string degreesText(int degrees, bool celsius) {
  return platform::format(celsius ? "%d℃" : "%d℉", {degrees});
}

std::string rangeText(const WeatherInfo& day, bool celsius) {
  return platform::format(celsius ? "%d~%d℃" : "%d~%d℉", {day.getLowTemp(celsius), day.getHighTemp(celsius)});
}

bool engineShowsCelsius() { return WeatherManagerV2::sharedInstance().isCelsius(); }

}  // namespace

int WeatherUtility::intGetImageNameWeatherCode(int weatherCode) {
  const WeatherKind* kind = weatherKindOf(weatherCode);
  // 100 marks a code without a kind. Zero could not serve, since it is the icon number of light
  // rain.
  return kind ? kind->iconNumber : 100;
}

std::string WeatherUtility::getWeatherStringWithWeatherCode(int weatherCode) {
  const WeatherKind* kind = weatherKindOf(weatherCode);
  return kind ? localizedString(kind->textKey) : std::string();
}

std::string WeatherUtility::getWeekdayStringWithWindLevel(int weekday) {
  // Only 0 to 5 are looked up. The check has to precede the cast, because -1 as a size_t would be
  // a huge index; 6, 7 and -1 all end up as Saturday.
  bool named = weekday >= 0 && weekday < static_cast<int>(kWeekdayKeys.size());
  return localizedString(named ? kWeekdayKeys[static_cast<std::size_t>(weekday)] : "Weekday_Saturday");
}

std::string WeatherUtility::getPollutionDegreeImageNameWithPollutionDegree(int figure) {
  // Nothing is filtered out here, unlike in getPMLevel: zero and negative figures give the
  // Excellent image, and very large ones give Severe. The four bands are also coarser than the six
  // levels, so 50 and 51 share an image but not a level.
  if (figure <= 100) return "PollutionDegree_Excellent.png";
  if (figure <= 200) return "PollutionDegree_Mild.png";
  if (figure <= 300) return "PollutionDegree_Moderate.png";
  return "PollutionDegree_Severe.png";
}

int WeatherUtility::getPMLevel(int figure) {
  // The missing-value marker is no figure, not the worst air there is.
  if (figure <= 0 || figure == kMissingValue) return 0;
  // Each limit belongs to the lower level: 150 is level 3 and 151 is level 4. The bands are 50
  // wide up to 200, then 201 to 300 is level 5 and anything above is level 6.
  if (figure <= 50) return 1;
  if (figure <= 100) return 2;
  if (figure <= 150) return 3;
  if (figure <= 200) return 4;
  if (figure <= 300) return 5;
  return 6;
}

std::optional<std::string> WeatherUtility::getPMDescription(int figure) {
  int level = getPMLevel(figure);
  // Level 0 has no table entry, and subtracting 1 from it would index far outside the array, so it
  // must leave here. Callers get nullopt for a missing figure and choose their own replacement.
  if (level == 0) return std::nullopt;
  return localizedString(kPMDescriptionKeys[static_cast<std::size_t>(level - 1)]);
}

std::optional<std::string> WeatherUtility::getPMLevelDescription(int figure) {
  int level = getPMLevel(figure);
  if (level == 0) return std::nullopt;
  return localizedString(kPMLevelKeys[static_cast<std::size_t>(level - 1)]);
}

std::string WeatherUtility::getAlertTypeWithAlertCode(int alertType) {
  // Types count from 1, so 1 reads entry 0 and 14 reads entry 13. Anything else, 0 included, gets
  // the Weizhi text instead of an empty one.
  bool named = alertType >= 1 && alertType <= static_cast<int>(kAlertTypeKeys.size());
  return localizedString(named ? kAlertTypeKeys[static_cast<std::size_t>(alertType - 1)] : "weather_AlertType_Weizhi");
}

std::string WeatherUtility::getAlertTypeIconWithAlertType(int alertType) {
  return platform::format("weatherAlert_%d", {alertType >= 1 && alertType <= 14 ? alertType : 100});
}

std::optional<std::string> WeatherUtility::getAlertLevelImageNameWithAlertCode(int alertLevel) {
  if (alertLevel < 1 || alertLevel > 4) return std::nullopt;
  return kAlertLevelImages[static_cast<std::size_t>(alertLevel - 1)];
}

std::optional<std::string> WeatherUtility::getAlertDescWithAlertCode(int alertLevel) {
  if (alertLevel < 1 || alertLevel > 4) return std::nullopt;
  return kAlertColourWords[static_cast<std::size_t>(alertLevel - 1)];
}

std::string WeatherUtility::getAlertShareTitile(const WeatherAlertInfo& alert) {
  // The last two characters of the type text make way for the colour and the fixed ending 色预警, so
  // type 1 at level 1 becomes 台风蓝色预警. This relies on the localized type text ending in two
  // characters that can be dropped.
  std::string stem = droppingLastCharacters(getAlertTypeWithAlertCode(alert.alertType), 2);
  // A level without a colour word leaves the word out rather than printing a placeholder.
  std::string colour = getAlertDescWithAlertCode(alert.alertLevel).value_or(std::string());
  return platform::format("%@%@色预警", {stem, colour});
}

std::string WeatherUtility::getPMShareTitle(int figure, const std::string& city) {
  return platform::format(localizedString("weather_PM_Share_weiXinTitle_PM_cityAndCount"), {city, figure});
}

std::string WeatherUtility::getPMShareContent(int figure, const std::string& city) {
  // The arguments fill the localized format in this order: time, city, level, figure, description.
  // Reordering them means changing the format in each language as well.
  return platform::format(localizedString("weather_PM_ShareContent"),
                          {shareTimeText(), city, getPMLevelDescription(figure).value_or(std::string()), figure,
                           getPMDescription(figure).value_or(std::string())});
}

std::string WeatherUtility::getBadWeatherShareTitle(const WeatherAlertInfo& alert, const std::string& city) {
  return platform::format(localizedString("weather_Alert_Share_weiXinTitle_Alert_cityAndCount"),
                          {city, getAlertShareTitile(alert)});
}

std::string WeatherUtility::getBadWeatherShareContent(const WeatherAlertInfo& alert, const std::string& city) {
  return platform::format(localizedString("weather_Alert_ShareContent"),
                          {shareTimeText(), city, getAlertShareTitile(alert)});
}

std::string WeatherUtility::getWeatherDeatilShareTitle(const WeatherInfo& day, const std::string& city) {
  bool celsius = engineShowsCelsius();
  return platform::format(localizedString("weather_detail_Share_weixinTitle_CityAndInfo"),
                          {city, degreesText(day.getCurTemp(celsius), celsius),
                           getWeatherStringWithWeatherCode(day.weatherCode)});
}

std::string WeatherUtility::getWeatherDeatilShareContent(const WeatherInfo& today, const WeatherInfo& tomorrow,
                                                         const WeatherAlertInfo* alert, const CityInfo& city) {
  bool celsius = engineShowsCelsius();
  // A city without a display name contributes an empty text, so the sentence is still built.
  Value cityName = city.getDisplayName() ? Value(*city.getDisplayName()) : Value(std::string());
  std::string todayWeather = getWeatherStringWithWeatherCode(today.weatherCode);
  // The evening text returns early: it gives today's low only, then tomorrow's weather and range,
  // and carries neither air quality nor alert.
  if (!currentTimeIsDay()) {
    return platform::format(localizedString("weather_weatherDetails_shareContent_night"),
                            {shareTimeText(), cityName, todayWeather, degreesText(today.getLowTemp(celsius), celsius),
                             getWeatherStringWithWeatherCode(tomorrow.weatherCode), rangeText(tomorrow, celsius)});
  }
  std::string text = platform::format(localizedString("weather_weatherDetails_shareContent_day"),
                                      {shareTimeText(), cityName, todayWeather, rangeText(today, celsius)});
  std::string level = getPMLevelDescription(today.pollutionDegree).value_or(std::string());
  // A figure of level 0 has no level text, so the air quality sentence is left out altogether.
  if (!level.empty()) text += platform::format(localizedString("weather_weatherDetails_shareContent_AQI_day"), {level});
  std::string alertTitle = alert ? getAlertShareTitile(*alert) : std::string();
  // The alert sentence is added only in Simplified Chinese; the title itself always contains fixed
  // Chinese words.
  if (alert && LanguageCheck::isSimplifiedChinese() && !alertTitle.empty()) {
    text += platform::format(localizedString("weather_weatherDetails_shareContent_Alert_day"), {alertTitle});
  }
  return text;
}

int WeatherUtility::getForecastRowsDisplayCount(const WeatherDays& days) {
  return static_cast<int>(std::min<std::size_t>(days.size(), 4));
}

int WeatherUtility::getForecastRowsAndButtonTotalDisplayCount(const WeatherDays& days) {
  // The button counts as a row only from six days on: five days give 4 and six give 4 + 1 = 5.
  return getForecastRowsDisplayCount(days) + (days.size() > 5 ? 1 : 0);
}

float WeatherUtility::forecastHeightWithWeatherArrayCount(int dayCount, int hourCount) {
  // The base of 30 gains 42 for each day and a flat 82 if there are any hours, however many. Two
  // days with five hours give 30 + 84 + 82 = 196, or 216 on the taller screen; three hours without
  // days give 112.
  float height = 30;
  if (dayCount >= 1) height = 30 + 42.0f * static_cast<float>(dayCount);
  if (hourCount >= 1) height += 82;
  // With neither days nor hours the height is replaced by a fixed 152, not added to. The 20 for
  // the taller screen still applies afterwards, giving 172.
  if (dayCount < 1 && hourCount < 1) height = 152;
  if (common::isIphone5orTouch5()) height += 20;
  return height;
}

CityList WeatherUtility::getShowArray() {
  WeatherManagerV2& engine = WeatherManagerV2::sharedInstance();
  CityList cities = engine.getUserDefinedCityInfos();
  if (!vtlUserDefault::sharedInstance().isOpenLocation()) return cities;
  auto located = engine.getCurrentCityInfo();
  if (!located) {
    // An entry with no fields set holds the first place until a located city exists, so position 0
    // is the located place whenever the preference is on. Callers must expect its cityCode to be
    // empty.
    located = std::make_shared<CityInfo>(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt);
  }
  // The insertion is made in the local list, so the located place does not become one of the
  // user's chosen cities.
  cities.insert(cities.begin(), located);
  return cities;
}

void WeatherUtility::weatherManagerError(int error) {
  // Error codes other than 0, 14 and 15 leave the key null and pass without a toast.
  const char* key = nullptr;
  if (error == 0) key = "Weather_error_eNoNet";
  if (error == 14) key = "weather_eLocationServicesDisabledOrNotAuthorized";
  if (error == 15) key = "weather_eLocationServicesNotAuthorized";
  if (key) kAppToastView::showText(localizedString(key));
}

bool WeatherUtility::currentTimeIsDay() {
  double now = platform::nowSince1970();
  platform::Date date = platform::Date::fromSince1970(now);
  // The offset is asked for this very date, so a zone with daylight saving time gets the one in
  // force now.
  auto local = static_cast<long long>(now + platform::TimeZone::local().secondsFromGMT(date));
  // The second modulo brings negative local times into 0 to 86399: -3600 becomes 82800, which is
  // 23:00. 64800 is 18 × 3600, so day runs from midnight up to but not including 18:00.
  return ((local % 86400) + 86400) % 86400 < 64800;
}
