#pragma once
// A picture larger than a screen, held as its file's bytes and decoded a part at a time, so that
// only the part in view costs pixels. A JPEG's part is cut from the file losslessly (whole blocks
// around it, with a block's margin so that the colour smoothing at its edges matches) and only that
// is decoded; a PNG, which cannot be entered in the middle, is decoded whole and let go once its
// part is copied. Either way the part's pixels are those of the whole picture Image::fromData
// decodes, and a part resampled to a size is what the whole resampled holds there.
//
// Immutable; may be shared and decoded from any thread.

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"

namespace platform {

class TiledPicture {
 public:
  // Null for bytes that Image::canDecode refuses.
  static std::shared_ptr<const TiledPicture> fromData(Data bytes, double scale = 1);
  // The resource picture of that name, found as Image::named finds it ("foo" is "foo@2x.png" at
  // scale 2 before "foo.png"); null when none decodes.
  static std::shared_ptr<const TiledPicture> named(std::string_view name);
  // The picture in the file at that scale; null for a path that reads no picture.
  static std::shared_ptr<const TiledPicture> fromFile(const std::string& path, double scale);

  TiledPicture(Data bytes, PixelSides sides, double scale);

  int pixelWidth() const { return static_cast<int>(sides_.width); }
  int pixelHeight() const { return static_cast<int>(sides_.height); }
  double scale() const { return scale_; }
  // Size in points: pixels divided by the scale.
  Size size() const { return {pixelWidth() / scale_, pixelHeight() / scale_}; }
  // The bytes kept: the file's, not its pixels.
  std::size_t byteCount() const { return bytes_.size(); }

  // The pixels inside the rectangle (pixels of the picture; cut to it, widened to whole pixels),
  // as an image of the picture's scale; null when nothing is left or the bytes do not decode.
  std::shared_ptr<Image> decodePart(const Rect& pixelRect) const;
  // The pixels inside `part` of the picture resampled to `sides` pixels, at scale 1: those that
  // Image::scaledTo gives there from the whole picture. Exactly those when pixman's 16.16 fixed
  // point holds the scale exactly (1, 2, 3, 1/2, ...); otherwise pixman's
  // rounding of the scale drifts differently from the part's origin than from the whole's, and a
  // pixel here and there differs by a level or two.
  std::shared_ptr<Image> resampledPart(const Rect& part, Size sides) const;

 private:
  std::shared_ptr<Image> decodeJpegPart(const Rect& part) const;
  std::shared_ptr<Image> cutFromWhole(const Rect& part) const;

  Data bytes_;
  PixelSides sides_;
  double scale_ = 1;
};

}  // namespace platform
