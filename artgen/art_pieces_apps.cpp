// Pictures of the installed-apps lists: the app icons of the phone apps lists among the resources
// (their "predefinedApps" and "reviewApps" folders) and of the blacklist shipped with the
// application ("blacklistlocal", JPEG as the list asks for them). Each is a rounded tile in the
// app's own colour with a white glyph, so that a row of them reads at a glance.

#include <string>
#include <vector>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct AppIcon {
  const char* name;
  const char* glyph;
  Color color;
};

// The tile's lower edge, a quarter darker.
Color shaded(Color color) {
  color.red *= 0.75;
  color.green *= 0.75;
  color.blue *= 0.75;
  return color;
}

void appTile(Canvas& c, const std::string& glyph, const Color& color) {
  const double side = c.size().width;
  c.panel(c.bounds(), side * 0.22, color, shaded(color));
  c.icon(glyph, {side / 2, side / 2}, side * 0.58, inkBright());
}

void addIcons(std::vector<ArtPiece>& pieces, const std::string& folder, const std::vector<AppIcon>& icons,
              const char* type) {
  // A JPEG has no transparency: its corners take the warning panel's colour.
  const bool opaque = std::string(type) == ".jpg";
  for (const AppIcon& icon : icons) {
    pieces.push_back({folder + icon.name + type, {60, 60},
                      [glyph = std::string(icon.glyph), color = icon.color, opaque](Canvas& c) {
                        if (opaque) c.panel(c.bounds(), 0, slateRaised(), slateRaised());
                        appTile(c, glyph, color);
                      }});
  }
}

// The drain rank's level bars, 77 x 5 inside "level_bg.png": filled a fifth per level, in the
// level's colour from green to red.
void addRankLevelBars(std::vector<ArtPiece>& pieces) {
  const Color colors[] = {Color::fromRGB255(161, 227, 1), Color::fromRGB255(211, 236, 10), Color::fromRGB255(246, 181, 16),
                          Color::fromRGB255(248, 116, 21), Color::fromRGB255(248, 39, 25)};
  for (int level = 1; level <= 5; ++level) {
    const Color color = colors[level - 1];
    pieces.push_back({"AppRankLevel" + std::to_string(level) + ".png", {77, 5}, [level, color](Canvas& c) {
                        c.panel(Rect(0, 0, 77.0 * level / 5, 5), 2.5, color, shaded(color));
                      }});
  }
}

}  // namespace

std::vector<ArtPiece> appPieces() {
  const std::vector<AppIcon> predefined = {
      {"mail", "mail", Color::fromRGB255(52, 120, 220)},     {"safari", "public", Color::fromRGB255(40, 150, 230)},
      {"messages", "chat", Color::fromRGB255(76, 190, 80)},  {"music", "music_note", Color::fromRGB255(240, 80, 100)},
      {"photos", "photo", Color::fromRGB255(245, 160, 40)},  {"camera", "photo_camera", Color::fromRGB255(120, 126, 140)},
      {"maps", "map", Color::fromRGB255(90, 170, 110)},      {"weather", "wb_sunny", Color::fromRGB255(60, 140, 230)},
      {"gamecenter", "games", Color::fromRGB255(170, 90, 200)}, {"appstore", "shop", Color::fromRGB255(30, 130, 240)}};
  const std::vector<AppIcon> review = {
      {"clock", "schedule", Color::fromRGB255(60, 64, 74)},    {"calendar", "event", Color::fromRGB255(230, 70, 60)},
      {"notes", "note", Color::fromRGB255(235, 190, 60)},      {"reminders", "assignment_turned_in", Color::fromRGB255(90, 150, 220)},
      {"contacts", "contacts", Color::fromRGB255(140, 120, 100)}, {"calculator", "dialpad", Color::fromRGB255(240, 140, 40)}};
  const std::vector<AppIcon> blacklisted = {
      {"wechat", "chat_bubble", Color::fromRGB255(60, 180, 60)},  {"qq", "forum", Color::fromRGB255(40, 140, 220)},
      {"youku", "play_circle_filled", Color::fromRGB255(40, 110, 220)}, {"iqiyi", "movie", Color::fromRGB255(70, 170, 40)},
      {"kugou", "headset", Color::fromRGB255(30, 120, 230)},     {"baidumap", "place", Color::fromRGB255(220, 60, 60)}};
  std::vector<ArtPiece> pieces;
  addIcons(pieces, "predefinedApps.bundle/ios7/", predefined, ".png");
  addIcons(pieces, "predefinedApps.bundle/ios6/", predefined, ".png");
  addIcons(pieces, "reviewApps.bundle/", review, ".png");
  addIcons(pieces, "blacklistlocal.bundle/", blacklisted, ".jpg");
  addRankLevelBars(pieces);
  return pieces;
}

}  // namespace art
