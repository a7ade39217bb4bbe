// Pictures of the message center: the previews of the jailbroken-device edition that a message
// opens (three for the free edition, one for its cleaning, one for the rest), the previews of the
// recommended apps, and the in-app browser's back and forward arrows. A preview is a 286 x 420
// card: a large emblem over a sketch of what the edition offers, the bottom fifth left calm for the
// card's button. No words, so that the pictures serve every language.

#include <string>
#include <vector>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

struct PreviewLook {
  const char* name;
  const char* glyph;
  Color tint;
  std::vector<double> bars;  // the sketch: rows filled by these fractions
};

Color darker(Color color) {
  color.red *= 0.7;
  color.green *= 0.7;
  color.blue *= 0.7;
  return color;
}

void messagePreviewCard(Canvas& c, const PreviewLook& look) {
  c.panel(c.bounds(), 0, slateHigh(), slateDeep());
  c.context().setFillColor(withAlpha(look.tint, 0.10));
  c.context().fillEllipse(Rect(33, 28, 220, 220));
  c.context().setFillColor(withAlpha(look.tint, 0.18));
  c.context().fillEllipse(Rect(73, 68, 140, 140));
  c.icon(look.glyph, {143, 138}, 96, look.tint);
  const Rect sketch(28, 262, 230, 18.0 * static_cast<double>(look.bars.size()) + 18);
  c.panel(sketch, kCornerRadius, slateRaised(), slate());
  for (std::size_t row = 0; row < look.bars.size(); ++row) {
    const Rect bar(sketch.origin.x + 14, sketch.origin.y + 12 + 18.0 * static_cast<double>(row), sketch.size.width - 28, 7);
    c.panel(bar, 3.5, slateDeep(), slateDeep());
    c.panel(Rect(bar.origin.x, bar.origin.y, bar.size.width * look.bars[row], bar.size.height), 3.5, look.tint,
            darker(look.tint));
  }
}

const std::vector<PreviewLook>& previewLooks() {
  static const std::vector<PreviewLook> looks = {
      {"recommendApp_preview1.png", "nights_stay", fullCycleBlue(), {0.6, 0.9}},
      {"recommendApp_preview2.png", "schedule", amber(), {0.85, 0.5}},
      {"recommendApp_preview4.png", "download", accent(), {0.7, 0.7}},
  };
  return looks;
}

}  // namespace

std::vector<ArtPiece> messagePieces() {
  std::vector<ArtPiece> pieces;
  for (const PreviewLook& look : previewLooks()) {
    pieces.push_back({look.name, {286, 420}, [&look](Canvas& c) { messagePreviewCard(c, look); }});
  }
  pieces.push_back({"VorboWebViewController.bundle/iPhone/back", {18, 18},
                    [](Canvas& c) { c.chevron({9, 9}, 12, -1, inkBright(), 2); }});
  pieces.push_back({"VorboWebViewController.bundle/iPhone/forward", {18, 18},
                    [](Canvas& c) { c.chevron({9, 9}, 12, 1, inkBright(), 2); }});
  return pieces;
}

}  // namespace art
