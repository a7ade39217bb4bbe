// Pictures of whole pages and their buttons: the launch pictures, the first-run introduction and
// the charging guide, the device-information rings and legends, the drain ranking, and the search
// field.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// A call to action: a green plate with a lighter top; pressed and unavailable forms beside it.
void actionPlate(Canvas& c, bool pressed, bool disabled = false) {
  // The cap at half the height keeps the corners from exceeding a half circle on a low plate: at a
  // height of 39 the radius can be at most 19.5.
  const double radius = std::min(kCornerRadius * 1.5, c.size().height / 2);
  // The unavailable form is settled first and returns, so pressed has no effect on it.
  if (disabled) {
    c.panel(c.bounds(), radius, slateHigh(), slateRaised());
    c.outline(c.bounds(), radius, hairline());
    return;
  }
  // Deeper than the accent itself, so that the white title on it reads well.
  const Color top = pressed ? Color::fromRGB255(86, 124, 10) : Color::fromRGB255(122, 172, 18);
  // The pressed form uses one colour for top and bottom, so the plate goes flat and loses its
  // lighter top. The outline doubles in strength at the same time.
  const Color bottom = pressed ? Color::fromRGB255(86, 124, 10) : Color::fromRGB255(98, 142, 12);
  c.panel(c.bounds(), radius, top, bottom);
  c.outline(c.bounds(), radius, withAlpha(slateDeep(), pressed ? 0.5 : 0.25));
}

// The launch picture: the night slate with the charging battery in the middle.
void launchPicture(Canvas& c) {
  c.panel(c.bounds(), 0, slate(), slateDeep());
  // Taken from the canvas size so that one function serves both launch heights: the centre is
  // (160, 220) at 480 points and (160, 264) at 568. The 20 points lift the battery a little above
  // the true middle.
  const Point center{c.size().width / 2, c.size().height / 2 - 20};
  c.context().setFillColor(withAlpha(accent(), 0.08));
  // Painted before the icon so that it stays behind it. The disc's radius of 70 also covers the
  // corners of the 96-point icon square, which lie about 68 from the centre.
  c.context().fillEllipse(Rect(center.x - 70, center.y - 70, 140, 140));
  c.icon("battery_charging_full", center, 96, accent());
}

// Appends the pieces without drawing anything: each entry holds a name, a size and a function that
// paints when it is given a canvas.
void addLaunchAndIntroduction(std::vector<ArtPiece>& pieces) {
  // launchPicture takes just the canvas and can be passed directly. The actionPlate entries below
  // need a lambda each, because their flags have to be filled in.
  pieces.push_back({"Default.png", {320, 480}, launchPicture});
  pieces.push_back({"Default-568h@2x.png", {320, 568}, launchPicture});
  // The application's own icon, as shares carry it.
  pieces.push_back({"icon.png", {57, 57}, [](Canvas& c) {
                      c.panel(c.bounds(), 12, slateHigh(), slateDeep());
                      c.icon("battery_charging_full", {28.5, 28.5}, 40, accent());
                    }});
  // Both states use the same canvas, glyph centre and glyph size, so the box stays in place when
  // one picture replaces the other. Keep the two entries in step.
  pieces.push_back({"introduction_accept_button_unchecked.png", {50, 32},
                    [](Canvas& c) { c.icon("check_box_outline_blank", {25, 16}, 24, inkMuted()); }});
  pieces.push_back({"introduction_accept_button_checked.png", {50, 32},
                    [](Canvas& c) { c.icon("check_box", {25, 16}, 24, accent()); }});
  pieces.push_back({"introduct_medal_start.png", {141, 41}, [](Canvas& c) { actionPlate(c, false); }});
  pieces.push_back({"introduct_medal_start_disabled.png", {141, 41}, [](Canvas& c) { actionPlate(c, false, true); }});
  pieces.push_back({"IntroductionMaskLayerStartButton.png", {160, 44}, [](Canvas& c) { actionPlate(c, false); }});
  // The trailing hyphen in the second name marks the pressed form. The names differ in nothing
  // else, so it must not be tidied away.
  pieces.push_back({"openWeChatBtn.png", {165, 39}, [](Canvas& c) { actionPlate(c, false); }});
  pieces.push_back({"openWeChatBtn-.png", {165, 39}, [](Canvas& c) { actionPlate(c, true); }});
  // Stretched from their middle point: a warning strip and the page behind the follow-us page.
  pieces.push_back({"warningBanner.png", {3, 25}, [](Canvas& c) {
                      // Nothing varies across the 3-point width, so stretching the middle column
                      // leaves no seam. A rounded corner or a side outline would break that.
                      c.panel(c.bounds(), 0, withAlpha(amber(), 0.95), withAlpha(Color::fromRGB255(226, 170, 60), 0.95));
                    }});
  // Two names share one flat picture. Equal top and bottom colours mean that stretching it to a
  // full page shows no banding.
  for (const char* name : {"jumpWeChatBk-iphone5.png", "jumpWeChatBk-iphone4.png"}) {
    pieces.push_back({name, {3, 3}, [](Canvas& c) { c.panel(c.bounds(), 0, slate(), slate()); }});
  }
}

