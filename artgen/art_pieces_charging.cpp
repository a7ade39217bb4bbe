// Pictures of the charging tab: the round window over the water, the three stage rings with their
// halo, fill, masks and shadow, the pipes between them, and the battery of the charging-power view
// (full, empty and its lightning), the score's flowers, and the backgrounds and icons the score
// is shared with.

#include <cmath>
#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// The charging panels' own background and the water's green.
Color chargingPanel() { return Color::fromRGB255(47, 50, 57); }
Color waterGreen() { return Color::fromRGB255(123, 193, 60); }

// Fills everything but the circle with the colour.
void fillAroundCircle(Canvas& c, const Rect& circle, const Color& color) {
  auto& context = c.context();
  context.beginPath();
  context.addRect(c.bounds());
  context.addEllipse(circle);
  context.setFillColor(color);
  context.fillPath(platform::FillRule::EvenOdd);
}

void glowRing(Canvas& c, double inner, double outer, const Color& color) {
  const Point center{c.size().width / 2, c.size().height / 2};
  c.context().drawRadialGradient(platform::Gradient::evenlySpaced({withAlpha(color, 0.5), withAlpha(color, 0)}), center,
                                 inner, center, outer);
}

// A stage ring's mask (52 points): the panel around it, a window for the sweeping fill, and the
// stage's number on a disc in the middle, lit in the accent or unlit.
void stageMask(Canvas& c, int stage, bool lit) {
  fillAroundCircle(c, Rect(1, 1, 50, 50), chargingPanel());
  c.outline(Rect(1, 1, 50, 50), 25, withAlpha(hairline(), 0.8));
  c.context().setFillColor(slateDeep());
  c.context().fillEllipse(Rect(9, 9, 34, 34));
  c.label(std::to_string(stage), Rect(9, 9, 34, 34), 18, lit ? accent() : inkFaint());
}

// The battery of the charging-power view, 100 × 126 points: body and terminal.
void batteryShape(Canvas& c, const Color& fillTop, const Color& fillBottom, const Color& line) {
  c.panel(Rect(36, 2, 28, 9), 3, line, line);
  c.panel(Rect(8, 10, 84, 114), 12, fillTop, fillBottom);
  c.outline(Rect(8, 10, 84, 114), 12, line, 2 * kLineWeight);
}

void lightning(Canvas& c, const Color& color) { c.icon("bolt", {50, 68}, 64, color); }

