// The numbered weather icons show the weather their number stands for: each number of the weather
// icon table is one kind of weather, and the tip strip's picture of that number is the glyph of
// that kind.

#include "artgen/weather_icon_glyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"

namespace {

struct WeatherKindRow {
  int number;
  const char* kind;  // the weather text key of the number's row
  const char* glyph;
};

// What a person should see for each kind of weather.
constexpr WeatherKindRow kWeatherKinds[] = {
    {1, "WeatherCode_HeavyRain", "umbrella"},   {2, "WeatherCode_Rain", "water_drop"},
    {3, "WeatherCode_LightRain", "grain"},      {4, "WeatherCode_Thunderstorm", "thunderstorm"},
    {5, "WeatherCode_Sunny", "wb_sunny"},       {6, "WeatherCode_Cloudy", "filter_drama"},
    {7, "WeatherCode_Overcast", "cloud"},       {8, "WeatherCode_Fog", "foggy"},
    {9, "WeatherCode_Dust", "blur_on"},         {10, "WeatherCode_Snow", "ac_unit"},
    {11, "WeatherCode_Hurricane", "cyclone"},   {12, "WeatherCode_Sleet", "cloudy_snowing"},
    {13, "WeatherCode_Hail", "severe_cold"},    {100, "no known weather", "help_outline"},
};

// The coverage of a 30-point picture: which pixels are drawn, whatever their colour.
std::vector<std::uint8_t> coverage(const std::function<void(art::Canvas&)>& draw) {
  platform::GraphicsContext context({30, 30}, art::kScale, false);
  art::Canvas canvas(context);
  draw(canvas);
  platform::PixelBuffer pixels = context.makeImage()->pixels();
  std::vector<std::uint8_t> alpha;
  for (std::size_t at = 3; at < pixels.bytes.size(); at += 4) alpha.push_back(pixels.bytes[at]);
  return alpha;
}

TEST(WeatherIconGlyphs, EachNumberOfTheTableDrawsTheWeatherOfItsRow) {
  std::map<std::string, art::ArtPiece> tips;
  for (art::ArtPiece& piece : art::homePieces()) tips.emplace(piece.name, std::move(piece));
  std::map<std::vector<std::uint8_t>, int> seen;
  for (const WeatherKindRow& row : kWeatherKinds) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(art::weatherIconGlyph(row.number), row.glyph);
    auto tip = tips.find("top_tip_weather_code_" + std::to_string(row.number) + ".png");
    ASSERT_NE(tip, tips.end());
    const std::vector<std::uint8_t> drawn = coverage(tip->second.draw);
    const std::string glyph = row.glyph;
    EXPECT_EQ(drawn, coverage([&glyph](art::Canvas& c) { c.icon(glyph, {15, 15}, 26, art::inkBright()); }));
    // Two numbers never look alike: each picture is one kind only.
    auto [earlier, added] = seen.emplace(drawn, row.number);
    EXPECT_TRUE(added) << row.number << " looks like " << earlier->second;
  }
}

}  // namespace
