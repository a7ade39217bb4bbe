// Pictures the market's fixture servers hand out (platform/fixtures/answers/marketimage): each
// catalogue app's icon and screenshots, the category icons and the covers of the banners; the
// store's icon of the installed-app records (answers/market/dataenergy); and the icons of the
// maker's apps on their store pages (answers/appstore/listings.json).

#include <algorithm>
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

// What a made-up screenshot shows under the app's title bar.
enum class ShotLayout { rows, tiles, chart, dial };

struct MarketFixtureApp {
  MarketFixtureIcon icon;
  ShotLayout layout;  // its first screenshot's; each further one shows the next
};

// The catalogue's apps (answers/market/apps.json), app-1 to app-34 in its order, each with a glyph
// of its own that fits its name on a bright tile: the five weather apps beside the sky one tell
// themselves apart by their glyphs and colours.
const MarketFixtureApp kMarketFixtureApps[] = {
    {{"waves", Color::fromRGB255(86, 156, 224), Color::fromRGB255(40, 96, 170)}, ShotLayout::chart},          // Tide Clock
    {{"edit_note", Color::fromRGB255(161, 227, 1), Color::fromRGB255(90, 150, 0)}, ShotLayout::rows},         // Leaf Notes
    {{"star", Color::fromRGB255(60, 64, 110), Color::fromRGB255(24, 26, 60)}, ShotLayout::dial},              // Star Map
    {{"radio", Color::fromRGB255(120, 200, 230), Color::fromRGB255(50, 120, 170)}, ShotLayout::rows},         // Rain Radio
    {{"alarm", Color::fromRGB255(242, 201, 96), Color::fromRGB255(210, 140, 30)}, ShotLayout::dial},          // Wake Gently
    {{"photo_camera", Color::fromRGB255(229, 83, 75), Color::fromRGB255(160, 40, 40)}, ShotLayout::tiles},    // Pocket Lens
    {{"mic", Color::fromRGB255(190, 110, 220), Color::fromRGB255(110, 50, 160)}, ShotLayout::chart},          // Hum Along
    {{"hiking", Color::fromRGB255(90, 200, 150), Color::fromRGB255(30, 130, 90)}, ShotLayout::rows},          // Trail Maps
    {{"translate", Color::fromRGB255(250, 160, 80), Color::fromRGB255(200, 90, 30)}, ShotLayout::rows},       // Word Bridge
    {{"fitness_center", Color::fromRGB255(78, 83, 96), Color::fromRGB255(34, 36, 42)}, ShotLayout::chart},    // Daily Reps
    {{"wb_sunny", Color::fromRGB255(255, 210, 80), Color::fromRGB255(240, 140, 40)}, ShotLayout::dial},       // Sky Today
    {{"calculate", Color::fromRGB255(150, 156, 170), Color::fromRGB255(80, 86, 100)}, ShotLayout::tiles},     // Sum It
    {{"directions_run", Color::fromRGB255(120, 210, 60), Color::fromRGB255(50, 140, 40)}, ShotLayout::chart}, // Run Buddy
    {{"thunderstorm", Color::fromRGB255(110, 100, 200), Color::fromRGB255(50, 40, 120)}, ShotLayout::chart},  // Weather Master
    {{"filter_drama", Color::fromRGB255(250, 150, 150), Color::fromRGB255(200, 80, 110)}, ShotLayout::tiles}, // Weather Postcards
    {{"account_balance", Color::fromRGB255(70, 170, 160), Color::fromRGB255(20, 100, 100)}, ShotLayout::rows},// Ledger
    {{"pets", Color::fromRGB255(240, 180, 90), Color::fromRGB255(190, 110, 40)}, ShotLayout::chart},          // Budget Cat
    {{"timer", Color::fromRGB255(235, 90, 70), Color::fromRGB255(180, 40, 30)}, ShotLayout::dial},            // Tomato Focus
    {{"restaurant", Color::fromRGB255(245, 150, 60), Color::fromRGB255(200, 90, 20)}, ShotLayout::tiles},     // Pocket Recipes
    {{"directions_bike", Color::fromRGB255(60, 190, 170), Color::fromRGB255(20, 120, 110)}, ShotLayout::rows},// City Rides
    {{"castle", Color::fromRGB255(120, 110, 220), Color::fromRGB255(60, 50, 160)}, ShotLayout::tiles},        // Block Kingdom
    {{"sports_basketball", Color::fromRGB255(250, 130, 50), Color::fromRGB255(200, 70, 20)}, ShotLayout::dial},// Bounce Ball
    {{"graphic_eq", Color::fromRGB255(200, 80, 160), Color::fromRGB255(130, 30, 100)}, ShotLayout::dial},     // Metronome
    {{"camera", Color::fromRGB255(90, 96, 110), Color::fromRGB255(30, 32, 40)}, ShotLayout::tiles},           // Camera Master
    {{"library_music", Color::fromRGB255(240, 110, 150), Color::fromRGB255(180, 50, 100)}, ShotLayout::rows}, // Music Box
    {{"map", Color::fromRGB255(80, 180, 110), Color::fromRGB255(30, 110, 60)}, ShotLayout::tiles},            // Map Guide
    {{"style", Color::fromRGB255(90, 120, 230), Color::fromRGB255(40, 60, 170)}, ShotLayout::tiles},          // Word Cards
    {{"umbrella", Color::fromRGB255(80, 200, 230), Color::fromRGB255(20, 130, 180)}, ShotLayout::dial},       // Weather Lens
    {{"event_note", Color::fromRGB255(140, 180, 240), Color::fromRGB255(70, 110, 190)}, ShotLayout::rows},    // Weather Diary
    {{"radar", Color::fromRGB255(60, 200, 120), Color::fromRGB255(10, 110, 70)}, ShotLayout::dial},           // Rain Radar
    {{"notifications_active", Color::fromRGB255(250, 120, 90), Color::fromRGB255(210, 60, 60)}, ShotLayout::rows}, // Sky Alarm
    {{"hourglass_empty", Color::fromRGB255(170, 150, 120), Color::fromRGB255(110, 90, 60)}, ShotLayout::chart},// Slow Snail
    {{"local_fire_department", Color::fromRGB255(250, 190, 70), Color::fromRGB255(170, 80, 30)}, ShotLayout::tiles}, // Lantern Quest
    {{"grid_on", Color::fromRGB255(200, 160, 100), Color::fromRGB255(120, 85, 40)}, ShotLayout::dial},       // Go Garden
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
    {"tools", {"build", Color::fromRGB255(120, 140, 160), Color::fromRGB255(60, 80, 100)}},
    {"weather", {"wb_sunny", Color::fromRGB255(250, 200, 70), Color::fromRGB255(230, 130, 30)}},
    {"education", {"school", Color::fromRGB255(70, 160, 200), Color::fromRGB255(30, 90, 150)}},
    {"navigation", {"map", Color::fromRGB255(90, 200, 170), Color::fromRGB255(30, 130, 110)}},
    {"finance", {"account_balance", Color::fromRGB255(100, 180, 120), Color::fromRGB255(40, 110, 60)}},
    {"food", {"restaurant", Color::fromRGB255(240, 140, 80), Color::fromRGB255(190, 80, 40)}},
    {"lifestyle", {"local_florist", Color::fromRGB255(240, 120, 170), Color::fromRGB255(180, 60, 110)}},
};

