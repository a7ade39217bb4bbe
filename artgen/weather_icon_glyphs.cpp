#include "artgen/weather_icon_glyphs.h"

#include <array>
#include <string_view>

namespace art {

namespace {

// The icon font has no rain of its own (its drops and grains read as water or dots), so rain is a
// cloud with slanted streaks drawn under it, longer and more of them the heavier the rain.
struct RainLook {
  int streaks;
  double length;  // of a streak, as a share of the side
};

RainLook rainLook(int iconNumber) {
  switch (iconNumber) {
    case 1: return {4, 0.32};  // heavy rain
    case 2: return {3, 0.24};  // rain
    case 3: return {3, 0.10};  // light rain
    default: return {0, 0};
  }
}

void drawRain(Canvas& canvas, RainLook look, Point center, double side, const Color& color) {
  canvas.icon("cloud", {center.x, center.y - side * 0.18}, side * 0.72, color);
  platform::GraphicsContext& context = canvas.context();
  const double top = center.y + side * 0.16;
  const double spacing = side * 0.6 / look.streaks;
  const double firstX = center.x - spacing * (look.streaks - 1) / 2;
  const double length = side * look.length;
  context.setStrokeColor(color);
  context.setLineWidth(side * 0.075);
  context.setLineCap(platform::LineCap::Round);
  for (int streak = 0; streak < look.streaks; ++streak) {
    // Every other streak starts a little lower, as rain never falls in a line.
    const double y = top + (streak % 2) * side * 0.05;
    const double x = firstX + streak * spacing;
    context.beginPath();
    context.moveTo(Point(x + length * 0.25, y));
    context.lineTo(Point(x - length * 0.25, y + length));
    context.strokePath();
  }
}

std::string_view weatherIconGlyph(int iconNumber) {
  // In the order of the numbers: heavy rain, rain, light rain, thunderstorm, sunny, cloudy,
  // overcast, fog, dust, snow, hurricane, sleet, hail.
  static constexpr std::array<std::string_view, kWeatherIconCount> kGlyphs = {
      "cloud",    "cloud",   "cloud",   "thunderstorm", "wb_sunny",       "filter_drama", "cloud",
      "foggy",    "blur_on", "ac_unit", "cyclone",      "cloudy_snowing", "severe_cold"};
  if (iconNumber < 1 || iconNumber > kWeatherIconCount) return "help_outline";
  return kGlyphs[static_cast<std::size_t>(iconNumber - 1)];
}

}  // namespace

void drawWeatherIcon(Canvas& canvas, int iconNumber, Point center, double side, const Color& color) {
  const RainLook rain = rainLook(iconNumber);
  if (rain.streaks > 0) {
    drawRain(canvas, rain, center, side, color);
    return;
  }
  canvas.icon(weatherIconGlyph(iconNumber), center, side, color);
}

}  // namespace art