// The guide's pictures that carry a word of the system settings, one per language: the sound
// switch and the alert style rows (137.5 × 35), and the all-set sign (100 × 76).
void addChargingGuideLanguagePictures(std::vector<ArtPiece>& pieces) {
  // One row per language, each giving two pictures. The language word becomes the end of the file
  // name, as in "cg_remote_sound_simplified.png", so changing it renames the pictures.
  const struct {
    const char* language;
    const char* sounds;
    const char* allSet;
  } languages[] = {{"simplified", "声音", "设置完成"},
                   {"traditional", "聲音", "設定完成"},
                   {"japanese", "サウンド", "設定完了"},
                   {"english", "Sounds", "All set"}};
  for (const auto& language : languages) {
    // Copied out of the table because the lambdas outlive it: the table is gone when this function
    // returns, while the pieces go on to the caller.
    const std::string sounds = language.sounds;
    const std::string allSet = language.allSet;
    pieces.push_back({std::string("cg_remote_sound_") + language.language + ".png", {137.5, 35},
                      [sounds](Canvas& c) {
                        // Half a point is left free on every side: the plate spans 0.5 to 137 of
                        // 137.5 across and 0.5 to 34.5 of 35 down.
                        c.panel(Rect(0.5, 0.5, 136.5, 34), 8, paper(), paperShade());
                        c.icon("volume_up", {16, 17.5}, 18, slate());
                        // The word has the space from 28 to 90, which ends 6 points before the
                        // switch. The longest one, four full-width characters at size 12, needs
                        // about 48 of the 62 points.
                        c.label(sounds, Rect(28, 0, 62, 35), 12, slate());
                        // The radius is half the height, which makes a pill from x 96 to 130. The
                        // knob at 121 with radius 7.5 ends at 128.5, so it shows the switch as on
                        // with an even gap of 1.5 points at the right, top and bottom.
                        c.panel(Rect(96, 8.5, 34, 18), 9, accent(), accentSoft());
                        c.badge({121, 17.5}, 7.5, Color::whiteColor(), paperShade());
                      }});
    pieces.push_back({std::string("cg_setting_success_") + language.language + ".png", {100, 76},
                      [allSet](Canvas& c) {
                        // The tick covers y 4 to 52 and the word begins at 54, so the two do not
                        // touch. A larger icon needs the label moved down, and just 2 points are
                        // left below it.
                        c.icon("check_circle", {50, 28}, 48, accent());
                        c.label(allSet, Rect(0, 54, 100, 20), 13, inkBright());
                      }});
  }
  // One Chinese row is enough here, unlike in the table above, because this word is written the
  // same in simplified and traditional characters. The file names therefore end in "chinese" for
  // this picture.
  const struct {
    const char* language;
    const char* alerts;
  } alertStyles[] = {{"chinese", "提醒"}, {"japanese", "ダイアログ"}, {"english", "Alerts"}};
  for (const auto& style : alertStyles) {
    const std::string alerts = style.alerts;
    pieces.push_back({std::string("cg_remote_alert_") + style.language + ".png", {137.5, 35}, [alerts](Canvas& c) {
                        c.panel(Rect(0.5, 0.5, 136.5, 34), 8, paper(), paperShade());
                        // A dark screen with a small light dialog on it, 8 points in from the
                        // sides and 5 from the top and bottom. The dialog has to be painted second
                        // or the screen would hide it.
                        c.panel(Rect(10, 7, 44, 21), 4, slateHigh(), slate());
                        c.panel(Rect(18, 12, 28, 11), 2, paper(), paperShade());
                        // The box is wider than the one for the sound word, 76 points against 62,
                        // as the Japanese word here has five full-width characters, about 60
                        // points at size 12.
                        c.label(alerts, Rect(58, 0, 76, 35), 12, slate());
                      }});
  }
}

