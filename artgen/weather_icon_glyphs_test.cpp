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
  const char* kind;   // the weather text key of the number's row
  const char* glyph;  // the icon font's glyph; none for rain, which is drawn
};

// What a person should see for each kind of weather.
constexpr WeatherKindRow kWeatherKinds[] = {
    {1, "WeatherCode_HeavyRain", nullptr},      {2, "WeatherCode_Rain", nullptr},
    {3, "WeatherCode_LightRain", nullptr},      {4, "WeatherCode_Thunderstorm", "thunderstorm"},
    {5, "WeatherCode_Sunny", "wb_sunny"},       {6, "WeatherCode_Cloudy", "filter_drama"},
    {7, "WeatherCode_Overcast", "cloud"},       {8, "WeatherCode_Fog", "foggy"},
    {9, "WeatherCode_Dust", "blur_on"},         {10, "WeatherCode_Snow", "ac_unit"},
    {11, "WeatherCode_Hurricane", "cyclone"},   {12, "WeatherCode_Sleet", "cloudy_snowing"},
    {13, "WeatherCode_Hail", "severe_cold"},    {100, "no known weather", "help_outline"},
};

constexpr int kPicturePixels = static_cast<int>(30 * art::kScale);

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

// The coverage of the picture's rows from one point down to another.
std::vector<std::uint8_t> band(const std::vector<std::uint8_t>& picture, double top, double bottom) {
  const auto first = picture.begin() + static_cast<long>(top * art::kScale) * kPicturePixels;
  const auto last = picture.begin() + static_cast<long>(bottom * art::kScale) * kPicturePixels;
  return {first, last};
}

long ink(const std::vector<std::uint8_t>& pixels) {
  long sum = 0;
  for (std::uint8_t alpha : pixels) sum += alpha;
  return sum;
}

std::map<std::string, art::ArtPiece> tipPieces() {
  std::map<std::string, art::ArtPiece> tips;
  for (art::ArtPiece& piece : art::homePieces()) tips.emplace(piece.name, std::move(piece));
  return tips;
}

std::vector<std::uint8_t> tipCoverage(std::map<std::string, art::ArtPiece>& tips, int number) {
  auto tip = tips.find("top_tip_weather_code_" + std::to_string(number) + ".png");
  if (tip == tips.end()) return {};
  return coverage(tip->second.draw);
}

TEST(WeatherIconGlyphs, EachNumberOfTheTableDrawsTheWeatherOfItsRow) {
  std::map<std::string, art::ArtPiece> tips = tipPieces();
  std::map<std::vector<std::uint8_t>, int> seen;
  for (const WeatherKindRow& row : kWeatherKinds) {
    SCOPED_TRACE(row.kind);
    const std::vector<std::uint8_t> drawn = tipCoverage(tips, row.number);
    ASSERT_FALSE(drawn.empty());
    if (row.glyph) {
      const std::string glyph = row.glyph;
      EXPECT_EQ(drawn, coverage([&glyph](art::Canvas& c) { c.icon(glyph, {15, 15}, 26, art::inkBright()); }));
    }
    // Two numbers never look alike: each picture is one kind only.
    auto [earlier, added] = seen.emplace(drawn, row.number);
    EXPECT_TRUE(added) << row.number << " looks like " << earlier->second;
  }
}

// Rain reads as rain falling from one cloud, and the heavier the rain the more of it falls: light
// rain is no grid of dots and heavy rain no closed umbrella.
TEST(WeatherIconGlyphs, RainFallsFromACloudHeavierForHeavyRain) {
  std::map<std::string, art::ArtPiece> tips = tipPieces();
  const std::vector<std::uint8_t> heavy = tipCoverage(tips, 1);
  const std::vector<std::uint8_t> rain = tipCoverage(tips, 2);
  const std::vector<std::uint8_t> light = tipCoverage(tips, 3);
  ASSERT_FALSE(heavy.empty() || rain.empty() || light.empty());
  EXPECT_EQ(band(heavy, 0, 12), band(light, 0, 12)) << "the same cloud";
  EXPECT_EQ(band(rain, 0, 12), band(light, 0, 12)) << "the same cloud";
  EXPECT_GT(ink(band(light, 20, 30)), 0);
  EXPECT_GT(ink(band(rain, 20, 30)), ink(band(light, 20, 30)));
  EXPECT_GT(ink(band(heavy, 20, 30)), ink(band(rain, 20, 30)));
}

}  // namespace
