/*
 * Maps a weather code given as text to the widget's icon number through a table built at compile
 * time, with 100 for codes outside 1 to 71.
 */
#include "weather/texts/weather_view_icons.h"

#include <array>

#include "platform/foundation/value.h"

namespace {

// Indexed by code − 1: heavy rain 1, rain 2, light rain 3, thunderstorm 4, sunny 5, cloudy 6,
// overcast 7, fog 8, dust 9, snow 10, hurricane 11, sleet 12, hail 13.
constexpr std::array<int, 71> kWidgetIconNumbers = [] {
  std::array<int, 71> numbers{};
  auto fill = [&numbers](int first, int last, int icon) {
    // Being evaluated at compile time, a range reaching past the 71 slots would stop the build.
    for (int code = first; code <= last; ++code) numbers[static_cast<std::size_t>(code - 1)] = icon;
  };
  fill(1, 8, 1);
  fill(9, 10, 2);
  fill(11, 12, 3);
  fill(13, 15, 2);
  fill(16, 23, 4);
  fill(24, 27, 5);
  fill(28, 30, 6);
  fill(31, 32, 7);
  fill(33, 35, 8);
  fill(36, 39, 9);
  fill(40, 58, 10);
  fill(59, 61, 11);
  fill(62, 69, 12);
  fill(70, 71, 13);
  return numbers;
}();

}  // namespace

int WeatherIconNumbers::intGetImageNameWeatherCode(std::string_view weatherCode) {
  // Code 0 becomes -1, which wraps to a huge unsigned index, so the single comparison below
  // rejects values under 1 as well as those over 71.
  auto index = static_cast<unsigned long long>(platform::textIntegerValue(weatherCode) - 1);
  return index < kWidgetIconNumbers.size() ? kWidgetIconNumbers[index] : 100;
}
