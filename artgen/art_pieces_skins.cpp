// Pictures of the downloadable skins the fixture server offers (platform/fixtures/answers/skins):
// each skin's list icon, three preview pictures of a phone screen in the skin's colours, and the
// pictures its package carries (the navigation bar and the tab bar), which the package restyles.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct SkinLook {
  const char* id;
  const char* title;
  const char* symbol;
  Color top;
  Color bottom;
  Color ink;
};

const SkinLook kSkinLooks[] = {
    {"sky", "Sky", "cloud_queue", Color::fromRGB255(74, 144, 226), Color::fromRGB255(28, 72, 140), Color::fromRGB255(236, 244, 255)},
    {"ember", "Ember", "bolt", Color::fromRGB255(242, 140, 56), Color::fromRGB255(170, 52, 40), Color::fromRGB255(255, 240, 224)},
    {"night", "Night", "nights_stay", Color::fromRGB255(70, 64, 120), Color::fromRGB255(24, 22, 48), Color::fromRGB255(226, 222, 255)},
    {"prism", "Prism", "palette", Color::fromRGB255(92, 190, 120), Color::fromRGB255(30, 110, 90), Color::fromRGB255(230, 255, 238)},
};

void skinIcon(Canvas& c, const SkinLook& look) {
  c.panel(c.bounds(), 10, look.top, look.bottom);
  c.outline(c.bounds(), 10, withAlpha(look.ink, 0.35));
  c.icon(look.symbol, {c.size().width / 2, c.size().height / 2 - 2}, 30, look.ink);
}

// A phone screen in the skin: its bar, a page of the application, its tab bar. The three pages
// show the home status, the charging ring and the settings list.
void skinPreview(Canvas& c, const SkinLook& look, int page) {
  const double width = c.size().width;
  const double height = c.size().height;
  c.panel(c.bounds(), 0, slate(), slateDeep());
  c.panel(Rect(0, 0, width, 22), 0, look.top, look.bottom);
  c.label(look.title, Rect(0, 3, width, 16), 10, look.ink);
  c.panel(Rect(0, height - 26, width, 26), 0, look.bottom, look.top);
  for (int tab = 0; tab < 4; ++tab) {
    c.badge({width / 8 + tab * width / 4, height - 13}, 4, tab == page ? look.ink : withAlpha(look.ink, 0.4),
            withAlpha(look.ink, 0.2));
  }
  if (page == 1) {
    const Point center{width / 2, height / 2 - 6};
    for (int ring = 3; ring >= 1; --ring) {
      const double radius = 22.0 + ring * 12;
      c.context().setFillColor(withAlpha(look.top, 0.12 * ring));
      c.context().fillEllipse(Rect(center.x - radius, center.y - radius, radius * 2, radius * 2));
    }
    c.icon("battery_charging_full", center, 44, look.ink);
    c.label("80%", Rect(0, center.y + 50, width, 18), 14, inkBright());
    return;
  }
  for (int row = 0; row < 6; ++row) {
    const double y = 34 + row * 30;
    c.panel(Rect(10, y, width - 20, 24), 4, slateRaised(), slateHigh());
    c.panel(Rect(16, y + 6, 12, 12), 3, page == 0 ? look.top : look.ink, look.bottom);
    c.hairline(y + 12, 36, width - (page == 0 ? 60 : 30) - row * 6, withAlpha(inkMuted(), 0.8));
  }
}

void skinNavigationBar(Canvas& c, const SkinLook& look) {
  c.panel(c.bounds(), 0, look.top, look.bottom);
  c.hairline(c.size().height - 1, 0, c.size().width, withAlpha(Color::blackColor(), 0.4));
}

void skinTabBar(Canvas& c, const SkinLook& look) {
  c.panel(c.bounds(), 0, look.bottom, withAlpha(look.bottom, 0.9));
  c.hairline(0.5, 0, c.size().width, withAlpha(look.ink, 0.3));
}

}  // namespace

std::vector<ArtPiece> skinFixturePieces() {
  std::vector<ArtPiece> pieces;
  for (const SkinLook& look : kSkinLooks) {
    const std::string id = look.id;
    pieces.push_back({"skins/pics/" + id + "_icon.png", {57, 57}, [&look](Canvas& c) { skinIcon(c, look); }});
    for (int page = 0; page < 3; ++page) {
      pieces.push_back({"skins/pics/" + id + "_p" + std::to_string(page) + ".png", {160, 240},
                        [&look, page](Canvas& c) { skinPreview(c, look, page); }});
    }
    pieces.push_back({"skins/packages/" + id + "/navigationviewbackground.png", {320, 44},
                      [&look](Canvas& c) { skinNavigationBar(c, look); }});
    pieces.push_back({"skins/packages/" + id + "/images/tabbar_bg.png", {320, 49}, [&look](Canvas& c) { skinTabBar(c, look); }});
  }
  return pieces;
}

}  // namespace art
