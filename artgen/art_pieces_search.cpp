// The market search screens' and the edition pop-up's pictures: the numbered promotion cards of
// the jailbroken devices' edition (a "立即体验" button is laid over the green bar at the foot of
// each card). The shades above and below a plain market list are the hot list's own.

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// A card 285 by 420: a coloured head with the edition's glyph, its name and two lines, and the
// button's bar at (30, 360, 225, 39), centred, which the pop-up's own button titles (its button
// reaches 35 points further right, past the card's edge).
ArtPiece editionCard(const char* name, const char* glyph, Color color, const char* line1, const char* line2) {
  return {name, {285, 420}, [=](Canvas& c) {
            c.panel(c.bounds(), 14, slateRaised(), slateDeep());
            c.panel(Rect(0, 0, 285, 210), 14, color, withAlpha(color, 0.55));
            c.icon(glyph, {142.5, 105}, 120, inkBright());
            c.label("CorvanePro", Rect(0, 226, 285, 34), 24, inkBright());
            c.label(line1, Rect(12, 270, 261, 26), 16, inkBright(), false);
            c.label(line2, Rect(12, 298, 261, 26), 14, inkMuted(), false);
            c.panel(Rect(30, 360, 225, 39), kCornerRadius, slateDeep(), slateDeep());
            c.outline(Rect(30, 360, 225, 39), kCornerRadius, accent(), 2 * kLineWeight);
          }};
}

}  // namespace

std::vector<ArtPiece> searchPieces() {
  return {
      editionCard("JDVersion_image1.png", "battery_charging_full", accentSoft(), "更多省电开关", "一键切换，续航更久"),
      editionCard("JDVersion_image2.png", "bolt", fullCycleBlue(), "后台精准提醒", "充满即知，不再过充"),
      editionCard("JDVersion_image3.png", "cleaning_services", amber(), "深度清理", "释放更多空间"),
  };
}

}  // namespace art
