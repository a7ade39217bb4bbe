#include "artgen/weather_icon_glyphs.h"

#include <array>

namespace art {

std::string_view weatherIconGlyph(int iconNumber) {
  // In the order of the numbers: heavy rain, rain, light rain, thunderstorm, sunny, cloudy,
  // overcast, fog, dust, snow, hurricane, sleet, hail.
  static constexpr std::array<std::string_view, kWeatherIconCount> kGlyphs = {
      "umbrella", "water_drop", "grain",   "thunderstorm", "wb_sunny",       "filter_drama", "cloud",
      "foggy",    "blur_on",    "ac_unit", "cyclone",      "cloudy_snowing", "severe_cold"};
  if (iconNumber < 1 || iconNumber > kWeatherIconCount) return "help_outline";
  return kGlyphs[static_cast<std::size_t>(iconNumber - 1)];
}

}  // namespace art
