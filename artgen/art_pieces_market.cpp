// The market's shared pieces: rating rows, corner badges, the download button faces, the album
// banner's backdrop and cover frames, the countdown clock and the recommended-app masks.

#include <algorithm>
#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// Five stars across the rating field; `halves` of ten filled, a half star drawn as its half glyph.
void ratingRow(Canvas& canvas, int halves) {
  const double step = 14;
  for (int star = 0; star < 5; ++star) {
    const Point center{7 + star * step, 7};
    const int filled = halves - star * 2;
    const char* glyph = filled >= 2 ? "star" : (filled == 1 ? "star_half" : "star_border");
    canvas.icon(glyph, center, 13, filled >= 1 ? amber() : inkFaint());
  }
}

// The badge colours by number: recommended, hot, new, editor's pick and the rest.
Color cornerColor(int number) {
  switch (number % 4) {
    case 0: return alert();
    case 1: return accentSoft();
    case 2: return fullCycleBlue();
    default: return Color::fromRGB255(226, 130, 40);
  }
}

const char* cornerWord(int number, bool foreign) {
  static const char* const chinese[] = {"荐", "热", "新", "精", "首", "独", "免", "限", "官", "赞", "惠"};
  static const char* const english[] = {"TOP", "HOT", "NEW", "PICK", "1ST", "ONLY", "FREE", "SALE", "OFF", "LIKE", "DEAL"};
  const int at = (number - 1) % 11;
  return foreign ? english[at] : chinese[at];
}

// A folded corner ribbon: a triangle in the top right of the square with its word.
void cornerBadge(Canvas& canvas, int number, bool foreign, const Rect& square) {
  const Size size = square.size;
  auto& context = canvas.context();
  context.beginPath();
  context.moveTo({square.minX() + size.width * 0.25, square.minY()});
  context.lineTo({square.maxX(), square.minY()});
  context.lineTo({square.maxX(), square.minY() + size.height * 0.75});
  context.closePath();
  context.setFillColor(cornerColor(number));
  context.fillPath();
  const double side = std::min(size.width, size.height);
  canvas.label(cornerWord(number, foreign),
               Rect(square.maxX() - side * 0.62, square.minY() + side * 0.05, side * 0.6, side * 0.4),
               foreign ? side * 0.2 : side * 0.3, Color::whiteColor());
}

void addRatingAndBadges(std::vector<ArtPiece>& pieces) {
  for (int halves = 2; halves <= 10; ++halves) {
    pieces.push_back({"Star" + std::to_string(halves) + ".png", {71, 14}, [halves](Canvas& c) { ratingRow(c, halves); }});
  }
  // Sizes follow where the row places each number: 1 and 8 small, 2 and 6 tall, 11 large. The
  // large one's frame reaches past the icon to the app's name (from 44 to 89 where the name starts
  // at 83, and from 46 to 91 over a tile's icon), so its ribbon lies on the icon's corner where a
  // 39-point one does (from 40, 13 down), and the rest of it stays clear.
  for (int number = 1; number <= 11; ++number) {
    Size size{39, 39};
    if (number == 1 || number == 8) size = {24, 24};
    if (number == 2 || number == 6) size = {24, 53};
    if (number == 11) size = {45, 45};
    const Rect square = number == 11 ? Rect(-4, 13, 39, 39) : Rect(0, 0, size.width, size.height);
    const std::string stem = "market_icon_right_corner" + std::to_string(number);
    pieces.push_back({stem + ".png", size, [number, square](Canvas& c) { cornerBadge(c, number, false, square); }});
    pieces.push_back({stem + "_foreign.png", {24, 24}, [number](Canvas& c) { cornerBadge(c, number, true, c.bounds()); }});
  }
}

void addButtonsAndBanner(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"appdetail_download.png", {19, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, Color::fromRGB255(134, 200, 20), accentSoft());
                      c.outline(c.bounds(), kCornerRadius, Color::fromRGB255(96, 140, 8));
                    }});
  pieces.push_back({"appdetail_notFree.png", {19, 30}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, Color::fromRGB255(242, 180, 60), Color::fromRGB255(214, 140, 20));
                      c.outline(c.bounds(), kCornerRadius, Color::fromRGB255(170, 110, 10));
                    }});
  pieces.push_back({"kAppMarketAlbumViewBg.png", {320, 116}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateDeep(), slate());
                      c.hairline(115.5, 0, 320, hairline());
                    }});
  pieces.push_back({"kAppMarketAlbumBg.png", {149, 86}, [](Canvas& c) {
                      c.panel(c.bounds(), kCornerRadius, slateHigh(), slateRaised());
                      c.outline(c.bounds(), kCornerRadius, hairline());
                    }});
  // A banner cover of the market root while its picture comes.
  pieces.push_back({"placeholderImage.png", {320, 81}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, slateHigh(), slateRaised());
                      c.icon("image", {160, 40.5}, 30, inkFaint());
                    }});
  pieces.push_back({"countDownClock.png", {10, 10}, [](Canvas& c) { c.icon("schedule", {5, 5}, 10, slateDeep()); }});
  pieces.push_back({"app_view_mask_installed.png", {18, 18}, [](Canvas& c) {
                      c.badge({9, 9}, 8, accentSoft(), Color::whiteColor());
                      c.icon("check", {9, 9}, 12, Color::whiteColor());
                    }});
  pieces.push_back({"app_view_mask_download.png", {18, 18}, [](Canvas& c) {
                      c.badge({9, 9}, 8, fullCycleBlue(), Color::whiteColor());
                      c.icon("download", {9, 9}, 12, Color::whiteColor());
                    }});
}

}  // namespace

std::vector<ArtPiece> marketPieces() {
  std::vector<ArtPiece> pieces;
  addRatingAndBadges(pieces);
  addButtonsAndBanner(pieces);
  return pieces;
}

}  // namespace art
