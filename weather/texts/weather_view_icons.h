#pragma once
// The night-screen weather widget's numbering of weather icons ("weather_icon_%d"), which the home tab and the
// message center read for their own weather icons too. The screens' own numbering is
// WeatherUtility::intGetImageNameWeatherCode; the two are not interchangeable. Any thread.

#include <string_view>

class WeatherIconNumbers {
 public:
  // The icon number of a weather code given as text; 100 outside 1 to 71.
  static int intGetImageNameWeatherCode(std::string_view weatherCode);
};
