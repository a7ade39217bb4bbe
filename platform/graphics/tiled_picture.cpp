/*
 * Serves parts of an encoded picture without keeping its decoded pixels in the object. The
 * factories end in fromData, which checks the bytes before it builds a picture. decodePart turns a
 * request into whole pixels inside the picture, then goes through keptDecode to either a lossless
 * JPEG cut or a crop of the full decode. resampledPart works backwards from screen pixels to the
 * picture pixels they need, gets those from decodePart and draws them with cairo. The members do
 * not change after construction, and each JPEG cut opens its own TurboJPEG handle, so concurrent
 * calls share no decoder state.
 */
#include "platform/graphics/tiled_picture.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/foundation/file_manager.h"
#include "platform/graphics/cairo_support.h"
#include "platform/graphics/image_named_files.h"
#include "platform/graphics/kept_decodes.h"

namespace platform {

namespace {

// Owns one TurboJPEG handle for the length of a cut. Copying is deleted because two owners would
// destroy the same handle twice.
struct TileTransformer {
  tjhandle handle = tjInitTransform();
  TileTransformer() = default;
  ~TileTransformer() {
    if (handle) tjDestroy(handle);
  }
  TileTransformer(const TileTransformer&) = delete;
  TileTransformer& operator=(const TileTransformer&) = delete;
};

struct TileBlocks {
  int width = 0;
  int height = 0;
};

// The sides of the blocks a lossless cut must follow; nothing for a layout TurboJPEG cannot name.
std::optional<TileBlocks> jpegBlocks(tjhandle handle, const Data& bytes) {
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  // The range check matters as much as the status, since the value indexes TurboJPEG's block
  // tables below.
  if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                          &colorspace) != 0 ||
      subsampling < 0 || subsampling >= TJ_NUMSAMP) {
    return std::nullopt;
  }
  // For example 4:2:0 gives 16 by 16 pixels, 4:1:1 gives 32 by 8 and grey 8 by 8.
  return TileBlocks{tjMCUWidth[subsampling], tjMCUHeight[subsampling]};
}

// [from, to) widened by a block each way (chroma is smoothed across block edges) and out to whole
// blocks, within [0, side).
std::pair<int, int> blockSpan(int from, int to, int block, int side) {
  // The start must lie on a block edge for TurboJPEG to crop there; the end need not. With
  // 16-pixel blocks and a side of 203, [37, 87) becomes [16, 103). A start of 0 would give -16,
  // which max() raises to 0.
  const int start = std::max(0, (from - block) / block * block);
  return {start, std::min(side, to + block)};
}

// The picture pixels that screen pixels [from, to) of an axis resampled from `picture` to `screen`
// pixels read, with more than the resampling filter reaches on either side, within the picture.
std::pair<long, long> resampledSpan(long from, long to, long screen, long picture) {
  const double ratio = static_cast<double>(picture) / static_cast<double>(screen);
  // When enlarging, the ratio is below 1 and counts as 1, which keeps the reach at 4 pixels or
  // more.
  const double reach = 2 + 2 * std::max(ratio, 1.0);
  // Halving 204 pixels to 102, screen pixels [13, 34) have ratio 2 and reach 6, so they read [16,
  // 78).
  return {std::max(0L, static_cast<long>(std::floor((static_cast<double>(from) - 2) * ratio - reach))),
          std::min(picture, static_cast<long>(std::ceil((static_cast<double>(to) + 2) * ratio + reach)))};
}

}  // namespace

// A scale of 0 or less becomes 1, because size() divides by it.
TiledPicture::TiledPicture(Data bytes, PixelSides sides, double scale)
    : bytes_(std::move(bytes)), sides_(sides), scale_(scale > 0 ? scale : 1) {}

std::shared_ptr<const TiledPicture> TiledPicture::fromData(Data bytes, double scale) {
  // The view points into bytes, so both checks have to finish before bytes is moved into the
  // picture.
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!Image::canDecode(view)) return nullptr;
  std::optional<PixelSides> sides = Image::headerSides(view);
  if (!sides) return nullptr;
  return std::make_shared<const TiledPicture>(std::move(bytes), *sides, scale);
}

std::shared_ptr<const TiledPicture> TiledPicture::fromFile(const std::string& path, double scale) {
  if (path.empty()) return nullptr;
  std::optional<Data> bytes = files::readFile(path, kImageFileMaximumBytes);
  return bytes ? fromData(std::move(*bytes), scale) : nullptr;
}

std::shared_ptr<const TiledPicture> TiledPicture::named(std::string_view name) {
  for (const NamedImageFile& file : namedImageFiles(name)) {
    // A candidate that cannot be read or decoded is passed over for the next one, so the order of
    // namedImageFiles decides which wins.
    if (auto picture = fromFile(file.path, file.scale)) return picture;
  }
  return nullptr;
}

