// The common widget kit: switches, check marks, the segmented selectors, loading and failure
// views, the date-picker sheet, page dots, note strips and the small helper buttons.

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

void plainButton(Canvas& canvas, const Color& top, const Color& bottom, const Color& line) {
  canvas.panel(canvas.bounds(), kCornerRadius, top, bottom);
  canvas.outline(canvas.bounds(), kCornerRadius, line);
}

void centredIcon(Canvas& canvas, const char* glyph, double side, const Color& color) {
  canvas.icon(glyph, {canvas.size().width / 2, canvas.size().height / 2}, side, color);
}

// One half of the two-part title selector: rounded on its outer side only.
void selectorHalf(Canvas& canvas, bool left, bool selected) {
  auto& context = canvas.context();
  context.saveState();
  const Size size = canvas.size();
  // Clip to the half of a rounded panel twice as wide, so that the inner edge stays square.
  context.clipToRect(canvas.bounds());
  Rect wide = left ? Rect(0, 0, size.width + kCornerRadius * 2, size.height)
                   : Rect(-kCornerRadius * 2, 0, size.width + kCornerRadius * 2, size.height);
  canvas.panel(wide, kCornerRadius, selected ? slateHigh() : slateDeep(), selected ? slateRaised() : slateDeep());
  if (selected) {
    context.setFillColor(accent());
    context.fillRect(Rect(kCornerRadius, size.height - 2, size.width - 2 * kCornerRadius, 2));
  }
  context.restoreState();
}

// Shadowed edges of the market's lists: a soft fall-off from a hairline.
void edgeShade(Canvas& canvas, bool lineAtTop) {
  const double h = canvas.size().height;
  const Color dark = withAlpha(slateDeep(), 0.85);
  const Color none = withAlpha(slateDeep(), 0);
  canvas.panel(canvas.bounds(), 0, lineAtTop ? dark : none, lineAtTop ? none : dark);
  canvas.hairline(lineAtTop ? 0 : h - kLineWeight / 2, 0, canvas.size().width, hairline());
}

void addSelectorPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"detail_info_title_bg.png", {178, 34}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateDeep(), slateDeep());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  const struct {
    const char* name;
    bool left;
    bool selected;
  } halves[] = {{"detail_info_title_bg_left_selected.png", true, true},
                {"detail_info_title_bg_left_unselected.png", true, false},
                {"detail_info_title_bg_right_selected.png", false, true},
                {"detail_info_title_bg_right_unselected.png", false, false}};
  for (const auto& half : halves) {
    const bool left = half.left;
    const bool selected = half.selected;
    pieces.push_back({half.name, {88, 32}, [left, selected](Canvas& c) { selectorHalf(c, left, selected); }});
  }
  // Stretched track and thumb of the segmented selectors (caps 14 and 12, one point stretches).
  pieces.push_back({"kAppMarketSelectorBackground.png", {29, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateDeep(), slate());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  // The selector's thumb carries its title in dark navy, so it is light.
  pieces.push_back({"kAppMarketSelectorItem.png", {25, 28}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, accent(), accentSoft());
                      c.outline(c.bounds(), kCornerRadius, accentSoft());
                    }});
  pieces.push_back({"state_switcher_bg.png", {31, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateDeep(), slate());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  pieces.push_back({"state_switcher_mask.png", {27, 29}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, accentSoft());
                    }});
  const struct {
    const char* name;
    const char* glyph;
    bool lit;
  } switcherIcons[] = {{"state_switcher_1_1.png", "power_settings_new", true},
                       {"state_switcher_1_2.png", "power_settings_new", false},
                       {"state_switcher_2_1.png", "timer", true},
                       {"state_switcher_2_2.png", "timer", false}};
  for (const auto& icon : switcherIcons) {
    const std::string glyph = icon.glyph;
    const Color color = icon.lit ? accent() : inkFaint();
    pieces.push_back({icon.name, {22, 22}, [glyph, color](Canvas& c) { c.icon(glyph, {11, 11}, 20, color); }});
  }
}