// The first-run introduction's pages: a wide dusk background that scrolls at half speed, the
// state page's picture rows, the charge page's phone, screen, plug and tap circle, the clear
// page's ring pieces, the new-clear picture and the agreement page's top picture.
void introductionRow(Canvas& c, const char* icon, const Color& tint, double fill) {
  c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
  c.icon(icon, {23, 23}, 26, tint);
  // The bar's middle is at y 23, level with the icon's centre and the middle of the 46-point row.
  const Rect bar(50, 19, 160, 8);
  c.panel(bar, 4, slateDeep(), slateDeep());
  // Painted over the dark trough from its left end. fill is a share from 0 to 1 and is not
  // clamped: 0.8 gives 128 of 160 points, and more than 1 would run past the trough. Below 0.05
  // the bar is narrower than its two round ends together.
  c.panel(Rect(bar.origin.x, bar.origin.y, bar.size.width * fill, bar.size.height), 4, tint, tint);
}

// The sizes here are tied to each other where one picture lies on another, so check the
// neighbouring entries before changing one.
void addIntroductionPages(std::vector<ArtPiece>& pieces) {
  // The opaque ground is painted over the whole canvas before the translucent shapes, since the
  // JPEG format in the name holds no transparency.
  pieces.push_back({"introduct_back.jpg", {960, 568}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, Color::fromRGB255(40, 46, 60), slateDeep());
                      for (int i = 0; i < 24; ++i) {
                        // Scatters the stars by a fixed rule instead of random numbers, so every
                        // run draws the same sky. The heights stay between 40 and 199: star 5
                        // gives 185 % 160 = 25, so y is 65. The last star is at x 940, inside the
                        // 960 points.
                        const double x = 20 + i * 40.0, y = 40 + (i * 37 % 160);
                        // The strength cycles through 0.06, 0.09 and 0.12, so neighbouring stars
                        // differ in brightness.
                        c.context().setFillColor(withAlpha(inkBright(), 0.06 + (i % 3) * 0.03));
                        c.context().fillEllipse(Rect(x, y, 3, 3));
                      }
                      c.context().setFillColor(withAlpha(accent(), 0.05));
                      // Far larger than the canvas on purpose, so that just its upper part shows,
                      // as a low hill of light. It peaks at y 380 in the middle and falls to 480
                      // at the left and right edges.
                      c.context().fillEllipse(Rect(-120, 380, 1200, 500));
                    }});
  pieces.push_back({"introduct_state_top.png", {200, 120}, [](Canvas& c) {
                      c.context().setFillColor(withAlpha(accent(), 0.1));
                      c.context().fillEllipse(Rect(40, 0, 120, 120));
                      c.icon("battery_charging_full", {100, 60}, 88, accent());
                    }});
  // The fill shares are fixed sample values for the picture, not readings from a device.
  struct Row {
    const char* name;
    const char* icon;
    Color tint;
    double fill;
  } rows[] = {{"introduct_state_image1.png", "battery_std", accent(), 0.8},
              {"introduct_state_image2.png", "schedule", fullCycleBlue(), 0.6},
              {"introduct_state_image3.png", "storage", amber(), 0.45},
              {"introduct_state_image4.png", "memory", Color::fromRGB255(150, 120, 210), 0.7}};
  for (const Row& row : rows) {
    // Capturing row copies the whole struct, although the loop variable is a reference. The two
    // pointers in the copy stay valid because they point to string literals.
    pieces.push_back({row.name, {223, 46}, [row](Canvas& c) { introductionRow(c, row.icon, row.tint, row.fill); }});
  }
  pieces.push_back({"introduct_charge_normal.png", {140, 250}, [](Canvas& c) {
                      c.panel(c.bounds(), 18, slateHigh(), slateRaised());
                      // The phone's screen area is 120 × 190 with a corner radius of 4, the same
                      // as the charging screen picture below, which fits exactly when laid at (10,
                      // 30). Change both together.
                      c.panel(Rect(10, 30, 120, 190), 4, slateDeep(), slateDeep());
                      c.outline(c.bounds(), 18, hairline());
                    }});
  pieces.push_back({"introduct_charge_charge.png", {120, 190}, [](Canvas& c) {
                      c.panel(c.bounds(), 4, Color::fromRGB255(30, 44, 20), slateDeep());
                      c.icon("battery_charging_full", {60, 85}, 72, accent());
                      c.label("80%", Rect(0, 140, 120, 30), 20, inkBright());
                    }});
  pieces.push_back({"introduct_charge_plug.png", {40, 110}, [](Canvas& c) {
                      // Prongs, body and cord share the centre line x = 20. Each part starts 2
                      // points above the end of the one before it, at 28 and 66, so no gap shows
                      // at the joints.
                      c.panel(Rect(14, 0, 12, 30), 2, inkMuted(), inkFaint());
                      c.panel(Rect(8, 28, 24, 40), 6, inkBright(), inkMuted());
                      c.panel(Rect(17, 66, 6, 44), 3, inkMuted(), inkFaint());
                    }});
  pieces.push_back({"introduct_charge_circle.png", {20, 20}, [](Canvas& c) {
                      // A radius of 9 leaves a point free on each side of the 20-point canvas, so
                      // the rim is not cut off.
                      c.badge({10, 10}, 9, withAlpha(inkBright(), 0.5), inkBright());
                    }});
  pieces.push_back({"introduct_clear_back.png", {240, 240}, [](Canvas& c) {
                      c.context().setFillColor(withAlpha(slateHigh(), 0.6));
                      c.context().fillEllipse(Rect(0, 0, 240, 240));
                    }});
  pieces.push_back({"introduct_clear_color.png", {200, 200}, [](Canvas& c) {
                      // Filled right into the corners: the picture carries the colour run alone
                      // and has no ring shape of its own.
                      c.panel(c.bounds(), 0, accent(), fullCycleBlue());
                    }});
  // "introduct_clear_shadow.png" is the memory page's ring shadow (art_pieces_tools.cpp), shared here.
  pieces.push_back({"introduct_new_clear.png", {220, 220}, [](Canvas& c) {
                      c.context().setFillColor(withAlpha(accent(), 0.1));
                      c.context().fillEllipse(Rect(10, 10, 200, 200));
                      c.icon("delete_sweep", {110, 110}, 120, accent());
                    }});
  pieces.push_back({"introduct_state_medal.png", {160, 160}, [](Canvas& c) {
                      c.context().setFillColor(withAlpha(amber(), 0.18));
                      c.context().fillEllipse(Rect(10, 10, 140, 140));
                      // Three layers from back to front: a faint halo of radius 70, the medal disc
                      // of radius 54 and the dark glyph. The corners of the 72-point glyph square
                      // lie about 51 from the centre, so the glyph stays on the disc.
                      c.badge({80, 80}, 54, amber(), Color::fromRGB255(226, 178, 70));
                      c.icon("military_tech", {80, 80}, 72, slateDeep());
                    }});
  pieces.push_back({"introduction_top_ad.png", {320, 263}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slate(), slateDeep());
                      c.context().setFillColor(withAlpha(accent(), 0.08));
                      // The disc is centred on the icon at (160, 120). It repeats the 140 to 96
                      // proportion and the 0.08 tint of the launch picture, so a change there
                      // should be matched here.
                      c.context().fillEllipse(Rect(90, 50, 140, 140));
                      c.icon("verified_user", {160, 120}, 96, accent());
                    }});
}

