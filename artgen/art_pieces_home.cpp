// Pictures of the home status tab: the tall day scene the tab slides behind its battery block, the
// plate under the battery block, the status tip bar's strip and the numbered weather icons of the
// tip strip.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"
#include "artgen/weather_icon_glyphs.h"

namespace art {

namespace {

// 900 points tall; a 150-point window shows the top at a full battery and the bottom when empty.
// The sky warms from a fresh teal at the top to the slate of the page at the bottom, with soft
// hills at the foot of every window so that each level shows a finished landscape.
void dayScene(Canvas& c) {
  c.panel(c.bounds(), 0, Color::fromRGB255(54, 132, 150), slateDeep());
  for (int window = 0; window < 6; ++window) {
    const double foot = 150.0 * (window + 1);
    c.context().setFillColor(withAlpha(accentSoft(), 0.16));
    c.context().fillEllipse(Rect(-60, foot - 34, 260, 80));
    c.context().setFillColor(withAlpha(slateDeep(), 0.35));
    c.context().fillEllipse(Rect(150, foot - 26, 260, 70));
    c.context().setFillColor(withAlpha(inkBright(), 0.10));
    c.context().fillEllipse(Rect(230, foot - 120, 60, 22));
    c.context().fillEllipse(Rect(255, foot - 128, 40, 20));
  }
}

void addHomeScene(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"state_topview_bg.png", {320, 900}, dayScene});
  // Under the level and the usable time: a faint plate that keeps the white figures legible. It
  // reaches past the bar's 180 by 75 points, below and right, where the usable-time line stands, so
  // that its edge runs round that line and not through it.
  pieces.push_back({"electricitybar_bg3.png", {194, 92}, [](Canvas& c) {
                      c.panel(Rect(6, 2, 182, 88), kCornerRadius * 2, withAlpha(slateDeep(), 0.28),
                              withAlpha(slateDeep(), 0.12));
                    }});
  // The status tip bar: a light strip with a hairline at its foot.
  pieces.push_back({"state_top_label_bg.png", {320, 50}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, paper(), paperShade());
                      c.hairline(49.5, 0, 320, hairline());
                    }});
}

// The weather row's icon for each weather icon number, the same kind of weather the night widget
// shows for it; 0 is the row's icon while no weather is found.
void addWeatherCodeIcons(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"top_tip_weather_code_0.png", {30, 30}, [](Canvas& c) { c.icon("cloud_queue", {15, 15}, 26, inkFaint()); }});
  for (int number : kWeatherIconNumbers) {
    const Color ink = number <= kWeatherIconCount ? inkBright() : inkMuted();
    pieces.push_back({"top_tip_weather_code_" + std::to_string(number) + ".png", {30, 30},
                      [number, ink](Canvas& c) { drawWeatherIcon(c, number, {15, 15}, 26, ink); }});
  }
}

}  // namespace

std::vector<ArtPiece> homePieces() {
  std::vector<ArtPiece> pieces;
  addHomeScene(pieces);
  addWeatherCodeIcons(pieces);
  return pieces;
}

}  // namespace art
