// Pictures of the device tools: memory boost and storage cleaning (their buttons, row marks,
// scanning light and panels), the blacklist warning, the help pages and the segmented bar.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

void toolButton(Canvas& c, const Color& top, const Color& bottom, const Color& line) {
  c.panel(c.bounds(), kCornerRadius, top, bottom);
  c.outline(c.bounds(), kCornerRadius, line);
}

void toolPanel(Canvas& c) {
  c.panel(c.bounds(), kCornerRadius, slateRaised(), slate());
  c.outline(c.bounds(), kCornerRadius, hairline());
}

// A soft round glow of the colour, strongest in the middle.
void glow(Canvas& c, const Color& color) {
  const Point center{c.size().width / 2, c.size().height / 2};
  const double radius = std::min(c.size().width, c.size().height) / 2;
  c.context().drawRadialGradient(platform::Gradient::evenlySpaced({withAlpha(color, 0.55), withAlpha(color, 0)}), center,
                                 0, center, radius);
}

// A picture to share: the tool's icon on a tile.
void shareTile(Canvas& c, const char* glyph) {
  c.panel(c.bounds(), 18, slateHigh(), slateDeep());
  c.icon(glyph, {c.size().width / 2, c.size().height / 2}, c.size().width * 0.6, accent());
}

void addCleaningButtons(std::vector<ArtPiece>& pieces) {
  // Deep enough that the white captions on them read at better than 4.5:1.
  const Color green = Color::fromRGB255(70, 128, 16);
  const Color deepGreen = Color::fromRGB255(56, 106, 10);
  // The wide buttons of the storage, boost and pop-up pages (272.5 x 45) show their picture whole,
  // so it is drawn at their size: stretched from a smaller one, its rounded ends would flatten.
  pieces.push_back({"cl_btn_clear.png", {272.5, 45}, [green, deepGreen](Canvas& c) { toolButton(c, green, deepGreen, deepGreen); }});
  pieces.push_back({"cl_btn_clear_little.png", {129, 42},
                    [green, deepGreen](Canvas& c) { toolButton(c, green, deepGreen, deepGreen); }});
  pieces.push_back({"cl_btn_bg_gray.png", {272.5, 45}, [](Canvas& c) { toolButton(c, slateHigh(), slateRaised(), hairline()); }});
  pieces.push_back({"cl_btn_bg_gray_back.png", {129, 42},
                    [](Canvas& c) { toolButton(c, slateHigh(), slateRaised(), hairline()); }});
  pieces.push_back({"clear_waiting.png", {20, 20}, [](Canvas& c) { c.icon("schedule", {10, 10}, 20, inkFaint()); }});
  pieces.push_back({"share.png", {16, 16}, [](Canvas& c) { c.icon("share", {8, 8}, 16, accent()); }});
  pieces.push_back({"share_memory_clear.png", {100, 100}, [](Canvas& c) { shareTile(c, "memory"); }});
  pieces.push_back({"share_storage_clean.png", {100, 100}, [](Canvas& c) { shareTile(c, "cleaning_services"); }});
  pieces.push_back({"warning_blackList.png", {25, 25}, [](Canvas& c) { c.icon("warning", {12.5, 12.5}, 24, amber()); }});
}

void addCleaningPanels(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"shareBgView.png", {273, 87}, toolPanel});
  pieces.push_back({"suggestion.png", {273, 56}, toolPanel});
  pieces.push_back({"blacklistBackground.png", {280, 160}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, Color::fromRGB255(74, 62, 50), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, withAlpha(amber(), 0.6));
                    }});
  // The power-mode help's panel, drawn as wide as the help shows it: the help stretches it only in
  // height, through the one row under its top 10 points.
  pieces.push_back({"web_bg.png", {308, 21}, toolPanel});
  // The system's storage-full alert as the storage clean's explanation shows it: a message area
  // and two buttons, whose texts the explanation lays over the picture.
  pieces.push_back({"tipspic.png", {245, 123}, [](Canvas& c) {
                      c.panel(c.bounds(), 10, slateHigh(), slateRaised());
                      c.outline(c.bounds(), 10, hairline());
                      c.hairline(83.5, 0, 245, hairline());
                      c.context().setFillColor(hairline());
                      c.context().fillRect(Rect(122, 84, 1, 39));
                    }});
  pieces.push_back({"shadowTableView.png", {320, 20}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(slate(), 0), slate());
                    }});
  pieces.push_back({"clear_whiteLine.png", {240, 2}, [](Canvas& c) {
                      c.panel(Rect(0, 0.5, 240, 1), 0, withAlpha(inkBright(), 0.6), withAlpha(inkBright(), 0.6));
                    }});
  pieces.push_back({"btnlight.png", {78, 1}, [](Canvas& c) { c.hairline(0.25, 0, 78, withAlpha(Color::whiteColor(), 0.7)); }});
  pieces.push_back({"scanlight.png", {139, 123}, [](Canvas& c) { glow(c, accent()); }});
  pieces.push_back({"bg_color_02.png", {150, 150}, [](Canvas& c) { glow(c, accent()); }});
  pieces.push_back({"scanbg.png", {8, 118}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slate());
                      c.hairline(0, 0, 8, hairline());
                      c.hairline(117.5, 0, 8, hairline());
                    }});
  pieces.push_back({"electricitybar_bg.png", {200, 20}, [](Canvas& c) {
                      c.panel(c.bounds(), 10, slateDeep(), slateDeep());
                      c.outline(c.bounds(), 10, hairline());
                    }});
}

