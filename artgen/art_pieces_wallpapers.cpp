// The wallpapers' pictures: the four parts of the lock-screen and home-screen previews laid over a
// wallpaper, and the wallpapers the fixture server hands out (full pictures at both screen heights
// and their thumbnails, JPEG as the server sends them). Each wallpaper is a calm abstract scene:
// a sky gradient with soft suns, rolling hills or waves, drawn from its number: six moods of the
// day, each in five hues, so that a page of the grid shows no picture twice.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

constexpr int kWallpaperMoods = 6;
constexpr int kWallpaperDesigns = kWallpaperMoods * 5;

struct WallpaperPalette {
  Color skyTop;
  Color skyBottom;
  Color sun;
  Color near;
  Color far;
};

// The colour turned round the colour wheel by the angle, its lightness kept.
Color turnedHue(const Color& color, double degrees) {
  const double c = std::cos(degrees * std::numbers::pi / 180);
  const double s = std::sin(degrees * std::numbers::pi / 180);
  const double r = color.red;
  const double g = color.green;
  const double b = color.blue;
  auto unit = [](double value) { return std::clamp(value, 0.0, 1.0); };
  return Color::fromRGB(unit((0.299 + 0.701 * c + 0.168 * s) * r + (0.587 - 0.587 * c + 0.330 * s) * g +
                             (0.114 - 0.114 * c - 0.497 * s) * b),
                        unit((0.299 - 0.299 * c - 0.328 * s) * r + (0.587 + 0.413 * c + 0.035 * s) * g +
                             (0.114 - 0.114 * c + 0.292 * s) * b),
                        unit((0.299 - 0.300 * c + 1.250 * s) * r + (0.587 - 0.588 * c - 1.050 * s) * g +
                             (0.114 + 0.886 * c - 0.203 * s) * b),
                        color.alpha);
}

WallpaperPalette wallpaperPalette(int design) {
  static const WallpaperPalette palettes[] = {
      {Color::fromRGB255(18, 32, 74), Color::fromRGB255(232, 120, 96), Color::fromRGB255(255, 214, 150),
       Color::fromRGB255(34, 30, 60), Color::fromRGB255(92, 60, 110)},
      {Color::fromRGB255(120, 196, 232), Color::fromRGB255(236, 246, 250), Color::fromRGB255(255, 250, 220),
       Color::fromRGB255(40, 120, 90), Color::fromRGB255(110, 170, 140)},
      {Color::fromRGB255(40, 20, 70), Color::fromRGB255(200, 80, 140), Color::fromRGB255(255, 190, 120),
       Color::fromRGB255(30, 14, 46), Color::fromRGB255(110, 40, 100)},
      {Color::fromRGB255(10, 40, 60), Color::fromRGB255(30, 140, 160), Color::fromRGB255(200, 250, 240),
       Color::fromRGB255(6, 60, 80), Color::fromRGB255(20, 100, 120)},
      {Color::fromRGB255(250, 200, 120), Color::fromRGB255(250, 236, 210), Color::fromRGB255(255, 255, 240),
       Color::fromRGB255(190, 110, 60), Color::fromRGB255(226, 160, 100)},
      {Color::fromRGB255(16, 16, 30), Color::fromRGB255(50, 60, 110), Color::fromRGB255(240, 240, 255),
       Color::fromRGB255(10, 12, 24), Color::fromRGB255(36, 42, 80)},
  };
  const WallpaperPalette& mood = palettes[design % kWallpaperMoods];
  // The first round keeps each mood's own colours; each further round turns them all.
  const double degrees = 72.0 * (design / kWallpaperMoods);
  return {turnedHue(mood.skyTop, degrees), turnedHue(mood.skyBottom, degrees), turnedHue(mood.sun, degrees),
          turnedHue(mood.near, degrees), turnedHue(mood.far, degrees)};
}

// Rolling ground (hills or waves) across the picture at a height, its crests set by the design.
void wallpaperGround(Canvas& c, double top, double amplitude, double phase, const Color& color) {
  platform::GraphicsContext& g = c.context();
  const double width = c.size().width;
  const double height = c.size().height;
  g.beginPath();
  g.moveTo({0, height});
  for (int step = 0; step <= 32; ++step) {
    const double x = width * step / 32.0;
    g.lineTo({x, top + amplitude * std::sin(phase + x / width * 6.2832 * 1.3)});
  }
  g.lineTo({width, height});
  g.closePath();
  g.setFillColor(color);
  g.fillPath();
}

