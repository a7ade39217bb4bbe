// The tab bar and the navigation bars: their backgrounds, the tab icons (muted, and in the accent
// when selected), the back and bar buttons and the badges on them.

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct TabIcon {
  const char* name;  // without "_selected" and type
  const char* glyph;
};

constexpr TabIcon kTabIcons[] = {
    {"tab_icon_state", "home"},           {"tab_icon_charge", "battery_charging_full"},
    {"tab_icon_history", "history"},      {"tab_icon_proc", "tune"},
    {"tab_icon_alarmclock", "alarm"},     {"tab_icon_clear", "memory"},
    {"tab_icon_storage", "cleaning_services"}, {"tab_icon_maintenance", "menu_book"},
    {"tab_icon_system", "smartphone"},    {"tab_icon_more", "apps"},
    {"tab_icon_market", "storefront"},
};

constexpr double kTabIconSide = 24;

void addTabIcons(std::vector<ArtPiece>& pieces) {
  for (const TabIcon& tab : kTabIcons) {
    const std::string glyph = tab.glyph;
    pieces.push_back({std::string(tab.name) + ".png", {kTabIconSide, kTabIconSide}, [glyph](Canvas& canvas) {
                        canvas.icon(glyph, {12, 12}, 22, inkMuted());
                      }});
    pieces.push_back({std::string(tab.name) + "_selected.png", {kTabIconSide, kTabIconSide},
                      [glyph](Canvas& canvas) { canvas.icon(glyph, {12, 12}, 22, accent()); }});
  }
}

// A bar: a quiet gradient with a hairline on the edge that meets the screen.
void bar(Canvas& canvas, bool lineOnTop) {
  canvas.panel(canvas.bounds(), 0, slateRaised(), slateDeep());
  const double y = lineOnTop ? 0 : canvas.size().height - kLineWeight / 2;
  canvas.hairline(y, 0, canvas.size().width, hairline());
}

// The back button's plate: a rounded panel whose left end is a point, so that it reads as "back"
// whatever title it carries. Stretched from the first point after a 15-point left cap.
void backPlate(Canvas& canvas, bool pressed) {
  auto& context = canvas.context();
  const Size size = canvas.size();
  const double r = kCornerRadius;
  const double tip = 12;
  context.beginPath();
  context.moveTo(Point(0.5, size.height / 2));
  context.lineTo(Point(tip, 0.5));
  context.lineTo(Point(size.width - r, 0.5));
  context.addArc(Point(size.width - r - 0.5, r + 0.5), r, -1.5707963, 0, false);
  context.lineTo(Point(size.width - 0.5, size.height - r));
  context.addArc(Point(size.width - r - 0.5, size.height - r - 0.5), r, 0, 1.5707963, false);
  context.lineTo(Point(tip, size.height - 0.5));
  context.closePath();
  context.setFillColor(pressed ? slateDeep() : slateHigh());
  context.setStrokeColor(pressed ? accentSoft() : hairline());
  context.setLineWidth(kLineWeight);
  context.fillAndStrokePath();
}

void barButtonPlate(Canvas& canvas, bool pressed) {
  canvas.panel(canvas.bounds(), kCornerRadius, pressed ? slate() : slateHigh(), pressed ? slateDeep() : slateRaised());
  canvas.outline(canvas.bounds(), kCornerRadius, pressed ? accentSoft() : hairline());
}

void iconButton(Canvas& canvas, const char* glyph, double side, const Color& color) {
  canvas.icon(glyph, {canvas.size().width / 2, canvas.size().height / 2}, side, color);
}

}  // namespace

std::vector<ArtPiece> barPieces() {
  std::vector<ArtPiece> pieces = {
      {"tabbar_bg.png", {320, 49}, [](Canvas& c) { bar(c, true); }},
      // Tiled behind the selected tab: a lighter plate with the accent along its top.
      {"TabSelected.png", {8, 49},
       [](Canvas& c) {
         c.panel(c.bounds(), 0, slateHigh(), slateRaised());
         c.context().setFillColor(accent());
         c.context().fillRect(Rect(0, 0, 8, 2));
       }},
      {"navigationviewbackground.png", {320, 44}, [](Canvas& c) { bar(c, false); }},
      {"navbar_back_btn.png", {24, 24}, [](Canvas& c) { c.chevron({11, 12}, 14, -1, inkBright(), 2 * kLineWeight); }},
      {"kNavigationButtonBackward.png", {58, 30}, [](Canvas& c) { backPlate(c, false); }},
      {"kNavigationButtonBackward_selected.png", {58, 30}, [](Canvas& c) { backPlate(c, true); }},
      {"kNavigationButton.png", {50, 30}, [](Canvas& c) { barButtonPlate(c, false); }},
      {"kNavigationButton_selected.png", {50, 30}, [](Canvas& c) { barButtonPlate(c, true); }},
      {"buttonMessageCenter.png", {34, 30}, [](Canvas& c) { iconButton(c, "mail_outline", 24, inkBright()); }},
      {"newMessageBg.png", {18, 18}, [](Canvas& c) { c.badge({9, 9}, 9, alertDeep(), slateDeep()); }},
      // A pill, wide enough for the tab bar's "new" as well as a count.
      {"newVersionMark.png", {28, 18},
       [](Canvas& c) {
         c.panel(c.bounds(), 9, slateDeep(), slateDeep());
         c.panel(Rect(1.5, 1.5, 25, 15), 7.5, alertDeep(), alertDeep());
       }},
      {"market_search.png", {34, 30}, [](Canvas& c) { iconButton(c, "search", 24, inkBright()); }},
      {"market_rank.png", {54, 30}, [](Canvas& c) { iconButton(c, "leaderboard", 24, inkBright()); }},
      {"market_nav_sharebtn_normal_50_30.png", {50, 30},
       [](Canvas& c) {
         barButtonPlate(c, false);
         iconButton(c, "share", 18, inkBright());
       }},
      {"market_nav_sharebtn_selected_50_30.png", {50, 30},
       [](Canvas& c) {
         barButtonPlate(c, true);
         iconButton(c, "share", 18, accent());
       }},
  };
  addTabIcons(pieces);
  return pieces;
}

}  // namespace art