void addWaterAndRings(std::vector<ArtPiece>& pieces) {
  // Over the 180-point water at (70, 5) of the 320-point panel. The water's surface stands 15
  // points below the view's top at a full battery, so the window is a circle 15 points inside the
  // water's square and a rim covers the band the water never fills: a full battery is full to the
  // rim, an empty one keeps a sliver of water at the bottom.
  pieces.push_back({"charge_water_mask.png", {320, 190}, [](Canvas& c) {
                      fillAroundCircle(c, Rect(85, 20, 150, 150), chargingPanel());
                      c.context().setFillColor(withAlpha(slateDeep(), 0.55));
                      c.context().beginPath();
                      c.context().addEllipse(Rect(70, 5, 180, 180));
                      c.context().addEllipse(Rect(85, 20, 150, 150));
                      c.context().fillPath(platform::FillRule::EvenOdd);
                      c.outline(Rect(69, 4, 182, 182), 91, withAlpha(hairline(), 0.9), 2 * kLineWeight);
                      c.outline(Rect(84, 19, 152, 152), 76, withAlpha(hairline(), 0.9), 2 * kLineWeight);
                    }});
  // Drawn at half their size, as the rings are: 104 points for a 52-point ring. The halo is the
  // unlit track under the ring's fill, with a faint rim of the accent; the second is the brighter
  // halo of a running stage.
  pieces.push_back({"stageprogresshalo.png", {104, 104}, [](Canvas& c) {
                      c.context().setFillColor(slateDeep());
                      c.context().fillEllipse(Rect(2, 2, 100, 100));
                      glowRing(c, 44, 52, withAlpha(accent(), 0.35));
                    }});
  pieces.push_back({"stageprogresshalo2.png", {104, 104}, [](Canvas& c) { glowRing(c, 36, 52, accent()); }});
  pieces.push_back({"stage_progress_control_bk2.png", {104, 104}, [](Canvas& c) {
                      c.context().drawRadialGradient(platform::Gradient::evenlySpaced({accent(), waterGreen()}), {52, 52},
                                                     0, {52, 52}, 52);
                    }});
  pieces.push_back({"stage_progress_control_bk.png", {104, 104}, [](Canvas& c) {
                      c.context().setFillColor(slateDeep());
                      c.context().fillEllipse(Rect(2, 2, 100, 100));
                    }});
  pieces.push_back({"stage_progress_control_bk5.png", {104, 104}, [](Canvas& c) {
                      fillAroundCircle(c, Rect(2, 2, 100, 100), withAlpha(chargingPanel(), 0));
                      c.outline(Rect(2, 2, 100, 100), 50, hairline(), 2 * kLineWeight);
                    }});
  pieces.push_back({"stage_progress_control_bk_middle.png", {104, 104}, [](Canvas& c) {
                      c.context().setFillColor(slate());
                      c.context().fillEllipse(Rect(18, 18, 68, 68));
                      c.outline(Rect(18, 18, 68, 68), 34, withAlpha(hairline(), 0.7));
                    }});
  for (int stage = 1; stage <= 3; ++stage) {
    const std::string base = "charge_step" + std::to_string(stage) + "_mask";
    pieces.push_back({base + ".png", {52, 52}, [stage](Canvas& c) { stageMask(c, stage, true); }});
    if (stage > 1) pieces.push_back({base + "-.png", {52, 52}, [stage](Canvas& c) { stageMask(c, stage, false); }});
  }
  pieces.push_back({"charge_progress_control_shadow.png", {52, 52}, [](Canvas& c) {
                      c.outline(Rect(1, 1, 50, 50), 25, withAlpha(Color::blackColor(), 0.35), 2 * kLineWeight);
                    }});
  // Laid over the pipe between two rings: light along its top, shade along its bottom.
  pieces.push_back({"charge_pipe_shadow.png", {52, 9}, [](Canvas& c) {
                      c.panel(Rect(0, 0, 52, 4.5), 0, withAlpha(Color::whiteColor(), 0.18), withAlpha(Color::whiteColor(), 0));
                      c.panel(Rect(0, 4.5, 52, 4.5), 0, withAlpha(Color::blackColor(), 0), withAlpha(Color::blackColor(), 0.35));
                    }});
}

void addChargingPower(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"charge_power.png", {100, 126}, [](Canvas& c) {
                      batteryShape(c, accent(), waterGreen(), inkMuted());
                    }});
  // The empty battery, shown over the part that is not charged yet.
  pieces.push_back({"charge_power_bk.png", {100, 126}, [](Canvas& c) {
                      batteryShape(c, slateDeep(), slateDeep(), inkMuted());
                    }});
  pieces.push_back({"new_charging_lightning.png", {100, 126}, [](Canvas& c) { lightning(c, Color::whiteColor()); }});
  pieces.push_back({"dark_new_charging_lightning", {100, 126}, [](Canvas& c) { lightning(c, inkFaint()); }});
}

// The score's flower: eight round petals about a disc in the score's colour. The white score and
// its unit sit on the heart, so the heart is the colour deepened into the night slate (white on it
// reads at better than 4.5:1 for each of the three colours), ringed in the colour itself.
void scoreFlower(Canvas& c, const Color& color) {
  const double side = c.size().width;
  const Point center{side / 2, side / 2};
  const double petal = side * 0.2;
  const double reach = side / 2 - petal - 1;
  auto& context = c.context();
  // Opaque petals, the colour a little sunk into the slate, so that where they meet stays even.
  const Color sunk = slate();
  context.setFillColor(Color::fromRGB(color.red * 0.62 + sunk.red * 0.38, color.green * 0.62 + sunk.green * 0.38,
                                      color.blue * 0.62 + sunk.blue * 0.38));
  for (int i = 0; i < 8; ++i) {
    const double angle = i * 3.14159265358979 / 4;
    const Point at{center.x + reach * std::cos(angle), center.y + reach * std::sin(angle)};
    context.fillEllipse(Rect(at.x - petal, at.y - petal, 2 * petal, 2 * petal));
  }
  const double heart = side * 0.36;
  const Color deep = slateDeep();
  context.setFillColor(color);
  context.fillEllipse(Rect(center.x - heart, center.y - heart, 2 * heart, 2 * heart));
  const double inner = heart - side * 0.035;
  context.setFillColor(Color::fromRGB(color.red * 0.45 + deep.red * 0.55, color.green * 0.45 + deep.green * 0.55,
                                      color.blue * 0.45 + deep.blue * 0.55));
  context.fillEllipse(Rect(center.x - inner, center.y - inner, 2 * inner, 2 * inner));
}