void addSegmentPieces(std::vector<ArtPiece>& pieces) {
  // The selected title is the design's green (117, 191, 2), which reads at 4.5:1 only on a ground
  // no lighter than (58, 62, 72); the segments not selected lie a step darker still.
  pieces.push_back({"segment_unSelect.png", {107, 36}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slate(), slateDeep());
                      c.hairline(35.5, 0, 107, hairline());
                    }});
  pieces.push_back({"segment_select.png", {107, 36}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(58, 62, 72), slate());
                      c.context().setFillColor(accent());
                      c.context().fillRect(Rect(0, 34, 107, 2));
                    }});
}

void addDeviceGaugePieces(std::vector<ArtPiece>& pieces) {
  // Shown through the ring gauge's progress sector, which is drawn 10 points larger than the ring's
  // own picture: the band sits where, so enlarged, it covers the picture's band.
  pieces.push_back({"device_info_progress_bk.png", {102, 102}, [](Canvas& c) {
                      c.outline(Rect(9, 9, 84, 84), 42, accent(), 8);
                    }});
  // Laid over the ring: a dark hub under the figure, the band left open.
  pieces.push_back({"device_info_progress_mask.png", {102, 102}, [](Canvas& c) {
                      c.panel(Rect(14, 14, 74, 74), 37, slateRaised(), slateDeep());
                      c.outline(Rect(14, 14, 74, 74), 37, withAlpha(hairline(), 0.8));
                    }});
  pieces.push_back({"device_info_hdisk_mask.png", {250, 16}, [](Canvas& c) {
                      c.outline(Rect(0.5, 0.5, 249, 15), 7.5, hairline(), kLineWeight);
                    }});
}

// A handbook card's picture: the tip's icon over a calm tile with a second, smaller sign.
void handbookPicture(Canvas& c, const char* glyph, const char* sign, const Color& tint) {
  c.panel(Rect(20, 10, 200, 120), 14, slateRaised(), slateDeep());
  c.outline(Rect(20, 10, 200, 120), 14, hairline());
  c.icon(glyph, {95, 70}, 72, tint);
  c.badge({168, 96}, 20, slateHigh(), withAlpha(tint, 0.7));
  c.icon(sign, {168, 96}, 24, inkBright());
}

void addMemoryRingPieces(std::vector<ArtPiece>& pieces) {
  // The memory boost ring: a dark track, the colour shown through the progress sector, and a soft
  // shade over the ring's inner edge.
  pieces.push_back({"newClearSquare_blackBg.png", {150, 150}, [](Canvas& c) {
                      c.outline(Rect(8, 8, 134, 134), 67, slateDeep(), 15);
                      c.outline(Rect(0.5, 0.5, 149, 149), 74.5, hairline());
                    }});
  pieces.push_back({"newClearSquare_color.png", {150, 150}, [](Canvas& c) {
                      c.context().drawLinearGradient(
                          platform::Gradient::evenlySpaced({Color::fromRGB255(123, 193, 60), accent(), amber()}), {0, 150}, {150, 0});
                    }});
  pieces.push_back({"introduct_clear_shadow.png", {150, 150}, [](Canvas& c) {
                      c.outline(Rect(15.5, 15.5, 119, 119), 59.5, withAlpha(Color::blackColor(), 0.35), 2);
                    }});
}

void addStorageResultPieces(std::vector<ArtPiece>& pieces) {
  // The storage clean result's checkmark: a soft glow behind a large check.
  pieces.push_back({"storageCleanTick.png", {142, 101}, [](Canvas& c) {
                      const Point center{71, 50.5};
                      c.context().drawRadialGradient(
                          platform::Gradient::evenlySpaced({withAlpha(accent(), 0.35), withAlpha(accent(), 0)}), center, 0, center, 50);
                      c.icon("check_circle", center, 82, accent());
                    }});
}

void addHandbookPieces(std::vector<ArtPiece>& pieces) {
  const struct {
    const char* name;
    const char* glyph;
    const char* sign;
    Color tint;
  } cards[] = {
      {"handbook_charge_range.png", "battery_charging_full", "tune", accent()},
      {"handbook_charge_adapter.png", "power", "verified", accent()},
      {"handbook_charge_heat.png", "thermostat", "warning", amber()},
      {"handbook_charge_cycle.png", "autorenew", "event", fullCycleBlue()},
      {"handbook_charge_unplug.png", "power_off", "check", accent()},
      {"handbook_save_brightness.png", "brightness_low", "arrow_downward", amber()},
      {"handbook_save_memory.png", "memory", "bolt", fullCycleBlue()},
      {"handbook_save_storage.png", "cleaning_services", "sd_card", fullCycleBlue()},
      {"handbook_save_radios.png", "wifi_off", "bluetooth_disabled", accent()},
      {"handbook_save_location.png", "location_off", "schedule", accent()},
  };
  for (const auto& card : cards) {
    const auto glyph = card.glyph;
    const auto sign = card.sign;
    const Color tint = card.tint;
    pieces.push_back({card.name, {240, 140}, [glyph, sign, tint](Canvas& c) { handbookPicture(c, glyph, sign, tint); }});
  }
}

}  // namespace

std::vector<ArtPiece> toolPieces() {
  std::vector<ArtPiece> pieces;
  addCleaningButtons(pieces);
  addCleaningPanels(pieces);
  addSegmentPieces(pieces);
  addDeviceGaugePieces(pieces);
  addHandbookPieces(pieces);
  addMemoryRingPieces(pieces);
  addStorageResultPieces(pieces);
  return pieces;
}

}  // namespace art
