// Pictures of the installed-apps lists: the app icons of the phone apps lists among the resources
// (their "predefinedApps" and "reviewApps" folders), of the blacklist shipped with the
// application ("blacklistlocal", JPEG as the list asks for them) and of the system apps the drain
// rank knows ("AppRankSystemIcon_" and the process name: the shipped system-app list gives them
// no icon address). Each is a rounded tile in the app's own colour with a white glyph, so that a
// row of them reads at a glance.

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
              const char* type, Size size = {60, 60}) {
  // A JPEG has no transparency: its corners take the warning panel's colour.
  const bool opaque = std::string(type) == ".jpg";
  for (const AppIcon& icon : icons) {
    pieces.push_back({folder + icon.name + type, size,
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

// The introduction's picture pager: three pages of 320 x 460 drawn on the dark screen, each a
// large round emblem over a card that sketches what the page is about (the battery's state, the
// drain rank's bars, the charging cycle) on a flat ground that the pager shares, so that a taller
// screen shows no seam. No words: the pictures serve every language.
void introductionEmblem(Canvas& c, const char* glyph, const Color& tint) {
  c.context().setFillColor(withAlpha(tint, 0.08));
  c.context().fillEllipse(Rect(40, 30, 240, 240));
  c.context().setFillColor(withAlpha(tint, 0.14));
  c.context().fillEllipse(Rect(80, 70, 160, 160));
  c.icon(glyph, {160, 150}, 110, tint);
}

void introductionCard(Canvas& c, const std::vector<double>& fills, const std::vector<Color>& tints) {
  const Rect card(30, 300, 260, 24.0 * fills.size() + 20);
  c.panel(card, kCornerRadius, slateHigh(), slateRaised());
  for (std::size_t row = 0; row < fills.size(); ++row) {
    const Rect bar(card.origin.x + 16, card.origin.y + 14 + row * 24.0, card.size.width - 32, 8);
    c.panel(bar, 4, slateDeep(), slateDeep());
    c.panel(Rect(bar.origin.x, bar.origin.y, bar.size.width * fills[row], bar.size.height), 4, tints[row], shaded(tints[row]));
  }
}

void addIntroductionGalleryPages(std::vector<ArtPiece>& pieces) {
  const Color red = Color::fromRGB255(248, 116, 21);
  pieces.push_back({"IntroductionMaskLayer1.png", {320, 460}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slateDeep());
                      introductionEmblem(c, "battery_std", accent());
                      introductionCard(c, {0.82, 0.55, 0.35}, {accent(), fullCycleBlue(), amber()});
                    }});
  pieces.push_back({"IntroductionMaskLayer2.png", {320, 460}, [red](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slateDeep());
                      introductionEmblem(c, "equalizer", red);
                      introductionCard(c, {1.0, 0.8, 0.6, 0.4}, {Color::fromRGB255(248, 39, 25), red, amber(), accent()});
                    }});
  pieces.push_back({"IntroductionMaskLayer3.png", {320, 460}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slateDeep());
                      introductionEmblem(c, "battery_charging_full", fullCycleBlue());
                      introductionCard(c, {1.0, 0.65}, {accent(), fullCycleBlue()});
                    }});
}

}  // namespace

std::vector<ArtPiece> appPieces() {
  const std::vector<AppIcon> predefined = {
      {"mail", "mail", Color::fromRGB255(52, 120, 220)},     {"safari", "public", Color::fromRGB255(40, 150, 230)},
      {"messages", "chat", Color::fromRGB255(76, 190, 80)},  {"music", "music_note", Color::fromRGB255(240, 80, 100)},
      {"photos", "photo", Color::fromRGB255(245, 160, 40)},  {"camera", "photo_camera", Color::fromRGB255(120, 126, 140)},
      {"maps", "map", Color::fromRGB255(90, 170, 110)},      {"weather", "wb_sunny", Color::fromRGB255(60, 140, 230)},
      {"gamecenter", "games", Color::fromRGB255(170, 90, 200)}};
  const std::vector<AppIcon> review = {
      {"clock", "schedule", Color::fromRGB255(60, 64, 74)},    {"calendar", "event", Color::fromRGB255(230, 70, 60)},
      {"notes", "note", Color::fromRGB255(235, 190, 60)},      {"reminders", "assignment_turned_in", Color::fromRGB255(90, 150, 220)},
      {"contacts", "contacts", Color::fromRGB255(140, 120, 100)}, {"calculator", "dialpad", Color::fromRGB255(240, 140, 40)}};
  const std::vector<AppIcon> blacklisted = {
      {"wechat", "chat_bubble", Color::fromRGB255(60, 180, 60)},  {"qq", "forum", Color::fromRGB255(40, 140, 220)},
      {"youku", "play_circle_filled", Color::fromRGB255(40, 110, 220)}, {"iqiyi", "movie", Color::fromRGB255(70, 170, 40)},
      {"kugou", "headset", Color::fromRGB255(30, 120, 230)},     {"baidumap", "place", Color::fromRGB255(220, 60, 60)}};
  // The rank's rows show them at 44 points; the names are the processes of sysproc_filter_to_show.
  const std::vector<AppIcon> system = {
      {"Camera", "photo_camera", Color::fromRGB255(120, 126, 140)}, {"Maps", "map", Color::fromRGB255(90, 170, 110)},
      {"MobileCal", "event", Color::fromRGB255(230, 70, 60)},       {"MobileMail", "mail", Color::fromRGB255(52, 120, 220)},
      {"MobileMusicPlayer", "music_note", Color::fromRGB255(240, 80, 100)},
      {"MobilePhone", "phone", Color::fromRGB255(70, 190, 90)},     {"MobileSMS", "chat", Color::fromRGB255(76, 190, 80)},
      {"MobileSafari", "public", Color::fromRGB255(40, 150, 230)},  {"MobileSlideShow", "photo", Color::fromRGB255(245, 160, 40)},
      {"SpringBoard", "apps", Color::fromRGB255(90, 100, 120)}};
  std::vector<ArtPiece> pieces;
  addIcons(pieces, "predefinedApps.bundle/ios7/", predefined, ".png");
  addIcons(pieces, "predefinedApps.bundle/ios6/", predefined, ".png");
  addIcons(pieces, "reviewApps.bundle/", review, ".png");
  addIcons(pieces, "blacklistlocal.bundle/", blacklisted, ".jpg");
  addIcons(pieces, "AppRankSystemIcon_", system, ".png", {44, 44});
  addRankLevelBars(pieces);
  addIntroductionGalleryPages(pieces);
  return pieces;
}

}  // namespace art