void addScoreFlowers(std::vector<ArtPiece>& pieces) {
  const struct {
    const char* kind;
    Color color;
  } flowers[] = {{"orange", Color::fromRGB255(251, 170, 81)},
                 {"blue", Color::fromRGB255(63, 176, 223)},
                 {"green", Color::fromRGB255(150, 209, 66)}};
  for (const auto& flower : flowers) {
    const Color color = flower.color;
    pieces.push_back({std::string("charge_flower_") + flower.kind + ".png", {80, 80},
                      [color](Canvas& c) { scoreFlower(c, color); }});
    pieces.push_back({std::string("share_flower_") + flower.kind + ".png", {130, 130},
                      [color](Canvas& c) { scoreFlower(c, color); }});
  }
}


// A share background (320 × 400 points): the score card lies over its top 130 points; below it a
// glow in the result's colour around the result's sign, on the slate.
void shareBackground(Canvas& c, const Color& color, const char* glyph) {
  c.panel(c.bounds(), 0, slate(), slateDeep());
  const Point center{160, 265};
  c.context().drawRadialGradient(platform::Gradient::evenlySpaced({withAlpha(color, 0.45), withAlpha(color, 0)}),
                                 center, 10, center, 120);
  c.badge(center, 52, slateRaised(), withAlpha(color, 0.9));
  c.icon(glyph, center, 64, color);
  c.hairline(380.5, 40, 280, withAlpha(hairline(), 0.6));
  c.icon("battery_charging_full", {160, 391}, 14, inkFaint());
}

void addShareBackgrounds(std::vector<ArtPiece>& pieces) {
  const Color orange = Color::fromRGB255(251, 170, 81);
  const Color blue = Color::fromRGB255(63, 176, 223);
  const Color green = Color::fromRGB255(150, 209, 66);
  // By the habit result: 0 to 4 not charged for days, 5 no record, 6 overcharged, 7 a full cycle
  // due, 8 many full cycles, 9 the best score.
  const struct {
    Color color;
    const char* glyph;
  } results[] = {{orange, "battery_alert"}, {orange, "battery_alert"},   {orange, "battery_alert"},
                 {orange, "battery_alert"}, {orange, "battery_alert"},   {inkMuted(), "battery_unknown"},
                 {overchargeRed(), "power"}, {blue, "autorenew"},         {blue, "battery_full"},
                 {green, "star"}};
  for (int result = 0; result < 10; ++result) {
    const Color color = results[result].color;
    const std::string glyph = results[result].glyph;
    pieces.push_back({std::to_string(result) + ".jpg", {320, 400},
                      [color, glyph](Canvas& c) { shareBackground(c, color, glyph.c_str()); }});
  }
  pieces.push_back({"_AppSelfDefaultImage", {320, 400},
                    [](Canvas& c) { shareBackground(c, accent(), "battery_charging_full"); }});
  // The WeChat share icons by score: the score's flower with a check of that many petals lit.
  for (int score = 0; score <= 5; ++score) {
    const Color color = score <= 2 ? orange : (score <= 4 ? blue : green);
    pieces.push_back({"weixin_0" + std::to_string(score) + ".png", {60, 60}, [color, score](Canvas& c) {
                        scoreFlower(c, color);
                        c.label(std::to_string(score), Rect(0, 0, 60, 60), 26, Color::whiteColor());
                      }});
  }
}

// The picture of the cover the task switcher shows while the application watches the charge in
// the background: the charging battery on a raised disc in a soft halo of the water's green.
void addBackgroundCover(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"task_mask_layer.png", {180, 180}, [](Canvas& c) {
                      const Point center{90, 90};
                      glowRing(c, 60, 90, waterGreen());
                      c.badge(center, 64, slateRaised(), withAlpha(waterGreen(), 0.9));
                      c.icon("battery_charging_full", center, 80, waterGreen());
                    }});
}

}  // namespace

std::vector<ArtPiece> chargingPieces() {
  std::vector<ArtPiece> pieces;
  addWaterAndRings(pieces);
  addChargingPower(pieces);
  addScoreFlowers(pieces);
  addShareBackgrounds(pieces);
  addBackgroundCover(pieces);
  return pieces;
}

}  // namespace art
