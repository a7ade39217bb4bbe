#pragma once
// The glyph of each weather icon number (the numbering a forecast's weather code is turned into for
// "weather_icon_%d" and "top_tip_weather_code_%d"), one kind of weather a number. The night widget
// and the home tip strip draw their numbered weather icons with it, so both show the same weather.

#include <array>
#include <string_view>

namespace art {

// The glyph for icon number 1 to 13; the question mark for any other number (100: no known weather).
std::string_view weatherIconGlyph(int iconNumber);

inline constexpr int kWeatherIconCount = 13;
// Every number a picture is drawn for: the thirteen kinds and 100.
inline constexpr std::array<int, kWeatherIconCount + 1> kWeatherIconNumbers = {1, 2, 3,  4,  5,  6,  7,
                                                                               8, 9, 10, 11, 12, 13, 100};

}  // namespace art
