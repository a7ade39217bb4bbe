#pragma once
// A drawing context over a cairo bitmap: the stand-in for the phone's drawing context in a
// bitmap or image context.
//
// Coordinates: user space is in points with the origin at the top left and y growing downwards
// (the phone's view-drawing convention); the bitmap has scale × size pixels. Code written for the
// phone's y-up convention calls flipVertically(height) first, as it does there.
//
// Images: drawImage(..., ImageRows::TopDown) draws upright in the current space, as the phone's
// image drawing does. ImageRows::BottomUp places the first row at the rectangle's max-y edge, as
// the phone's low-level context image drawing does, so that after flipVertically the image shows
// upright again. clipToMask takes the same choice.
//
// Every drawing operation goes through the current alpha, blend mode, shadow and clip. Fills,
// strokes and clips consume the current path. Text draws with the fill colour.
//
// One context belongs to one thread at a time.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/affine_transform.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/gradient.h"
#include "platform/graphics/path.h"
#include "platform/graphics/text.h"

namespace platform {

class Image;
class RichText;

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class ImageRows { TopDown, BottomUp };

// How new paint combines with what is there (premultiplied colours, S source, D destination):
//   Normal          S over D
//   Multiply        S × D where both are painted, S over D elsewhere
//   Clear           the painted area becomes transparent (black in an opaque context)
//   Copy            S replaces D inside the painted area
//   SourceIn        S × alpha(D), inside the painted area
//   SourceAtop      S over D, only where D is painted (tints what is there)
//   DestinationIn   D × alpha(S), inside the painted area
//   DestinationOut  D × (1 − alpha(S))
// Copy, SourceIn and DestinationIn only change pixels inside the shape being painted.
enum class BlendMode { Normal, Multiply, Clear, Copy, SourceIn, SourceAtop, DestinationIn, DestinationOut };

// One bitmap kept from picture to picture of one size (a screen's frames, each drawn whole), so that
// drawing frame after frame does not fault fresh pages in each time. A context made over it draws
// into the kept pixels, cleared first, as long as no picture taken from them is still held and the
// size and opacity match; else into a new bitmap, which is kept in the old one's place. Holds at
// most one bitmap. One thread at a time.
class ReusableBitmap {
 public:
  ReusableBitmap();
  ~ReusableBitmap();
  ReusableBitmap(const ReusableBitmap&) = delete;
  ReusableBitmap& operator=(const ReusableBitmap&) = delete;

 private:
  friend class GraphicsContext;
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

// Pixels lent to drawings whose outcome is not known yet (a layer's first display, which may find
// that it draws nothing): a context over it draws into the top-left part of one kept bitmap, as
// large as the largest drawing lent so far up to a bound, and cleared only where the last one
// painted. A picture taken from such a context is a copy. Small drawings, drawings past the bound
// and a drawing begun while another is lent get pixels of their own. One thread at a time.
class ScratchBitmap {
 public:
  ScratchBitmap();
  ~ScratchBitmap();
  ScratchBitmap(const ScratchBitmap&) = delete;
  ScratchBitmap& operator=(const ScratchBitmap&) = delete;

  struct Kept;  // the drawing context's own

 private:
  friend class GraphicsContext;
  std::unique_ptr<Kept> kept_;
};

class GraphicsContext {
 public:
  // A bitmap of size × scale pixels (rounded up), transparent, or black when opaque. A size with
  // no pixels gives a context that draws nothing and makes no image.
  explicit GraphicsContext(Size size, double scale = 1, bool opaque = false);
  // The same, drawing into the reusable bitmap's pixels (see ReusableBitmap).
  GraphicsContext(ReusableBitmap& bitmap, Size size, double scale = 1, bool opaque = false);
  // The same, transparent, drawing on the scratch bitmap's lent pixels (see ScratchBitmap).
  GraphicsContext(ScratchBitmap& scratch, Size size, double scale = 1);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  Size size() const;
  double scale() const;
  bool isOpaque() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // A snapshot of the bitmap at the context's scale; later drawing does not change it. Null for
  // a context without pixels.
  std::shared_ptr<Image> makeImage() const;
  // The bitmap itself as the picture, without a copy; the context's drawing ends there (whatever is
  // drawn after it goes nowhere). Null for a context without pixels.
  std::shared_ptr<Image> takeImage();

  // Everything below the path (colours, line settings, transform, clip, alpha, blend mode,
  // shadow) is saved and restored together. An unmatched restore does nothing.
  void saveState();
  void restoreState();