// The maker's apps the program opens in the store, by the names of answers/appstore/listings.json,
// each with the glyph its module or message shows.
struct StoreListingIcon {
  const char* name;
  MarketFixtureIcon icon;
};

const StoreListingIcon kStoreListingIcons[] = {
    {"weather", {"wb_sunny", Color::fromRGB255(110, 180, 240), Color::fromRGB255(40, 110, 200)}},
    {"skimbra", {"public", Color::fromRGB255(80, 170, 240), Color::fromRGB255(30, 100, 200)}},
    {"flashlight", {"flashlight_on", Color::fromRGB255(70, 74, 90), Color::fromRGB255(20, 22, 30)}},
    {"greeting", {"card_giftcard", Color::fromRGB255(240, 100, 110), Color::fromRGB255(180, 40, 60)}},
    {"essentials", {"get_app", Color::fromRGB255(110, 200, 90), Color::fromRGB255(40, 140, 50)}},
    {"safebox", {"lock", Color::fromRGB255(120, 130, 150), Color::fromRGB255(50, 56, 70)}},
    {"featured", {"thumb_up", Color::fromRGB255(250, 170, 50), Color::fromRGB255(210, 110, 20)}},
    {"sweepora", {"cleaning_services", Color::fromRGB255(60, 200, 200), Color::fromRGB255(20, 130, 140)}},
    {"tessolin", {"nights_stay", Color::fromRGB255(90, 100, 190), Color::fromRGB255(30, 34, 90)}},
    {"quillmere", {"schedule", Color::fromRGB255(245, 190, 80), Color::fromRGB255(200, 120, 30)}},
    {"assist", {"tips_and_updates", Color::fromRGB255(100, 190, 250), Color::fromRGB255(40, 120, 200)}},
    {"picks", {"download", Color::fromRGB255(150, 210, 60), Color::fromRGB255(80, 150, 20)}},
};