void addChargingGuide(std::vector<ArtPiece>& pieces) {
  // The guide's banner: a warm plate that its brown title reads on.
  pieces.push_back({"cg_alert_bg.png", {320, 40}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, amber(), Color::fromRGB255(226, 178, 70));
                      // Half a point above the lower edge of the 40-point plate, which keeps the
                      // line on the canvas.
                      c.hairline(39.5, 0, 320, withAlpha(slateDeep(), 0.35));
                    }});
  const struct {
    const char* name;
    const char* glyph;
  } steps[] = {{"cg_system_settings.png", "settings"},
               {"cg_system_general.png", "settings_applications"},
               {"cg_corvane_icon.png", "battery_charging_full"},
               {"cg_message_center.png", "notifications"},
               {"cg_no_disturbing.png", "do_not_disturb_on"}};
  for (const auto& step : steps) {
    const std::string glyph = step.glyph;
    pieces.push_back({step.name, {35, 35}, [glyph](Canvas& c) {
                        // The tile is inset by a point so that its outline has room. Its middle is
                        // still 17.5, where the glyph is centred.
                        c.panel(Rect(1, 1, 33, 33), 8, slateHigh(), slateDeep());
                        c.outline(Rect(1, 1, 33, 33), 8, hairline());
                        c.icon(glyph, {17.5, 17.5}, 22, accent());
                      }});
  }
  addChargingGuideLanguagePictures(pieces);
}

