// Pictures of the memory boost page's round sweep: the band of colours that drifts behind its
// round window and the shadow ring over it.

#include "artgen/art_canvas.h"
#include "artgen/art_style.h"

namespace art {

std::vector<ArtPiece> sweepPieces() {
  std::vector<ArtPiece> pieces;
  // Wider than any sweep, so that the window always finds colour behind it as the band drifts.
  pieces.push_back({"bg_color_yidong_02.png", {480, 150}, [](Canvas& c) {
                      c.context().drawLinearGradient(
                          platform::Gradient::evenlySpaced({Color::fromRGB255(38, 84, 140), accent(), fullCycleBlue(),
                                                            Color::fromRGB255(22, 150, 130), accentSoft(),
                                                            Color::fromRGB255(38, 84, 140)}),
                          {0, 0}, {480, 0});
                    }});
  pieces.push_back({"bg_color_shadow.png", {150, 150}, [](Canvas& c) {
                      auto& context = c.context();
                      context.drawRadialGradient(
                          platform::Gradient::evenlySpaced({withAlpha(Color::blackColor(), 0), withAlpha(Color::blackColor(), 0),
                                                            withAlpha(Color::blackColor(), 0.45)}),
                          {75, 75}, 0, {75, 75}, 65);
                      context.setStrokeColor(withAlpha(Color::whiteColor(), 0.35));
                      context.setLineWidth(2);
                      context.strokeEllipse(Rect(10, 10, 130, 130));
                    }});
  return pieces;
}

}  // namespace art
