#pragma once
// The checks every weather reply passes before anything of it is used: the city reply (locate and
// search), the forecast reply with its day, hourly and sun-phase parts, and the alert reply. A
// check fails at the first rule a reply breaks. Pure; any thread.

#include "platform/foundation/value.h"

class WeatherManagerHelper {
 public:
  static bool isLegalAboutCityInfoFromServer(const platform::Value& reply);
  static bool checkCityInfo(const platform::Value& cities);

  static bool isLegalAboutWeatherInfoFromServer(const platform::Value& reply);
  static bool checkForecastInfo(const platform::Value& forecast);
  static bool checkHourlyForecastInfo(const platform::Value& hourly);
  static bool checkSunPhaseInfo(const platform::Value& sunPhase);

  static bool isLegalAboutAlertInfoFromServer(const platform::Value& reply);
  static bool checkAlertInfos(const platform::Value& alerts);
};
