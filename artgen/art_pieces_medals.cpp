// The medals' big pictures, "<stem>_big.png": a round medal hanging from a ribbon, its metal by
// family (gold for the level medals of totals, silver for the records of a day, week or month,
// bronze for the one-off medals) and a glyph of what it counts in its centre. A small mark under the
// glyph tells day, week and month records apart.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// Turns tables of medal descriptions into pieces, each pairing a file name and canvas size with a
// callback that paints when it is run. The two public functions walk one table each and hand every
// row to the same drawing routine, so a medal's look depends only on its row. That routine paints
// from back to front: ribbon, disc, glyph, then period dots. No state changes between drawings, so
// pieces can be painted in any order.
enum class Metal { Gold, Silver, Bronze };
// The order carries meaning: drawPeriodMarks casts the value to int and uses it as the number of
// dots, so None must stay 0 and Month 3.
enum class Period { None, Day, Week, Month };

// The table rows rely on this field order. The text pointers refer to string literals, so a copied
// row stays valid for the whole run.
struct MedalPiece {
  const char* stem;
  const char* glyph;
  Metal metal;
  Period period;
  Color ribbon;
};

// The disc and glyph use fixed coordinates made for a side of 100; only the ribbon and the dots
// take their centre from this value. Changing it alone would pull them apart.
constexpr double kMedalSide = 100;

// In kMedalPieces green goes with gold, blue with silver, and amber or red with bronze; the server
// medals mix them freely.
Color ribbonGreen() { return accentSoft(); }
Color ribbonBlue() { return fullCycleBlue(); }
Color ribbonRed() { return overchargeRed(); }
Color ribbonAmber() { return amber(); }

// The face shades from light to dark; rim also colours the glyph and the dots.
struct MetalShades {
  Color light;
  Color dark;
  Color rim;
};

MetalShades shadesOf(Metal metal) {
  switch (metal) {
    case Metal::Gold:
      return {Color::fromRGB255(250, 222, 120), Color::fromRGB255(214, 160, 40), Color::fromRGB255(170, 120, 20)};
    case Metal::Silver:
      return {Color::fromRGB255(236, 239, 244), Color::fromRGB255(168, 175, 188), Color::fromRGB255(120, 126, 140)};
    // Bronze is handled here, as would be any metal added without its own case.
    default:
      return {Color::fromRGB255(236, 172, 120), Color::fromRGB255(184, 110, 60), Color::fromRGB255(140, 80, 40)};
  }
}

void drawRibbon(Canvas& c, const Color& color) {
  auto& g = c.context();
  g.setFillColor(color);
  // Mirrors one band about the centre. For side 1 the top runs from x 56 to 76 and the bottom from
  // 44 to 62, so the two bands cross at the lower end.
  for (int side : {-1, 1}) {
    const double x = kMedalSide / 2;
    g.beginPath();
    g.moveTo({x + side * 6, 2});
    g.lineTo({x + side * 26, 2});
    g.lineTo({x + side * 12, 46});
    g.lineTo({x - side * 6, 46});
    g.closePath();
    g.fillPath();
  }
}

// Dots under the glyph: one for a day, two for a week, three for a month.
void drawPeriodMarks(Canvas& c, Period period, const Color& color) {
  const int marks = static_cast<int>(period);
  for (int i = 0; i < marks; ++i) {
    // Centres the row for any count: two dots fall at x 46 and 54, three at 42, 50 and 58.
    const double x = kMedalSide / 2 + (i - (marks - 1) / 2.0) * 8;
    c.context().setFillColor(color);
    c.context().fillEllipse(Rect(x - 2.5, 86, 5, 5));
  }
}

// The ribbon must come first, because the disc starts at y 30 and hides the crossed ends at y 46.
void drawMedal(Canvas& c, const MedalPiece& piece) {
  drawRibbon(c, piece.ribbon);
  const MetalShades shades = shadesOf(piece.metal);
  const Rect disc(16, 30, 68, 68);
  c.badge({50, 64}, 34, shades.rim, shades.rim);
  // The radius is half the inset side (68 - 6 = 62, so 31), which makes the panel a circle and
  // leaves a rim 3 wide. The outline below follows the same rule with 52 and 26.
  c.panel(disc.insetBy(3, 3), 31, shades.light, shades.dark);
  c.outline(disc.insetBy(8, 8), 26, withAlpha(Color::whiteColor(), 0.55));
  // Moves the glyph up by 3 to make room for the dots, which start at y 86.
  const double glyphCentre = piece.period == Period::None ? 64 : 61;
  c.icon(piece.glyph, {50, glyphCentre}, 34, shades.rim);
  drawPeriodMarks(c, piece.period, shades.rim);
}

