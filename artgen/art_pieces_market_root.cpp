// The newer market root's pieces: the four header buttons (plain and pressed), the banner's bottom
// shadow and the search panel's batch button.

#include <string>

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

namespace {

// A header button: a flat tile with its icon at the left, the title drawn by the button beside it.
void headerButton(Canvas& canvas, const char* glyph, bool pressed) {
  const Rect area = canvas.bounds();
  canvas.panel(area, 0, pressed ? slateHigh() : slateRaised(), pressed ? slateRaised() : slate());
  canvas.hairline(area.size.height - 0.5, 0, area.size.width, hairline());
  auto& context = canvas.context();
  context.setFillColor(hairline());
  context.fillRect(Rect(area.size.width - 0.5, 8, 0.5, area.size.height - 16));
  canvas.icon(glyph, Point{13, area.size.height / 2}, 13, pressed ? accent() : inkMuted());
}

void addHeaderButtons(std::vector<ArtPiece>& pieces) {
  const char* const glyphs[] = {"equalizer", "apps", "stars", "wallpaper"};
  for (int index = 0; index < 4; ++index) {
    const std::string stem = "market_tab" + std::to_string(index + 1);
    const char* glyph = glyphs[index];
    pieces.push_back({stem + "-.png", {80, 47}, [glyph](Canvas& c) { headerButton(c, glyph, false); }});
    pieces.push_back({stem + ".png", {80, 47}, [glyph](Canvas& c) { headerButton(c, glyph, true); }});
  }
}

}  // namespace

std::vector<ArtPiece> marketRootPieces() {
  std::vector<ArtPiece> pieces;
  addHeaderButtons(pieces);
  pieces.push_back({"mask_shadow.png", {320, 28}, [](Canvas& c) {
                      c.panel(c.bounds(), 0, withAlpha(slateDeep(), 0), withAlpha(slateDeep(), 0.6));
                    }});
  pieces.push_back({"market_search_changeInfo.png", {275, 45}, [](Canvas& c) {
                      const Rect area = c.bounds();
                      c.panel(area, kCornerRadius, slateHigh(), slateRaised());
                      c.outline(area, kCornerRadius, hairline());
                      c.icon("autorenew", Point{24, area.size.height / 2}, 20, accent());
                    }});
  return pieces;
}

}  // namespace art
