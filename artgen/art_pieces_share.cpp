// Pictures of the share kit: the target icons of the choosers (57 points) and of the account rows
// (30 points), generic glyphs on discs, never a service's own logo; the panels' cancel plate, the
// weather screen's share backdrop and the composer's default picture.

#include <string>
#include <utility>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct ShareTargetLook {
  const char* stem;
  const char* glyph;
  Color disc;
};

const ShareTargetLook kShareTargetLooks[] = {
    {"sinaweibo", "public", Color::fromRGB255(200, 70, 62)},   {"weixin", "chat", Color::fromRGB255(90, 160, 60)},
    {"qqspace", "star", Color::fromRGB255(236, 170, 40)},      {"tencentweibo", "language", Color::fromRGB255(60, 130, 200)},
    {"shortmessage", "sms", Color::fromRGB255(96, 180, 110)},  {"wechatfriend", "groups", Color::fromRGB255(70, 150, 90)},
    {"facebook", "thumb_up", Color::fromRGB255(66, 96, 160)},  {"twitter", "campaign", Color::fromRGB255(70, 160, 220)},
};

void shareDisc(Canvas& c, const Color& disc, const std::string& glyph, double side) {
  const double inset = side * 0.05;
  c.context().setFillColor(disc);
  c.context().fillEllipse(Rect(inset, inset, side - 2 * inset, side - 2 * inset));
  c.icon(glyph, {side / 2, side / 2}, side * 0.55, Color::whiteColor());
}

void addShareTargetIcons(std::vector<ArtPiece>& pieces) {
  for (const ShareTargetLook& look : kShareTargetLooks) {
    const std::string glyph = look.glyph;
    const Color disc = look.disc;
    pieces.push_back({std::string("share_target_") + look.stem + ".png", {57, 57},
                      [glyph, disc](Canvas& c) { shareDisc(c, disc, glyph, 57); }});
    pieces.push_back({std::string("share_setting_") + look.stem + ".png", {30, 30},
                      [glyph, disc](Canvas& c) { shareDisc(c, disc, glyph, 30); }});
  }
}

}  // namespace

std::vector<ArtPiece> sharePieces() {
  std::vector<ArtPiece> pieces;
  addShareTargetIcons(pieces);
  pieces.push_back({"detail_wx_cancel_img.png", {286, 47}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  pieces.push_back({"weatherShareBack.png", {320, 276}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(slateDeep(), 0.82), withAlpha(slateDeep(), 0.94));
                    }});
  // The picture a share carries when it names none: the battery on a calm slate card.
  pieces.push_back({"sharebattery.jpg", {240, 240}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateRaised(), slateDeep());
                      c.context().drawRadialGradient(
                          platform::Gradient::evenlySpaced({withAlpha(accent(), 0.35), withAlpha(accent(), 0)}),
                          {120, 110}, 0, {120, 110}, 110);
                      c.icon("battery_charging_full", {120, 106}, 120, accent());
                      c.label("Vantrel Corvane", Rect(0, 190, 240, 30), 18, inkBright());
                    }});
  return pieces;
}

}  // namespace art
