#pragma once
// The weather's vocabulary: the missing-value marker of the records and its tests, whether the
// device shows times in the 24-hour form, and (weather/texts/) the texts, image names and figures
// the weather screens show for weather codes, weekdays, air quality and alerts, the share texts,
// the forecast height, the day/night test and the error toasts. Stateless; main thread (the texts
// follow the interface language, the current locale and the engine's unit).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "weather/core/weather_records.h"

class WeatherUtility {
 public:
  // Stands for no value in the weather records.
  static constexpr int kMissingValue = 99999999;

  // Neither 0 nor the marker.
  static bool isValidateInterger(int value);
  static bool isInValidateInterger(int value);
  // The marker for nil, null, the empty text and the text "null"; else the integer value.
  static int validateIntegerNumber(const platform::Value& value);
  // Whether the locale's short time form shows neither its morning nor its afternoon marker.
  static bool isShow24Hour();

  // --- Texts and images of weather codes, weekdays and air quality -------------------------------
  // The screens' icon number of a weather code; 100 outside 1 to 71.
  static int intGetImageNameWeatherCode(int weatherCode);
  static std::string getWeatherStringWithWeatherCode(int weatherCode);
  // 0 Sunday .. 5 Friday; any other number is Saturday.
  static std::string getWeekdayStringWithWindLevel(int weekday);
  static std::string getPollutionDegreeImageNameWithPollutionDegree(int figure);
  // 0 for no figure (0 or less, or the missing-value marker), else 1 to 6.
  static int getPMLevel(int figure);
  static std::optional<std::string> getPMDescription(int figure);
  static std::optional<std::string> getPMLevelDescription(int figure);

  // --- Alerts ------------------------------------------------------------------------------------
  static std::string getAlertTypeWithAlertCode(int alertType);
  static std::string getAlertTypeIconWithAlertType(int alertType);
  static std::optional<std::string> getAlertLevelImageNameWithAlertCode(int alertLevel);
  static std::optional<std::string> getAlertDescWithAlertCode(int alertLevel);
  // The type text without its last two characters, the level's colour word and "色预警".
  static std::string getAlertShareTitile(const WeatherAlertInfo& alert);

  // --- Share texts -------------------------------------------------------------------------------
  static std::string getPMShareTitle(int figure, const std::string& city);
  static std::string getPMShareContent(int figure, const std::string& city);
  static std::string getBadWeatherShareTitle(const WeatherAlertInfo& alert, const std::string& city);
  static std::string getBadWeatherShareContent(const WeatherAlertInfo& alert, const std::string& city);
  static std::string getWeatherDeatilShareTitle(const WeatherInfo& day, const std::string& city);
  static std::string getWeatherDeatilShareContent(const WeatherInfo& today, const WeatherInfo& tomorrow,
                                                  const WeatherAlertInfo* alert, const CityInfo& city);

  // --- Layout and the rest -----------------------------------------------------------------------
  static int getForecastRowsDisplayCount(const WeatherDays& days);
  static int getForecastRowsAndButtonTotalDisplayCount(const WeatherDays& days);
  static float forecastHeightWithWeatherArrayCount(int dayCount, int hourCount);
  // The chosen cities, after the located city (or an empty one) when the list shows it.
  static CityList getShowArray();
  // The toast of an engine error: 0, 14 and 15 have one.
  static void weatherManagerError(int error);
  // From local midnight until 17:59:59.
  static bool currentTimeIsDay();
};