void addDeviceInformation(std::vector<ArtPiece>& pieces) {
  // Legend squares of the processor and memory rows.
  const struct {
    const char* name;
    Color color;
  } legends[] = {{"orange.png", Color::fromRGB255(226, 150, 60)},
                 {"gray.png", Color::fromRGB255(130, 136, 150)},
                 {"blue.png", fullCycleBlue()},
                 {"purple.png", Color::fromRGB255(150, 120, 210)},
                 {"green.png", normalGreen()}};
  for (const auto& legend : legends) {
    // A copy for the lambda to keep, since the table ends with this function.
    const Color color = legend.color;
    pieces.push_back({legend.name, {12, 12}, [color](Canvas& c) {
                        c.panel(Rect(1, 1, 10, 10), 2, color, color);
                      }});
  }
  pieces.push_back({"process_bg.png", {200, 9}, [](Canvas& c) {
                      // A radius of half the height, 4.5 of 9, gives fully round ends. This is the
                      // empty trough alone, with no filled part.
                      c.panel(c.bounds(), 4.5, slateDeep(), slateDeep());
                      c.outline(c.bounds(), 4.5, hairline());
                    }});
  // A section header's strip at the width and height the lists give it, so that laid as a pattern
  // across a 320-point header it neither repeats its accent mark nor starts over downwards.
  pieces.push_back({"title_bg_320.png", {320, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateRaised(), slate());
                      c.context().setFillColor(accent());
                      c.context().fillRect(Rect(0, 5, 3, 16));
                    }});
  const struct {
    const char* name;
    Color color;
  } rings[] = {{"device_info_green_round.png", normalGreen()}, {"device_info_blue_round.png", fullCycleBlue()}};
  for (const auto& ring : rings) {
    const Color color = ring.color;
    pieces.push_back({ring.name, {102, 102}, [color](Canvas& c) {
                        // A radius of half the side turns the rounded rectangle into a circle: 48
                        // of 96 here and 40 of 80 below. Both are centred on (51, 51), so the thin
                        // ring runs evenly inside the broad faint one.
                        c.outline(Rect(3, 3, 96, 96), 48, withAlpha(color, 0.25), 8);
                        c.outline(Rect(11, 11, 80, 80), 40, withAlpha(color, 0.6), kLineWeight);
                      }});
  }
}