std::shared_ptr<Image> TiledPicture::decodePart(const Rect& pixelRect) const {
  if (pixelRect.isNull()) return nullptr;
  // Widening comes before cutting to the picture: x from 17.4 to 26.4 becomes 17 to 27, and -10 to
  // 20 becomes 0 to 20.
  const Rect part = pixelRect.standardized().integral().intersection(Rect(0, 0, pixelWidth(), pixelHeight()));
  if (part.isEmpty()) return nullptr;
  // Every JPEG starts with the bytes ff d8; whatever else was accepted takes the whole-decode
  // path.
  const bool jpeg = bytes_.size() > 2 && bytes_[0] == 0xff && bytes_[1] == 0xd8;
  // A view that slides over the picture asks the same parts again, and a PNG's is cut from the
  // whole decoded anew.
  const std::string what = "part " + std::to_string(part.minX()) + ' ' + std::to_string(part.minY()) + ' ' +
                           std::to_string(part.width()) + ' ' + std::to_string(part.height()) + " @" +
                           std::to_string(scale_);
  // The key is built after rounding and cutting, so requests that cover the same pixels have the
  // same key. The scale is part of it because the resulting image carries the scale.
  return keptDecode(bytes_, what, [&] { return jpeg ? decodeJpegPart(part) : cutFromWhole(part); });
}

std::shared_ptr<Image> TiledPicture::resampledPart(const Rect& part, Size sides) const {
  const Rect screen = part.standardized().integral().intersection(Rect(Point{}, sides));
  if (screen.isEmpty()) return nullptr;
  const auto [left, right] = resampledSpan(std::lround(screen.minX()), std::lround(screen.maxX()),
                                           std::lround(sides.width), pixelWidth());
  const auto [top, bottom] = resampledSpan(std::lround(screen.minY()), std::lround(screen.maxY()),
                                           std::lround(sides.height), pixelHeight());
  // Pixel (0, 0) of source is pixel (left, top) of the picture, an offset the matrix below has to
  // take off again.
  std::shared_ptr<Image> source = decodePart(Rect(double(left), double(top), double(right - left), double(bottom - top)));
  SurfacePtr target = makeImageSurface(static_cast<int>(screen.width()), static_cast<int>(screen.height()), false);
  if (!source || !target) return nullptr;
  // As Image::scaledTo draws the whole: the whole picture's rectangle as the clip, its edges
  // padded outwards, the default filter; only the origin is moved to the part.
  cairo_t* cr = cairo_create(target.get());
  cairo_rectangle(cr, -screen.minX(), -screen.minY(), sides.width, sides.height);
  cairo_clip(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source->internals().surface.get());
  const double scaleX = pixelWidth() / sides.width;
  const double scaleY = pixelHeight() / sides.height;
  cairo_matrix_t matrix;
  // A cairo pattern matrix maps target pixels to source pixels. With scale 2, a part starting at
  // 13 and left at 16, target x 0 reads source x 2 * 13 - 16 = 10.
  cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, scaleX * screen.minX() - double(left),
                    scaleY * screen.minY() - double(top));
  cairo_pattern_set_matrix(pattern, &matrix);
  // Without padding, the filter would mix in transparent pixels at the picture's own edges.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this releases just the one created
  // here.
  cairo_pattern_destroy(pattern);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(target.get());
  return makeImage(std::move(target), 1);
}

std::shared_ptr<Image> TiledPicture::cutFromWhole(const Rect& part) const {
  // The full decode is held by this call for no longer than the crop takes.
  std::shared_ptr<Image> whole = Image::fromData(bytes_, scale_);
  return whole ? whole->cropped(part, scale_) : nullptr;
}

std::shared_ptr<Image> TiledPicture::decodeJpegPart(const Rect& part) const {
  TileTransformer transformer;
  if (!transformer.handle) return nullptr;
  std::optional<TileBlocks> blocks = jpegBlocks(transformer.handle, bytes_);
  // A JPEG with an unlisted block layout can still be decoded whole, at the cost of all its
  // pixels.
  if (!blocks) return cutFromWhole(part);
  const auto [left, right] = blockSpan(static_cast<int>(part.minX()), static_cast<int>(part.maxX()), blocks->width,
                                       pixelWidth());
  const auto [top, bottom] = blockSpan(static_cast<int>(part.minY()), static_cast<int>(part.maxY()), blocks->height,
                                       pixelHeight());
  tjtransform cut{};
  cut.r = tjregion{left, top, right - left, bottom - top};
  cut.op = TJXOP_NONE;
  cut.options = TJXOPT_CROP;
  // A null buffer of size 0 makes TurboJPEG allocate the output, which must then go back through
  // tjFree, whether or not the transform succeeded.
  unsigned char* cutBytes = nullptr;
  unsigned long cutSize = 0;
  const int status = tjTransform(transformer.handle, bytes_.data(), static_cast<unsigned long>(bytes_.size()), 1,
                                 &cutBytes, &cutSize, &cut, 0);
  std::shared_ptr<Image> decoded;
  if (status == 0) {
    // Has to decode before cutBytes is freed below.
    decoded = Image::fromData(std::string_view(reinterpret_cast<const char*>(cutBytes), cutSize), scale_);
  }
  tjFree(cutBytes);
  if (!decoded) return nullptr;
  // The part is moved into the cut's coordinates: a part at x 37 in a cut that starts at 16 begins
  // at 21. This trims the margin whose pixels served the smoothing.
  return decoded->cropped(Rect(part.minX() - left, part.minY() - top, part.width(), part.height()), scale_);
}

}  // namespace platform
