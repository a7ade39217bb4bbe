// Pictures the market's fixture servers hand out (platform/fixtures/answers/marketimage): the app
// icons the lists show and the album covers of the limited-free banner; and the store's icon of the
// installed-app records (answers/market/dataenergy).

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct MarketFixtureIcon {
  const char* glyph;
  Color top;
  Color bottom;
};

// The fixture lists' app icons, app-1 to app-20 in this order: a glyph that fits the app's name on a
// bright gradient tile.
const MarketFixtureIcon kMarketFixtureIcons[] = {
    {"waves", Color::fromRGB255(86, 156, 224), Color::fromRGB255(40, 96, 170)},
    {"edit_note", Color::fromRGB255(161, 227, 1), Color::fromRGB255(90, 150, 0)},
    {"star", Color::fromRGB255(60, 64, 110), Color::fromRGB255(24, 26, 60)},
    {"water_drop", Color::fromRGB255(120, 200, 230), Color::fromRGB255(50, 120, 170)},
    {"alarm", Color::fromRGB255(242, 201, 96), Color::fromRGB255(210, 140, 30)},
    {"photo_camera", Color::fromRGB255(229, 83, 75), Color::fromRGB255(160, 40, 40)},
    {"music_note", Color::fromRGB255(190, 110, 220), Color::fromRGB255(110, 50, 160)},
    {"map", Color::fromRGB255(90, 200, 150), Color::fromRGB255(30, 130, 90)},
    {"translate", Color::fromRGB255(250, 160, 80), Color::fromRGB255(200, 90, 30)},
    {"fitness_center", Color::fromRGB255(78, 83, 96), Color::fromRGB255(34, 36, 42)},
    {"wb_sunny", Color::fromRGB255(255, 210, 80), Color::fromRGB255(240, 140, 40)},
    {"calculate", Color::fromRGB255(150, 156, 170), Color::fromRGB255(80, 86, 100)},
    {"timer", Color::fromRGB255(235, 90, 70), Color::fromRGB255(180, 40, 30)},
    {"restaurant", Color::fromRGB255(245, 150, 60), Color::fromRGB255(200, 90, 20)},
    {"directions_bike", Color::fromRGB255(60, 190, 170), Color::fromRGB255(20, 120, 110)},
    {"location_city", Color::fromRGB255(120, 110, 220), Color::fromRGB255(60, 50, 160)},
    {"sports_basketball", Color::fromRGB255(250, 130, 50), Color::fromRGB255(200, 70, 20)},
    {"graphic_eq", Color::fromRGB255(200, 80, 160), Color::fromRGB255(130, 30, 100)},
    {"nightlight", Color::fromRGB255(70, 80, 140), Color::fromRGB255(30, 34, 80)},
    {"air", Color::fromRGB255(110, 190, 240), Color::fromRGB255(40, 120, 190)},
};

// The category list's icons, "category-<name>": a glyph of the category on its tile.
struct MarketFixtureCategoryIcon {
  const char* name;
  MarketFixtureIcon icon;
};

const MarketFixtureCategoryIcon kMarketFixtureCategoryIcons[] = {
    {"rpg", {"shield", Color::fromRGB255(150, 100, 210), Color::fromRGB255(80, 40, 140)}},
    {"puzzle", {"extension", Color::fromRGB255(250, 180, 60), Color::fromRGB255(210, 120, 20)}},
    {"adventure", {"explore", Color::fromRGB255(230, 90, 70), Color::fromRGB255(160, 40, 30)}},
    {"board", {"casino", Color::fromRGB255(60, 170, 110), Color::fromRGB255(20, 110, 60)}},
    {"office", {"work", Color::fromRGB255(90, 140, 220), Color::fromRGB255(40, 80, 160)}},
    {"photo", {"photo_camera", Color::fromRGB255(229, 83, 75), Color::fromRGB255(160, 40, 40)}},
    {"music", {"music_note", Color::fromRGB255(190, 110, 220), Color::fromRGB255(110, 50, 160)}},
    {"travel", {"flight", Color::fromRGB255(80, 190, 230), Color::fromRGB255(30, 120, 180)}},
    {"fitness", {"fitness_center", Color::fromRGB255(120, 200, 80), Color::fromRGB255(60, 140, 30)}},
};

void marketFixtureIcon(Canvas& c, const MarketFixtureIcon& icon) {
  c.panel(c.bounds(), 0, icon.top, icon.bottom);
  c.icon(icon.glyph, {c.size().width / 2, c.size().height / 2}, c.size().width * 0.6, Color::whiteColor());
}

struct MarketFixtureCover {
  const char* name;
  const char* glyph;
  Color top;
  Color bottom;
};

const MarketFixtureCover kMarketFixtureCovers[] = {
    {"sea", "sailing", Color::fromRGB255(86, 156, 224), Color::fromRGB255(30, 70, 140)},
    {"night", "nights_stay", Color::fromRGB255(60, 64, 110), Color::fromRGB255(20, 22, 50)},
    {"writing", "history_edu", Color::fromRGB255(242, 201, 96), Color::fromRGB255(190, 120, 30)},
    {"calm", "spa", Color::fromRGB255(120, 200, 150), Color::fromRGB255(40, 120, 80)},
    {"tools", "handyman", Color::fromRGB255(229, 83, 75), Color::fromRGB255(140, 40, 40)},
};

void marketFixtureCover(Canvas& c, const MarketFixtureCover& cover) {
  c.panel(c.bounds(), 0, cover.top, cover.bottom);
  const double side = c.size().height * 0.7;
  for (int ring = 3; ring >= 1; --ring) {
    const double radius = side * 0.3 + ring * 10;
    c.context().setFillColor(withAlpha(Color::whiteColor(), 0.06 * ring));
    c.context().fillEllipse(Rect(c.size().width * 0.72 - radius, c.size().height / 2 - radius, radius * 2, radius * 2));
  }
  c.icon(cover.glyph, {c.size().width * 0.72, c.size().height / 2}, side, withAlpha(Color::whiteColor(), 0.9));
}

}  // namespace

std::vector<ArtPiece> marketFixturePieces() {
  std::vector<ArtPiece> pieces;
  int number = 1;
  for (const MarketFixtureIcon& icon : kMarketFixtureIcons) {
    pieces.push_back({"marketimage/icons/app-" + std::to_string(number++) + ".png", {65, 65},
                      [&icon](Canvas& c) { marketFixtureIcon(c, icon); }});
  }
  for (const MarketFixtureCategoryIcon& category : kMarketFixtureCategoryIcons) {
    pieces.push_back({std::string("marketimage/icons/category-") + category.name + ".png", {65, 65},
                      [&category](Canvas& c) { marketFixtureIcon(c, category.icon); }});
  }
  // The installed-app record of the store, which every phone has (its scheme is the system's).
  pieces.push_back({"market/dataenergy/icons/appstore.jpg", {60, 60}, [](Canvas& c) {
                      marketFixtureIcon(c, {"shop", Color::fromRGB255(60, 160, 250), Color::fromRGB255(20, 100, 220)});
                    }});
  for (const MarketFixtureCover& cover : kMarketFixtureCovers) {
    pieces.push_back({std::string("marketimage/covers/") + cover.name + ".png", {150, 85},
                      [&cover](Canvas& c) { marketFixtureCover(c, cover); }});
  }
  return pieces;
}

}  // namespace art
