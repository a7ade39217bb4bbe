#pragma once
// The picture of each weather icon number (the numbering a forecast's weather code is turned into
// for "weather_icon_%d" and "top_tip_weather_code_%d"), one kind of weather a number. The night
// widget, the home tip strip and the weather screens' forecast rows ("weather_code_day_%d", in the
// screens' own numbering) draw their weather icons with it, so all show the same weather.

#include <array>

#include "artgen/art_canvas.h"

namespace art {

// The picture of icon number 1 to 13, filling the square of that side centred on the point: a glyph
// of the icon font, or for rain a cloud with streaks under it, more and longer ones the heavier the
// rain; the question mark for any other number (100: no known weather).
void drawWeatherIcon(Canvas& canvas, int iconNumber, Point center, double side, const Color& color);

inline constexpr int kWeatherIconCount = 13;

// The weather screens' forecast rows number the same kinds from 0, rain the other way round: 0
// light rain, 1 rain, 2 heavy rain, then thunderstorm (3) to hail (12) one below the icon numbers.
inline constexpr int kForecastIconLast = 12;
constexpr int weatherIconNumberOfForecastIcon(int forecastNumber) {
  if (forecastNumber < 0 || forecastNumber > kForecastIconLast) return 100;
  return forecastNumber <= 2 ? 3 - forecastNumber : forecastNumber + 1;
}
// Every number a picture is drawn for: the thirteen kinds and 100.
inline constexpr std::array<int, kWeatherIconCount + 1> kWeatherIconNumbers = {1, 2, 3,  4,  5,  6,  7,
                                                                               8, 9, 10, 11, 12, 13, 100};

}  // namespace art
