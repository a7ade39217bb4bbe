#pragma once
// The few drawing moves every picture is made of, over the graphics layer: rounded panels with a
// vertical gradient, hairlines, icons of the icon font, round badges and centred labels. All sizes
// are in points; the canvas draws at the generator's scale.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphics_context.h"

namespace art {

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

class Canvas {
 public:
  explicit Canvas(platform::GraphicsContext& context) : context_(context) {}
  platform::GraphicsContext& context() { return context_; }
  Size size() const { return context_.size(); }
  Rect bounds() const { return Rect(0, 0, size().width, size().height); }

  // A panel with rounded corners (radius 0: square), filled top to bottom from one colour to the
  // other.
  void panel(const Rect& rect, double radius, const Color& top, const Color& bottom);
  // The outline of a rounded panel, one line weight, drawn inside the rectangle.
  void outline(const Rect& rect, double radius, const Color& color, double weight = 0);
  // A one-line-weight line across, at y, from x0 to x1.
  void hairline(double y, double x0, double x1, const Color& color);
  // An icon of the icon font filling the square of that side centred on the point.
  void icon(std::string_view name, Point center, double side, const Color& color);
  // A filled circle with a ring around it.
  void badge(Point center, double radius, const Color& fill, const Color& ring);
  // One line of text centred in the rectangle.
  void label(std::string_view text, const Rect& rect, double pointSize, const Color& color, bool bold = true);
  // A chevron pointing left (-1) or right (+1), stroked with rounded ends.
  void chevron(Point center, double height, int direction, const Color& color, double weight);

 private:
  void roundedPath(const Rect& rect, double radius);
  platform::GraphicsContext& context_;
};

struct ArtPiece {
  std::string name;  // the name code asks for, without "@2x" and type when it has none of its own
  Size size;         // points
  std::function<void(Canvas&)> draw;
};

// Each group of descriptions lives in its own file.
std::vector<ArtPiece> barPieces();
std::vector<ArtPiece> widgetPieces();
std::vector<ArtPiece> screenPieces();
std::vector<ArtPiece> iconPieces();
std::vector<ArtPiece> pagePieces();
std::vector<ArtPiece> toolPieces();
std::vector<ArtPiece> nightPieces();
std::vector<ArtPiece> timeWatchPieces();
std::vector<ArtPiece> sweepPieces();
std::vector<ArtPiece> chargingPieces();
std::vector<ArtPiece> marketPieces();
std::vector<ArtPiece> marketRootPieces();
std::vector<ArtPiece> marketDetailPieces();
std::vector<ArtPiece> homePieces();
// Written beside the fixture server's answers, not into the resources.
std::vector<ArtPiece> fixturePieces();
std::vector<ArtPiece> skinFixturePieces();
// The server-defined medals' pictures, among the fixture pictures.
std::vector<ArtPiece> medalFixturePieces();
std::vector<ArtPiece> marketFixturePieces();
std::vector<ArtPiece> appPieces();
std::vector<ArtPiece> modulePieces();
std::vector<ArtPiece> medalPieces();
std::vector<ArtPiece> sharePieces();
std::vector<ArtPiece> wallpaperPieces();
std::vector<ArtPiece> messagePieces();
std::vector<ArtPiece> searchPieces();
// The wallpapers the fixture server hands out.
std::vector<ArtPiece> wallpaperFixturePieces();

// The file the piece is written to: "<stem>@2x.png", or "<stem>@2x.jpg" for a name ending in ".jpg"
// (a name that already ends in "@2x" keeps it).
std::string fileNameFor(const std::string& name);

}  // namespace art