constexpr int kShotsPerApp = 2;

void marketFixtureIcon(Canvas& c, const MarketFixtureIcon& icon) {
  c.panel(c.bounds(), 0, icon.top, icon.bottom);
  c.icon(icon.glyph, {c.size().width / 2, c.size().height / 2}, c.size().width * 0.6, Color::whiteColor());
}

// A made-up screenshot of the app: its title bar under an empty status bar's height (the detail
// page lays the first screenshot under the status bar, which would cut anything there in half),
// then its content, in flat colours that keep the files small.
void shotTitleBar(Canvas& c, const MarketFixtureIcon& icon, double width) {
  c.panel(Rect(0, 20, width, 44), 0, icon.top, icon.top);
  c.icon(icon.glyph, {28, 42}, 24, Color::whiteColor());
  c.panel(Rect(50, 36, width * 0.32, 12), 6, withAlpha(Color::whiteColor(), 0.85), withAlpha(Color::whiteColor(), 0.85));
}

// A length between 0.35 and 1 of the most, varied by the item and the app.
double shotLength(int item, int number) { return 0.35 + 0.65 * ((item * 7 + number * 3) % 10) / 9.0; }

void shotRows(Canvas& c, const MarketFixtureIcon& icon, const Rect& area, int number) {
  for (int row = 0; (row + 1) * 52.0 <= area.height(); ++row) {
    const double y = area.minY() + row * 52;
    c.panel(Rect(area.minX(), y, area.width(), 44), kCornerRadius, slateRaised(), slateRaised());
    c.badge({area.minX() + 22, y + 22}, 12, withAlpha(icon.top, 0.9), withAlpha(Color::whiteColor(), 0.3));
    const double room = area.width() - 56;
    c.panel(Rect(area.minX() + 44, y + 12, room * shotLength(row, number), 8), 4, inkBright(), inkBright());
    c.panel(Rect(area.minX() + 44, y + 26, room * 0.6 * shotLength(row + 3, number), 6), 3, inkFaint(), inkFaint());
  }
}

void shotTiles(Canvas& c, const MarketFixtureIcon& icon, const Rect& area, int number) {
  const int columns = area.width() > area.height() ? 4 : 2;
  const double side = (area.width() - (columns - 1) * 10) / columns;
  for (int tile = 0; (tile / columns + 1) * (side + 10) <= area.height() + 10; ++tile) {
    const Rect frame(area.minX() + (tile % columns) * (side + 10), area.minY() + (tile / columns) * (side + 10), side, side);
    const Color fill = withAlpha(icon.top, 0.3 + 0.5 * shotLength(tile, number));
    c.panel(frame, kCornerRadius, fill, fill);
    c.icon(icon.glyph, {frame.midX(), frame.midY()}, side * 0.4, withAlpha(Color::whiteColor(), 0.7));
  }
}

void shotChart(Canvas& c, const MarketFixtureIcon& icon, const Rect& area, int number) {
  const int bars = area.width() > area.height() ? 14 : 9;
  const double step = area.width() / bars;
  c.hairline(area.maxY() - 0.5, area.minX(), area.maxX(), hairline());
  for (int bar = 0; bar < bars; ++bar) {
    const double height = (area.height() - 12) * shotLength(bar, number);
    c.panel(Rect(area.minX() + bar * step + 3, area.maxY() - 1 - height, step - 6, height), 3, icon.top, icon.top);
  }
}

void shotDial(Canvas& c, const MarketFixtureIcon& icon, const Rect& area, int number) {
  const double radius = std::min(area.width(), area.height()) * 0.4;
  const Point center{area.midX(), area.midY()};
  c.badge(center, radius, withAlpha(icon.top, 0.25), icon.top);
  c.badge(center, radius * (0.45 + 0.3 * shotLength(0, number)), withAlpha(icon.top, 0.5), withAlpha(Color::whiteColor(), 0.4));
  c.icon(icon.glyph, center, radius * 0.7, Color::whiteColor());
}

