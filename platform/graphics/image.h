#pragma once
// Images: immutable bitmaps with a scale (pixels per point), shared through std::shared_ptr.
// PNG is read and written through cairo, JPEG through TurboJPEG. Every loader answers null for
// bytes it cannot decode (damaged, truncated, another format); nothing throws.
//
// Named images come from the application's resources and follow the phone's rules for a screen
// of scale 2 (kMainScreenScale): "foo" finds "foo@2x.png" (scale 2) before "foo.png" (scale 1);
// a name with its type ("foo.png", "photo.jpg") keeps that type; "foo@2x.png" is taken as
// asked. A named image is cached while anything holds it, and the most recently asked of up to
// 512 KB of pixels each are kept up to 4 MB in all (a reset clears them all). A missing name is
// logged once; see
// namedOrPlaceholder for views that must show something.
//
// Images may be shared and drawn from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

class ReusableBitmap;

// The scale of the screen this application draws for: named images prefer their "@2x" files,
// and an image context asked for scale 0 uses it.
inline constexpr double kMainScreenScale = 2.0;

// The largest picture decoded: 16 megapixels (64 MB of pixels), above any screen image or photo
// this application shows. A bigger one (a small gzip body can inflate to a 32767 x 32767 JPEG) is
// refused from its header, before any pixel is decoded.
inline constexpr std::int64_t kImageMaximumPixels = 4000 * 4000;
// The most scans a JPEG may hold. Each scan of a progressive JPEG makes the decoder visit every
// block of the scan's components once more, whatever the drawn size, and an empty one takes a dozen
// bytes: within every pixel and byte bound, a file of such scans decoded for minutes. Encoders
// write about ten (libjpeg's progression: ten for colour, six for grey, eighteen for CMYK). At
// 4000 x 4000 pixels a file of this many of the dearest scans found (one code a block over three
// whole components, 94 KB each) decodes in about twice the time an encoder's progressive file of
// those sides takes. A JPEG of more is refused before any pixel is decoded.
inline constexpr std::size_t kJpegMaximumScans = 32;
// The largest image file read.
inline constexpr std::size_t kImageFileMaximumBytes = 32u << 20;

// Asked again and again as a picture is decoded (between a JPEG's rows, as libpng reads a PNG's
// bytes): true ends the decode there, which then gives null as for bytes that do not decode. Called
// on the decoding thread.
using DecodeStop = std::function<bool()>;

// A picture's sides in pixels, as its file's header declares them.
struct PixelSides {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

class Image {
 public:
  struct Internals;  // the bitmap and its settings; only the drawing code sees inside

