// The app detail page's and the market rows' own pieces: the album cover frame, the "more" arrow,
// the header's fade, the genre badge, the countdown clock, the plug-in mark, the fold and refresh
// controls, the guess-you-like divider and the icon placeholder.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// The screens' page colour under the header, the fade ends in it.
const Color kDetailPage = Color::fromRGB(0.188, 0.196, 0.227);

void addRowPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"albumMask.png", {165, 88}, [](Canvas& c) {
                      c.outline(Rect(1.5, 1.5, 162, 85), 4, withAlpha(Color::blackColor(), 0.5), 1.5);
                      c.outline(Rect(0.5, 0.5, 164, 87), 5, withAlpha(inkBright(), 0.18));
                    }});
  pieces.push_back({"more_button.png", {8, 8}, [](Canvas& c) { c.chevron({4, 4}, 7, 1, inkMuted(), 1.5); }});
}

void addDetailPieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"appdetail_mask.png", {320, 100}, [](Canvas& c) {
                      c.panel(Rect(0, 0, 320, 70), 0, withAlpha(kDetailPage, 0), kDetailPage);
                      c.panel(Rect(0, 70, 320, 30), 0, kDetailPage, kDetailPage);
                    }});
  pieces.push_back({"appdetail_type.png", {78, 22}, [](Canvas& c) {
                      c.panel(Rect(4, 2, 70, 18), 9, slateHigh(), slateRaised());
                      c.outline(Rect(4, 2, 70, 18), 9, hairline());
                    }});
  pieces.push_back({"detail_countdown_clock.png", {11, 11}, [](Canvas& c) {
                      c.icon("schedule", {5.5, 5.5}, 11, Color::whiteColor());
                    }});
  // The plug-in bar's mark; the page keeps that bar transparent.
  pieces.push_back({"detail_plugin_img.png", {14, 14}, [](Canvas& c) {
                      c.icon("extension", {7, 7}, 14, Color::whiteColor());
                    }});
  // The fold control's arrow, turned over when the description is unfolded.
  pieces.push_back({"appdetail_more.png", {12, 12}, [](Canvas& c) {
                      c.icon("arrow_downward", {6, 6}, 12, inkMuted());
                    }});
  pieces.push_back({"appdetail_break.png", {320, 2}, [](Canvas& c) {
                      c.hairline(0.5, 10, 310, slateDeep());
                      c.hairline(1.5, 10, 310, hairline());
                    }});
  pieces.push_back({"appdetail_refresh.png", {60, 30}, [](Canvas& c) {
                      c.icon("autorenew", {52, 15}, 14, inkMuted());
                    }});
  pieces.push_back({"detail_icon_place.png", {78, 78}, [](Canvas& c) {
                      c.panel(c.bounds(), 14, slateHigh(), slateRaised());
                      c.icon("image", {39, 39}, 34, inkFaint());
                    }});
}

}  // namespace

// The detail page's favourite confirmation (a heart) and its tool bar's pattern.
void addFavoritePieces(std::vector<ArtPiece>& pieces) {
  pieces.push_back({"favorite_img.png", {60, 54}, [](Canvas& c) { c.icon("favorite", {30, 27}, 54, Color::whiteColor()); }});
  pieces.push_back({"detail_toolbar_bg.png", {4, 45}, [](Canvas& c) {
                      c.panel(Rect(0, 0, 4, 45), 0, slateRaised(), slateDeep());
                      c.hairline(0.5, 0, 4, withAlpha(hairline(), 0.8));
                    }});
}

std::vector<ArtPiece> marketDetailPieces() {
  std::vector<ArtPiece> pieces;
  addRowPieces(pieces);
  addDetailPieces(pieces);
  addFavoritePieces(pieces);
  return pieces;
}

}  // namespace art