void addRankAndSearch(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"up.png", {20, 11}, [](Canvas& c) {
                      auto& context = c.context();
                      // An arrowhead of two strokes with its tip at (10, 3). The path is left
                      // open, as closing it would add a base line. The free space around it takes
                      // the round caps, which reach beyond the end points by half the line width.
                      context.beginPath();
                      context.moveTo({4, 9});
                      context.lineTo({10, 3});
                      context.lineTo({16, 9});
                      context.setStrokeColor(inkMuted());
                      context.setLineWidth(2 * kLineWeight);
                      context.setLineCap(platform::LineCap::Round);
                      context.setLineJoin(platform::LineJoin::Round);
                      context.strokePath();
                    }});
  pieces.push_back({"AppRankTimeIcon.png", {17, 17}, [](Canvas& c) { c.icon("schedule", {8.5, 8.5}, 16, inkMuted()); }});
  pieces.push_back({"AppRankCapIcon.png", {17, 17}, [](Canvas& c) { c.icon("battery_std", {8.5, 8.5}, 16, inkMuted()); }});
  pieces.push_back({"level_bg.png", {80, 8}, [](Canvas& c) {
                      c.panel(c.bounds(), 4, slateDeep(), slateDeep());
                      c.outline(c.bounds(), 4, hairline());
                    }});
  pieces.push_back({"apprank_list_bg.png", {21, 21}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateRaised(), slate());
                      c.outline(c.bounds(), kCornerRadius, withAlpha(hairline(), 0.7));
                    }});
  pieces.push_back({"kAppMarketCellBackgroundForListSelected.png", {320, 60}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateHigh(), slateRaised());
                      c.hairline(59.5, 0, 320, hairline());
                    }});
  pieces.push_back({"searchField.png", {270, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), 15, slateDeep(), slateDeep());
                      c.outline(c.bounds(), 15, hairline());
                    }});
  // The normal and pressed forms have the same size and corners. Pressing changes the fill to the
  // deeper tones and the outline from the hairline colour to the soft accent; the download button
  // below follows the same rule.
  pieces.push_back({"search_cancelButton.png", {50, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  pieces.push_back({"search_cancelButton_pressed.png", {50, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateDeep(), slate());
                      c.outline(c.bounds(), kCornerRadius, accentSoft());
                    }});
  pieces.push_back({"icon_downloadbtn.png", {64, 25}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  pieces.push_back({"icon_downloadbtn-.png", {64, 25}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateDeep(), slate());
                      c.outline(c.bounds(), kCornerRadius, accentSoft());
                    }});
  // Corners of 3 points leave exactly one point in the middle of the 7, enough to stretch the
  // plate to any button size without bending its corners.
  pieces.push_back({"kAppMarketButtonDownload_Free_normal.png", {7, 7}, [](Canvas& c) {
                      c.panel(c.bounds(), 3, accent(), accentSoft());
                    }});
  pieces.push_back({"kAppMarketButtonDownload_Free_selected.png", {7, 7}, [](Canvas& c) {
                      c.panel(c.bounds(), 3, accentSoft(), accentSoft());
                    }});
  pieces.push_back({"wp_update_icon.png", {26, 26}, [](Canvas& c) {
                      c.badge({13, 13}, 9, alert(), slateDeep());
                      // The corners of the 12-point glyph square lie about 8.5 from the centre,
                      // just inside the badge's radius of 9.
                      c.icon("arrow_upward", {13, 13}, 12, Color::whiteColor());
                    }});
  // The two pictures differ in ink alone, bright and faint, so going from one to the other changes
  // the glow without moving the symbol.
  pieces.push_back({"detectingBar1.png", {20, 20}, [](Canvas& c) { c.icon("wifi_tethering", {10, 10}, 20, accent()); }});
  pieces.push_back({"detectingBar2.png", {20, 20}, [](Canvas& c) { c.icon("wifi_tethering", {10, 10}, 20, inkFaint()); }});
}

}  // namespace

// Builds a fresh list on each call and returns it by value. The helpers just append and do not
// read what is already there, so their order sets the order of the list and nothing else. A new
// group of pictures appears once its helper is called here.
std::vector<ArtPiece> pagePieces() {
  std::vector<ArtPiece> pieces;
  addLaunchAndIntroduction(pieces);
  addIntroductionPages(pieces);
  addChargingGuide(pieces);
  addDeviceInformation(pieces);
  addRankAndSearch(pieces);
  return pieces;
}

}  // namespace art