// Each stem goes unchanged into the output file name, so editing its spelling renames the picture.
const MedalPiece kMedalPieces[] = {
    {"medal_image_usecontinous", "event_available", Metal::Gold, Period::None, ribbonGreen()},
    {"medal_image_timeinterval", "schedule", Metal::Gold, Period::None, ribbonGreen()},
    {"medal_image_usetime_day_heighest", "schedule", Metal::Silver, Period::Day, ribbonBlue()},
    {"medal_image_usetime_week_heighest", "schedule", Metal::Silver, Period::Week, ribbonBlue()},
    {"medal_image_usetime_month_heighest", "schedule", Metal::Silver, Period::Month, ribbonBlue()},
    {"medal_image_downloadapp_all_counts", "get_app", Metal::Gold, Period::None, ribbonGreen()},
    {"medal_image_downloadapp_day_heighest", "get_app", Metal::Silver, Period::Day, ribbonBlue()},
    {"medal_image_downloadapp_week_heighest", "get_app", Metal::Silver, Period::Week, ribbonBlue()},
    {"medal_image_downloadapp_month_heighest", "get_app", Metal::Silver, Period::Month, ribbonBlue()},
    {"medal_image_chargingtimes_week_heighest", "battery_charging_full", Metal::Silver, Period::Week, ribbonBlue()},
    {"medal_image_chargingtimes_month_heighest", "battery_charging_full", Metal::Silver, Period::Month, ribbonBlue()},
    {"medal_image_usequickentimes_all_counts", "memory", Metal::Gold, Period::None, ribbonGreen()},
    {"medal_image_usequicken_continous_longest", "speed", Metal::Bronze, Period::None, ribbonAmber()},
    {"medal_image_usequickentimes_day_heighest", "memory", Metal::Silver, Period::Day, ribbonBlue()},
    {"medal_image_usequickentimes_week_heighest", "memory", Metal::Silver, Period::Week, ribbonBlue()},
    {"medal_image_usequickentimes_month_heighest", "memory", Metal::Silver, Period::Month, ribbonBlue()},
    {"medal_image_usesweeporatimes_all_counts", "cleaning_services", Metal::Gold, Period::None, ribbonGreen()},
    {"medal_image_usesweeporatimes_day_heighest", "cleaning_services", Metal::Silver, Period::Day, ribbonBlue()},
    {"medal_image_usesweeporatimes_week_heighest", "cleaning_services", Metal::Silver, Period::Week, ribbonBlue()},
    {"medal_image_usesweeporatimes_month_heighest", "cleaning_services", Metal::Silver, Period::Month, ribbonBlue()},
    {"medal_image_useallfuctions_inoneday", "apps", Metal::Bronze, Period::None, ribbonAmber()},
    {"medal_image_feedback_by_email", "feedback", Metal::Bronze, Period::None, ribbonAmber()},
    {"medal_image_sahre_my_medal", "share", Metal::Bronze, Period::None, ribbonRed()},
};

// The server-defined medals the fixture server hands out, each as a big and a small picture.
const MedalPiece kServerMedalPieces[] = {
    {"market/medals/night_owl", "brightness_3", Metal::Gold, Period::None, ribbonBlue()},
    {"market/medals/kind_words", "forum", Metal::Silver, Period::None, ribbonGreen()},
    {"market/medals/next_version", "new_releases", Metal::Bronze, Period::None, ribbonRed()},
    {"market/medals/proud_sharer", "share", Metal::Bronze, Period::None, ribbonRed()},
};

}  // namespace

std::vector<ArtPiece> medalPieces() {
  std::vector<ArtPiece> pieces;
  for (const MedalPiece& piece : kMedalPieces) {
    pieces.push_back({std::string(piece.stem) + "_big.png", {kMedalSide, kMedalSide},
                      [piece](Canvas& c) { drawMedal(c, piece); }});
  }
  return pieces;
}

std::vector<ArtPiece> medalFixturePieces() {
  std::vector<ArtPiece> pieces;
  for (const MedalPiece& piece : kServerMedalPieces) {
    // Both sizes get the same 100 x 100 drawing and differ only in name, so the four rows give
    // eight pieces. The folders in the stem become part of the name.
    for (const char* size : {"_big.png", "_small.png"}) {
      pieces.push_back({std::string(piece.stem) + size, {kMedalSide, kMedalSide},
                        [piece](Canvas& c) { drawMedal(c, piece); }});
    }
  }
  return pieces;
}

}  // namespace art