  // Drawing until the matching end goes onto a layer of its own, which is then painted as one
  // piece under the alpha, blend mode, shadow and clip in force at the begin (a view with an
  // alpha below 1 fades as a whole instead of showing its overlapping parts through each other).
  // Inside the layer they start afresh: alpha 1, normal blending, no shadow.
  void beginTransparencyLayer();
  void endTransparencyLayer();

  // Steps that cannot be undone (a scale of zero, values that are not finite) are skipped.
  void translate(double tx, double ty);
  void scaleBy(double sx, double sy);
  void rotate(double radians);
  void concat(const AffineTransform& transform);
  // Turns the space upside down within the height: translate(0, height), scale(1, −1).
  void flipVertically(double height);
  // User space to points (the bitmap's scale is not included).
  AffineTransform currentTransform() const;

  void beginPath();
  void moveTo(Point p);
  void lineTo(Point p);
  void quadCurveTo(Point control, Point end);
  void curveTo(Point control1, Point control2, Point end);
  // `clockwise` as the phone's drawing-context flag (see path.h): false runs with increasing
  // angles, which looks clockwise in this y-down space.
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  void addRect(const Rect& rect);
  void addRoundedRect(const Rect& rect, double cornerRadius);
  void addEllipse(const Rect& rect);
  void addPath(const Path& path);
  void closePath();
  bool isPathEmpty() const;

  void fillPath(FillRule rule = FillRule::NonZero);
  void strokePath();
  // Fills, then strokes the same path.
  void fillAndStrokePath(FillRule rule = FillRule::NonZero);
  void fillRect(const Rect& rect);
  void strokeRect(const Rect& rect);
  void fillEllipse(const Rect& rect);
  void strokeEllipse(const Rect& rect);
  void strokeLine(Point from, Point to);
  // Makes the rectangle transparent, whatever the blend mode (black in an opaque context).
  void clearRect(const Rect& rect);

  // Narrow the clip; it only ever shrinks until restoreState.
  void clip(FillRule rule = FillRule::NonZero);
  void clipToRect(const Rect& rect);
  // Painting is let through by the image's alpha, or by its grey level when the image is opaque
  // (white lets all through), within the rectangle; nothing is painted outside it.
  void clipToMask(const Image& mask, const Rect& rect, ImageRows rows = ImageRows::TopDown);
  // The bounds of the clip in user space.
  Rect clipBoundingBox() const;

  void setFillColor(const Color& color);
  void setStrokeColor(const Color& color);
  const Color& fillColor() const;
  const Color& strokeColor() const;
  // Multiplies everything painted, from 0 to 1.
  void setAlpha(double alpha);
  void setBlendMode(BlendMode mode);
  void setLineWidth(double width);
  void setLineCap(LineCap cap);
  void setLineJoin(LineJoin join);
  void setMiterLimit(double limit);
  // Alternating on and off lengths starting `phase` into the pattern; empty lengths draw solid.
  void setLineDash(double phase, const std::vector<double>& lengths);
  // Everything painted afterwards casts a shadow: offset in points in the bitmap's own
  // orientation (positive height moves it down, whatever the transform), blur radius in points,
  // colour. A clear colour turns shadows off.
  void setShadow(Size offset, double blur, const Color& color);
  void clearShadow();

  // The gradient from start to end, painted over the whole clip (narrow the clip first).
  void drawLinearGradient(const Gradient& gradient, Point start, Point end, GradientExtend extend = {});
  // Between the start circle and the end circle, painted over the whole clip.
  void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                          double endRadius, GradientExtend extend = {});

  // The image scaled into the rectangle; resizable images keep their caps.
  void drawImage(const Image& image, const Rect& rect, ImageRows rows = ImageRows::TopDown);
  // At its own size in points, its top-left corner at the point.
  void drawImage(const Image& image, Point topLeft);

  // Text in the rectangle (see text.h for the line rules), from its top; the size it took.
  Size drawText(std::string_view text, const Rect& rect, const Font& font, const TextOptions& options = {});
  // One line with its top-left corner at the point; the size it took.
  Size drawText(std::string_view text, Point topLeft, const Font& font);
  // Rich text (rich_text.h) in the rectangle, as drawText: runs without a colour of their own
  // take the fill colour, runs without a font the font.
  Size drawRichText(const RichText& text, const Rect& rect, const Font& font, const TextOptions& options = {});

 private:
  GraphicsContext(ReusableBitmap* bitmap, Size size, double scale, bool opaque);
  void beginDrawing();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
