// Pictures the fixture server hands out (platform/fixtures/answers): the launch pictures of a
// campaign, one for each interface language, as the launch-picture configuration names them.

#include <string>
#include <utility>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct CampaignText {
  const char* language;
  const char* title;
  const char* subtitle;
};

constexpr CampaignText kCampaignTexts[] = {
    {"en", "Charge smarter tonight", "Night care keeps your battery healthy"},
    {"zh-Hans", "今晚更聪明地充电", "夜间养护让电池更健康"},
    {"zh-Hant", "今晚更聰明地充電", "夜間養護讓電池更健康"},
    {"ja", "今夜はかしこく充電", "夜間ケアでバッテリーを長持ち"},
};

void campaignPicture(Canvas& c, const CampaignText& text) {
  c.panel(c.bounds(), 0, slateHigh(), slateDeep());
  const Point center{c.size().width / 2, c.size().height * 0.38};
  for (int ring = 3; ring >= 1; --ring) {
    const double radius = 40.0 + ring * 28;
    c.context().setFillColor(withAlpha(accent(), 0.05 * ring));
    c.context().fillEllipse(Rect(center.x - radius, center.y - radius, radius * 2, radius * 2));
  }
  c.icon("battery_charging_full", center, 110, accent());
  c.label(text.title, Rect(16, c.size().height * 0.62, c.size().width - 32, 34), 22, inkBright());
  c.label(text.subtitle, Rect(16, c.size().height * 0.62 + 40, c.size().width - 32, 22), 13, inkMuted(), false);
}

}  // namespace

std::vector<ArtPiece> fixturePieces() {
  std::vector<ArtPiece> pieces;
  for (const CampaignText& text : kCampaignTexts) {
    pieces.push_back({std::string("config/launch/campaign-") + text.language + ".png", {320, 568},
                      [&text](Canvas& c) { campaignPicture(c, text); }});
  }
  for (ArtPiece& piece : medalFixturePieces()) pieces.push_back(std::move(piece));
  return pieces;
}

}  // namespace art