// Drawn as on the phone's screen (320 × 480 points, or held sideways) and scaled down to the
// picture's size.
void appScreenshot(Canvas& c, const MarketFixtureApp& app, int number, int shot) {
  const Size screen = c.size().width > c.size().height ? Size{480, 320} : Size{320, 480};
  c.context().scaleBy(c.size().width / screen.width, c.size().height / screen.height);
  c.panel(Rect(0, 0, screen.width, screen.height), 0, slate(), slate());
  shotTitleBar(c, app.icon, screen.width);
  const Rect area(16, 80, screen.width - 32, screen.height - 96);
  switch (static_cast<ShotLayout>((static_cast<int>(app.layout) + shot) % 4)) {
    case ShotLayout::rows: return shotRows(c, app.icon, area, number + shot);
    case ShotLayout::tiles: return shotTiles(c, app.icon, area, number + shot);
    case ShotLayout::chart: return shotChart(c, app.icon, area, number + shot);
    case ShotLayout::dial: return shotDial(c, app.icon, area, number + shot);
  }
}

struct MarketFixtureCover {
  const char* name;
  const char* glyph;
  Color top;
  Color bottom;
};

// One a banner: each album's, and those of the apps a banner shows (the song finder's mic, the tide
// clock's waves), each on its icon's colours.
const MarketFixtureCover kMarketFixtureCovers[] = {
    {"sea", "sailing", Color::fromRGB255(86, 156, 224), Color::fromRGB255(30, 70, 140)},
    {"night", "nights_stay", Color::fromRGB255(60, 64, 110), Color::fromRGB255(20, 22, 50)},
    {"calm", "spa", Color::fromRGB255(120, 200, 150), Color::fromRGB255(40, 120, 80)},
    {"tools", "handyman", Color::fromRGB255(229, 83, 75), Color::fromRGB255(140, 40, 40)},
    {"humming", "mic", Color::fromRGB255(190, 110, 220), Color::fromRGB255(90, 40, 140)},
    {"tide", "waves", Color::fromRGB255(86, 156, 224), Color::fromRGB255(40, 96, 170)},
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
  for (const MarketFixtureApp& app : kMarketFixtureApps) {
    const std::string name = "app-" + std::to_string(number);
    pieces.push_back({"marketimage/icons/" + name + ".png", {65, 65}, [&app](Canvas& c) { marketFixtureIcon(c, app.icon); }});
    // Some apps show the phone held sideways, as games and maps do. Half the screen's size: the
    // pages scale them anyway, and the repository keeps 64 of them.
    const Size shotSize = number % 4 == 1 ? Size{240, 160} : Size{160, 240};
    for (int shot = 1; shot <= kShotsPerApp; ++shot) {
      pieces.push_back({"marketimage/shots/" + name + "-" + std::to_string(shot) + ".png", shotSize,
                        [&app, number, shot](Canvas& c) { appScreenshot(c, app, number, shot - 1); }});
    }
    ++number;
  }
  for (const MarketFixtureCategoryIcon& category : kMarketFixtureCategoryIcons) {
    pieces.push_back({std::string("marketimage/icons/category-") + category.name + ".png", {65, 65},
                      [&category](Canvas& c) { marketFixtureIcon(c, category.icon); }});
  }
  // The installed-app record of the store, which every phone has (its scheme is the system's).
  pieces.push_back({"market/dataenergy/icons/appstore.jpg", {60, 60}, [](Canvas& c) {
                      marketFixtureIcon(c, {"shop", Color::fromRGB255(60, 160, 250), Color::fromRGB255(20, 100, 220)});
                    }});
  for (const StoreListingIcon& listing : kStoreListingIcons) {
    pieces.push_back({std::string("appstore/icons/") + listing.name + ".png", {65, 65},
                      [&listing](Canvas& c) { marketFixtureIcon(c, listing.icon); }});
  }
  for (const MarketFixtureCover& cover : kMarketFixtureCovers) {
    pieces.push_back({std::string("marketimage/covers/") + cover.name + ".png", {150, 85},
                      [&cover](Canvas& c) { marketFixtureCover(c, cover); }});
  }
  return pieces;
}

}  // namespace art