void addSwitchPieces(std::vector<ArtPiece>& pieces) {
  // The track slides under the mask with the knob: ON on the left in the accent, OFF on the right.
  // The two colours meet at x 60, under the knob's middle in both places (57.5 off, 62.5 on), so
  // that neither colour shows round the knob of the other state.
  pieces.push_back({"kSwitchBackground.png", {120, 33}, [](Canvas& c) {
                      c.panel(Rect(0, 0, 60, 33), 0, accentSoft(), withAlpha(accentSoft(), 0.9));
                      c.panel(Rect(60, 0, 60, 33), 0, slateHigh(), slateRaised());
                    }});
  // The switch clips this 35-point picture to its 33 points, so the window through which the track
  // shows lies within the top 33: as tall as the knob (y 4 to 30 of the switch) with ends as round
  // as the knob, which fills either end exactly.
  pieces.push_back({"kSwitchMask.png", {76, 35}, [](Canvas& c) {
                      auto& context = c.context();
                      context.setFillColor(slate());
                      context.fillRect(c.bounds());
                      context.beginPath();
                      context.addRoundedRect(Rect(0.5, 4, 75, 26), 13);
                      context.setBlendMode(platform::BlendMode::Clear);
                      context.fillPath();
                      context.setBlendMode(platform::BlendMode::Normal);
                      c.outline(Rect(0, 3, 76, 28), 14, hairline());
                    }});
  // The knob's disc (26 points) sits at y 4 to 30 of the switch, its centre 13.5 points in from
  // either end of the track.
  pieces.push_back({"kSwitchButton.png", {27, 28}, [](Canvas& c) {
                      c.context().setShadow({0, 0.5}, 1, withAlpha(slateDeep(), 0.6));
                      c.context().setFillColor(inkBright());
                      c.context().fillEllipse(Rect(0.5, 1, 26, 26));
                      c.context().clearShadow();
                    }});
  pieces.push_back({"checkbox_no.png", {22, 22}, [](Canvas& c) {
                      c.icon("radio_button_unchecked", {11, 11}, 22, inkFaint());
                    }});
  pieces.push_back({"checkbox_yes.png", {22, 22}, [](Canvas& c) { c.icon("check_circle", {11, 11}, 22, accent()); }});
  pieces.push_back({"accessory.png", {10, 15}, [](Canvas& c) {
                      c.chevron({5, 7.5}, 11, 1, inkMuted(), 2 * kLineWeight);
                    }});
}

void addLoadingPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"batteryloadingke.png", {29, 38}, [](Canvas& c) {
                      c.context().setFillColor(inkMuted());
                      c.context().fillRect(Rect(10.5, 1, 8, 3));
                      c.outline(Rect(2, 4, 25, 33), 4, inkMuted(), 2 * kLineWeight);
                    }});
  pieces.push_back({"batteryloadingnei.png", {19, 19}, [](Canvas& c) { c.icon("autorenew", {9.5, 9.5}, 19, accent()); }});
  pieces.push_back({"kAppMarketLoadingArrow@2x.png", {12, 21}, [](Canvas& c) {
                      auto& context = c.context();
                      context.setStrokeColor(inkBright());
                      context.setLineWidth(2 * kLineWeight);
                      context.setLineCap(platform::LineCap::Round);
                      context.strokeLine({6, 2}, {6, 18});
                      context.beginPath();
                      context.moveTo({1.5, 13.5});
                      context.lineTo({6, 18.5});
                      context.lineTo({10.5, 13.5});
                      context.setLineJoin(platform::LineJoin::Round);
                      context.strokePath();
                    }});
  pieces.push_back({"market.png", {30, 24}, [](Canvas& c) { c.icon("arrow_downward", {15, 12}, 24, inkMuted()); }});
  pieces.push_back({"wifi.png", {129, 96}, [](Canvas& c) { c.icon("wifi_off", {64.5, 48}, 88, inkFaint()); }});
}

void addSheetPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"actionsheet_bg.png", {320, 320}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateRaised(), slateDeep());
                      c.hairline(0, 0, 320, hairline());
                    }});
  pieces.push_back({"actionsheet_bgwhite.png", {320, 320}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, paper(), paperShade());
                      c.hairline(0, 0, 320, inkMuted());
                    }});
  pieces.push_back({"confirmback.png", {280, 43}, [](Canvas& c) { plainButton(c, accent(), accentSoft(), accentSoft()); }});
  pieces.push_back({"confirmback_selected.png", {280, 43},
                    [](Canvas& c) { plainButton(c, accentSoft(), accentSoft(), slateDeep()); }});
  pieces.push_back({"cancelback.png", {280, 43}, [](Canvas& c) { plainButton(c, slateHigh(), slateRaised(), hairline()); }});
  // Both date-sheet buttons wear this plate on the newer systems, one titled in blue and one in
  // white, so it is dark enough for white and light enough for blue.
  pieces.push_back({"confirmback_ios7.png", {280, 43},
                    [](Canvas& c) { plainButton(c, slateDeep(), slateDeep(), hairline()); }});
  pieces.push_back({"confirmback_ios7_selected.png", {280, 43},
                    [](Canvas& c) { plainButton(c, slateRaised(), slateRaised(), hairline()); }});
}

void addSmallPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"pagecontrol_btn.png", {8, 8}, [](Canvas& c) {
                      c.context().setFillColor(inkFaint());
                      c.context().fillEllipse(Rect(1, 1, 6, 6));
                    }});
  pieces.push_back({"pagecontrol_btn_selected.png", {8, 8}, [](Canvas& c) {
                      c.context().setFillColor(accent());
                      c.context().fillEllipse(Rect(0.5, 0.5, 7, 7));
                    }});
  // Tiled behind short notices: a warm strip that dark brown text reads on.
  pieces.push_back({"NoteBackground.png", {8, 25}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, amber(), withAlpha(amber(), 0.92));
                      c.hairline(24.5, 0, 8, withAlpha(slateDeep(), 0.4));
                    }});
  pieces.push_back({"kAppMarketTableViewBorderTop.png", {320, 17}, [](Canvas& c) { edgeShade(c, false); }});
  pieces.push_back({"kAppMarketTableViewBorderBotton.png", {320, 17}, [](Canvas& c) { edgeShade(c, true); }});
  // The hot recommendations' shades over the table's edges: darker at the edge, gone inwards.
  pieces.push_back({"kAppMarketViewBorderBotton.png", {320, 12}, [](Canvas& c) { edgeShade(c, true); }});
  pieces.push_back({"kAppMarketViewBorderTop.png", {320, 12}, [](Canvas& c) { edgeShade(c, false); }});
  pieces.push_back({"kAppMarketTableViewBorderHeader.png", {320, 53}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateRaised(), slate());
                      c.hairline(52.5, 0, 320, hairline());
                    }});
  pieces.push_back({"SearchBarButton", {25, 25}, [](Canvas& c) { centredIcon(c, "search", 22, inkBright()); }});
  pieces.push_back({"SearchBarButton_down", {25, 25}, [](Canvas& c) { centredIcon(c, "search", 22, accent()); }});
  pieces.push_back({"backBtnImg.png", {72, 44}, [](Canvas& c) { c.chevron({24, 22}, 16, -1, inkBright(), 2 * kLineWeight); }});
  pieces.push_back({"backBtnImg_down.png", {72, 44}, [](Canvas& c) { c.chevron({24, 22}, 16, -1, accent(), 2 * kLineWeight); }});
  pieces.push_back({"home_s", {29, 29}, [](Canvas& c) { centredIcon(c, "home", 26, inkBright()); }});
  pieces.push_back({"home_n", {29, 29}, [](Canvas& c) { centredIcon(c, "home", 26, accent()); }});
  // The default skin's icon in the skin lists: the app's own slate and accent as a swatch.
  pieces.push_back({"skin_icon_default@2x.png", {57, 57}, [](Canvas& c) {
                      c.panel(c.bounds(), 2 * kCornerRadius, slateHigh(), slateDeep());
                      c.outline(c.bounds(), 2 * kCornerRadius, hairline());
                      c.icon("palette", {28.5, 28.5}, 34, accent());
                    }});
  pieces.push_back({"skin_icon_loading.png", {57, 57}, [](Canvas& c) {
                      c.panel(c.bounds(), 2 * kCornerRadius, slateRaised(), slateDeep());
                      c.outline(c.bounds(), 2 * kCornerRadius, hairline());
                      c.icon("hourglass_empty", {28.5, 28.5}, 30, inkFaint());
                    }});
}

}  // namespace

std::vector<ArtPiece> widgetPieces() {
  std::vector<ArtPiece> pieces;
  addSelectorPieces(pieces);
  addSwitchPieces(pieces);
  addLoadingPieces(pieces);
  addSheetPieces(pieces);
  addSmallPieces(pieces);
  return pieces;
}

}  // namespace art