  // The resource image of that name, or null when there is none (logged once, under "graphics").
  static std::shared_ptr<Image> named(std::string_view name);
  // As named, but a missing image gives the placeholder, so that it shows on screen.
  static std::shared_ptr<Image> namedOrPlaceholder(std::string_view name);
  // A magenta and black checker with a white cross, at kMainScreenScale.
  static std::shared_ptr<Image> placeholder(Size size = {32, 32});
  // The image in a file. A path whose name ends in "@2x" has scale 2; for another path the "@2x"
  // file beside it is preferred when it exists, as named images do.
  static std::shared_ptr<Image> fromFile(const std::string& path);
  // As above, decoded no larger than it needs to cover `drawn` pixels, as fromData with a box is; the
  // picture keeps its size in points. A worker passes `stop`, which ends the decode part way as
  // fromData's does.
  static std::shared_ptr<Image> fromFile(const std::string& path, PixelSides drawn, const DecodeStop& stop = {});
  // PNG or JPEG bytes; null for a picture larger than kImageMaximumPixels or a JPEG of more than
  // kJpegMaximumScans scans.
  static std::shared_ptr<Image> fromData(std::string_view bytes, double scale = 1);
  static std::shared_ptr<Image> fromData(const Data& bytes, double scale = 1);
  // The sides a picture of `picture` pixels needs to be drawn filling a box of `drawn` pixels (a
  // view's size times its screen's scale): its own sides shrunk together, keeping their ratio, to
  // the least that still cover the box on both sides, so that a view that scales it to fill, to
  // fit or to fill with its aspect draws no pixel that is not in the picture. Never more than its
  // own sides; a box with an empty side asks for the whole picture.
  static PixelSides sidesToDraw(PixelSides picture, PixelSides drawn);
  // The sides a picture of `picture` pixels needs to be drawn fitted inside a box of `box` pixels, its
  // ratio kept and all of it shown: shrunk together until the side the box holds tighter meets it
  // (the other rounded up). Never more than its own sides; a box with an empty side asks for the
  // whole picture.
  static PixelSides sidesToFit(PixelSides picture, PixelSides box);
  // As fromData, decoded at sidesToDraw(the header's sides, drawn) and no larger: a JPEG through
  // libjpeg's scaled decoding (in eighths) and then shrunk the rest of the way, a PNG decoded whole
  // and shrunk at once. A shrunk picture keeps the whole one's size in points (its scale shrinks
  // with its pixels), so that whatever places it by its size places it as the whole picture.
  static std::shared_ptr<Image> fromData(std::string_view bytes, double scale, PixelSides drawn);
  static std::shared_ptr<Image> fromData(const Data& bytes, double scale, PixelSides drawn);
  // As above, ended part way (null) once `stop` says so: a worker's decode that must not hold the
  // program's end for the whole of a large picture.
  static std::shared_ptr<Image> fromData(std::string_view bytes, double scale, PixelSides drawn, const DecodeStop& stop);
  // Whether the bytes hold a PNG or JPEG that fromData would take: the header is read (format,
  // sides within kImageMaximumPixels), a JPEG's scans counted (kJpegMaximumScans) and the file
  // checked for its end (a PNG's chunks reach IEND, a JPEG ends with its end marker), but no pixel
  // is decoded.
  static bool canDecode(std::string_view bytes);
  // The sides a PNG's or JPEG's header declares, read without decoding a pixel or checking the rest
  // of the file, so that a caller can refuse a picture by its size before paying for it; nothing
  // for another format or a header that does not read.
  static std::optional<PixelSides> headerSides(std::string_view bytes);
  // A copy of the pixels; null for an empty buffer.
  static std::shared_ptr<Image> fromPixels(const PixelBuffer& pixels, double scale = 1);

  explicit Image(std::shared_ptr<const Internals> internals);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Size in points: pixels divided by the scale.
  Size size() const;
  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const;
  // Has no alpha channel (JPEG, PNG without alpha, opaque image contexts).
  bool isOpaque() const;
  bool isPlaceholder() const;

  // The phone's stretchable image: the left and top caps (points) are kept, the one point after
  // each cap stretches, the rest is the right and bottom cap. A cap of 0 stretches the whole
  // image along that axis.
  std::shared_ptr<Image> stretchable(double leftCapWidth, double topCapHeight) const;
  // Nine slices: the insets (points) are kept, the middle stretches.
  std::shared_ptr<Image> resizable(const EdgeInsets& capInsets) const;
  bool isResizable() const;
  EdgeInsets capInsets() const;
  double leftCapWidth() const { return capInsets().left; }
  double topCapHeight() const { return capInsets().top; }

  // The part of the bitmap inside the pixel rectangle (cut to the bitmap, widened to whole
  // pixels), as a new image of the given scale; null when nothing is left.
  std::shared_ptr<Image> cropped(const Rect& pixelRect, double newScale = 1) const;
  // The image drawn into a new bitmap of that size in points (caps are honoured).
  std::shared_ptr<Image> scaledTo(Size newSize, double newScale = 1) const;
  // The same at scale 1, drawn into the reusable bitmap's pixels (see ReusableBitmap).
  std::shared_ptr<Image> scaledTo(ReusableBitmap& bitmap, Size newSize) const;
  // Turned by quarter turns, clockwise on screen for positive counts.
  std::shared_ptr<Image> rotatedQuarterTurns(int turns) const;
  // The same pixels with another scale.
  std::shared_ptr<Image> withScale(double newScale) const;

  // Null when cairo cannot encode the pixels; error, when given, then says why.
  std::optional<Data> pngData(std::string* error = nullptr) const;
  // Quality from 0 (smallest) to 1 (best). Transparent parts come out black.
  std::optional<Data> jpegData(double quality) const;
  PixelBuffer pixels() const;

  const Internals& internals() const { return *internals_; }

 private:
  std::shared_ptr<const Internals> internals_;
};

}  // namespace platform