void wallpaperScene(Canvas& c, int design) {
  const WallpaperPalette palette = wallpaperPalette(design);
  const double width = c.size().width;
  const double height = c.size().height;
  c.panel(c.bounds(), 0, palette.skyTop, palette.skyBottom);
  platform::GraphicsContext& g = c.context();
  const Point sun{width * (0.25 + 0.5 * ((design * 37) % 10) / 10.0), height * (0.28 + 0.04 * (design % 4))};
  for (int ring = 4; ring >= 1; --ring) {
    const double radius = 26.0 + ring * 18 + (design % 3) * 6;
    g.setFillColor(withAlpha(palette.sun, 0.07 * ring));
    g.fillEllipse(Rect(sun.x - radius, sun.y - radius, radius * 2, radius * 2));
  }
  g.setFillColor(palette.sun);
  g.fillEllipse(Rect(sun.x - 22, sun.y - 22, 44, 44));
  // Seas and hills take turns, so that a mood is a sea in one hue and hills in the next.
  const double wave = (design + design / kWallpaperMoods) % 2 == 1 ? 8 : 22;
  wallpaperGround(c, height * 0.62, wave, design * 0.9, withAlpha(palette.far, 0.9));
  wallpaperGround(c, height * 0.74, wave * 1.2, design * 1.7 + 2, palette.near);
}

void lockTopBar(Canvas& c) {
  platform::GraphicsContext& g = c.context();
  g.setFillColor(Color::whiteColor());
  for (int dot = 0; dot < 5; ++dot) g.fillEllipse(Rect(2 + dot * 7, 3.5, 5, 5));
  g.setStrokeColor(Color::whiteColor());
  g.setLineWidth(1);
  g.strokeRect(Rect(282, 2.5, 20, 8));
  g.fillRect(Rect(302.5, 5, 2, 3));
  g.fillRect(Rect(284, 4, 14, 5));
}

void lockBottomBar(Canvas& c) {
  c.panel(c.bounds(), 0, withAlpha(Color::blackColor(), 0), withAlpha(Color::blackColor(), 0.45));
  const double middle = c.size().height * 0.55;
  // The slider's words in Chinese, as the preview's date above it is written whatever the
  // interface language: the mock-up is of one phone's lock screen.
  c.chevron({106, middle}, 12, 1, withAlpha(Color::whiteColor(), 0.9), 2);
  c.label("滑动来解锁", Rect(115, middle - 12, 100, 24), 20, withAlpha(Color::whiteColor(), 0.9), false);
  c.icon("photo_camera", {296, c.size().height - 18}, 20, withAlpha(Color::whiteColor(), 0.9));
}

const Color kPreviewIconColors[] = {Color::fromRGB255(88, 180, 100), Color::fromRGB255(72, 140, 230),
                                    Color::fromRGB255(240, 170, 60), Color::fromRGB255(230, 90, 80),
                                    Color::fromRGB255(160, 110, 220), Color::fromRGB255(60, 190, 200)};
const char* const kPreviewIconNames[] = {"chat_bubble", "mail", "photo", "music_note", "map", "settings"};

void previewAppIcon(Canvas& c, Point origin, int index) {
  const auto pick = static_cast<std::size_t>(index % 6);
  c.panel(Rect(origin.x, origin.y, 57, 57), 12, kPreviewIconColors[pick], withAlpha(kPreviewIconColors[pick], 0.8));
  c.icon(kPreviewIconNames[pick], {origin.x + 28.5, origin.y + 28.5}, 30, Color::whiteColor());
}

void homeTopRows(Canvas& c) {
  lockTopBar(c);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      const Point origin{10 + column * 76.0, 28 + row * 84.0};
      previewAppIcon(c, origin, row * 4 + column + row);
      c.panel(Rect(origin.x + 8, origin.y + 62, 41, 5), 2.5, withAlpha(Color::whiteColor(), 0.7),
              withAlpha(Color::whiteColor(), 0.7));
    }
  }
}

void homeDock(Canvas& c) {
  c.panel(Rect(0, 18, c.size().width, c.size().height - 18), 0, withAlpha(Color::whiteColor(), 0.28),
          withAlpha(Color::whiteColor(), 0.18));
  c.hairline(18, 0, c.size().width, withAlpha(Color::whiteColor(), 0.5));
  for (int column = 0; column < 4; ++column) previewAppIcon(c, {16 + column * 76.0, 36}, column + 2);
}

}  // namespace

std::vector<ArtPiece> wallpaperPieces() {
  return {{"wp_ios7_preview_lock_top.png", {308, 13}, lockTopBar},
          {"wp_ios7_preview_lock_bottom.png", {320, 90}, lockBottomBar},
          {"wp_ios7_preview_home_top.png", {308, 277}, homeTopRows},
          {"wp_ios7_preview_home_bottom.png", {320, 121}, homeDock}};
}

std::vector<ArtPiece> wallpaperFixturePieces() {
  std::vector<ArtPiece> pieces;
  for (int design = 0; design < kWallpaperDesigns; ++design) {
    const std::string number = std::to_string(design);
    auto draw = [design](Canvas& c) { wallpaperScene(c, design); };
    pieces.push_back({"wallpaper/wp/full-" + number + ".jpg", {320, 568}, draw});
    pieces.push_back({"wallpaper/wp/full-" + number + "-960.jpg", {320, 480}, draw});
    pieces.push_back({"wallpaper/wp/thumb-" + number + ".jpg", {107, 190}, draw});
  }
  return pieces;
}

}  // namespace art
