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
  int forecast;       // the weather screens' number for the kind
};

// What a person should see for each kind of weather.
constexpr WeatherKindRow kWeatherKinds[] = {
    {1, "WeatherCode_HeavyRain", nullptr, 2},      {2, "WeatherCode_Rain", nullptr, 1},
    {3, "WeatherCode_LightRain", nullptr, 0},      {4, "WeatherCode_Thunderstorm", "thunderstorm", 3},
    {5, "WeatherCode_Sunny", "wb_sunny", 4},       {6, "WeatherCode_Cloudy", "filter_drama", 5},
    {7, "WeatherCode_Overcast", "cloud", 6},       {8, "WeatherCode_Fog", "foggy", 7},
    {9, "WeatherCode_Dust", "blur_on", 8},         {10, "WeatherCode_Snow", "ac_unit", 9},
    {11, "WeatherCode_Hurricane", "cyclone", 10},  {12, "WeatherCode_Sleet", "cloudy_snowing", 11},
    {13, "WeatherCode_Hail", "severe_cold", 12},   {100, "no known weather", "help_outline", 100},
};

constexpr int kPicturePixels = static_cast<int>(30 * art::kScale);

// The coverage of a picture (30 points square unless told): which pixels are drawn, whatever
// their colour.
std::vector<std::uint8_t> coverage(const std::function<void(art::Canvas&)>& draw, platform::Size size = {30, 30}) {
  platform::GraphicsContext context(size, art::kScale, false);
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

std::map<std::string, art::ArtPiece> allWeatherPieces() {
  std::map<std::string, art::ArtPiece> pieces = tipPieces();
  for (art::ArtPiece& piece : art::nightPieces()) pieces.emplace(piece.name, std::move(piece));
  return pieces;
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

namespace {

// Every place that shows a kind of weather draws it from the one set: the home tip strip, the
// night widget in its day and night looks, and the weather screens' forecast rows, which number
// the kinds their own way. Each picture is the set's picture of its kind at that place's size.
TEST(WeatherIconGlyphs, EveryPlaceDrawsEachKindFromTheOneSet) {
  struct Place {
    std::string name;
    platform::Size size;
    double side;
  };
  std::map<std::string, art::ArtPiece> pieces = allWeatherPieces();
  for (const WeatherKindRow& row : kWeatherKinds) {
    SCOPED_TRACE(row.kind);
    const std::string number = std::to_string(row.number);
    const Place places[] = {{"top_tip_weather_code_" + number + ".png", {30, 30}, 26},
                            {"weather_icon_" + number + ".png", {28, 28}, 24},
                            {"weather_icon_" + number + "_d.png", {28, 28}, 24},
                            {"weather_code_day_" + std::to_string(row.forecast) + ".png", {26, 26}, 24}};
    for (const Place& place : places) {
      SCOPED_TRACE(place.name);
      auto piece = pieces.find(place.name);
      ASSERT_NE(piece, pieces.end());
      ASSERT_EQ(piece->second.size, place.size);
      const platform::Point center{place.size.width / 2, place.size.height / 2};
      const int kind = row.number;
      const double side = place.side;
      EXPECT_EQ(coverage(piece->second.draw, place.size), coverage([&](art::Canvas& c) {
                  art::drawWeatherIcon(c, kind, center, side, art::inkBright());
                }, place.size));
    }
  }
}

}  // namespace
