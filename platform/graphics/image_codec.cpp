// Reading and writing image files: PNG through cairo, JPEG through TurboJPEG (headers, encoding)
// and libjpeg (decoding, which TurboJPEG cannot stop part way).

#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <jpeglib.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/graphics/cairo_support.h"

namespace platform {

namespace {

// cairo's 32-bit pixels are native-endian words, so the byte order TurboJPEG and libjpeg must use
// depends on the machine.
constexpr TJPF kNativePixelFormat = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;
constexpr J_COLOR_SPACE kNativeColorSpace = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// cairo cannot make surfaces larger than this on either side.
constexpr int kMaxSide = 32767;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

bool isPng(std::string_view bytes) { return bytes.starts_with(kPngSignature); }

bool isJpeg(std::string_view bytes) { return bytes.starts_with("\xff\xd8\xff"); }

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Whether a picture of these sides may be decoded: cairo's limit on a side and ours on the total.
bool sidesAllowed(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kImageMaximumPixels;
}

// As sidesAllowed, saying why a picture about to be decoded is refused.
bool sidesAllowedForDecoding(std::int64_t width, std::int64_t height) {
  if (sidesAllowed(width, height)) return true;
  if (width <= 0 || height <= 0) return false;
  log("graphics", "refusing a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels: the most decoded is " + std::to_string(kImageMaximumPixels) + " pixels, " +
                      std::to_string(kMaxSide) + " a side");
  return false;
}

// The start-of-scan markers in a JPEG, counted as the byte pairs FF DA anywhere in the file: a
// count no decode can pass, since entropy-coded data never holds the pair (a 0xFF there is followed
// by 0x00 or a restart marker); the pair in a metadata segment only makes the count err high.
std::size_t jpegScans(std::string_view bytes) {
  constexpr std::string_view kStartOfScan("\xff\xda", 2);
  std::size_t scans = 0;
  for (std::size_t at = bytes.find(kStartOfScan); at != std::string_view::npos; at = bytes.find(kStartOfScan, at + 2)) {
    ++scans;
  }
  return scans;
}

// Whether the JPEG's scans are few enough to decode, saying why one about to be decoded is refused.
bool scansAllowedForDecoding(std::string_view bytes) {
  const std::size_t scans = jpegScans(bytes);
  if (scans <= kJpegMaximumScans) return true;
  log("graphics", "refusing a JPEG of " + std::to_string(scans) + " scans: the most decoded is " +
                      std::to_string(kJpegMaximumScans));
  return false;
}

// The sides in the IHDR chunk that must come first; nothing when it is not there.
std::optional<std::pair<std::int64_t, std::int64_t>> pngSides(std::string_view bytes) {
  constexpr std::size_t kHeaderChunkEnd = 8 + 8 + 13;
  if (bytes.size() < kHeaderChunkEnd || bytes.substr(12, 4) != "IHDR" || bigEndian32(bytes, 8) != 13) return std::nullopt;
  return std::pair<std::int64_t, std::int64_t>{bigEndian32(bytes, 16), bigEndian32(bytes, 20)};
}

// Whether the chunks follow one another to IEND without running past the end: a cheap test for a
// cut-off file that decodes no pixels.
bool pngChunksComplete(std::string_view bytes) {
  std::size_t at = kPngSignature.size();
  while (bytes.size() - at >= 12) {
    std::uint64_t length = bigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    if (bytes.substr(at + 4, 4) == "IEND") return true;
    at += 12 + length;
  }
  return false;
}

// Whether the end-of-image marker closes the file; padding some writers add after it is allowed.
bool jpegEndsWithItsMarker(std::string_view bytes) {
  std::size_t end = bytes.find_last_not_of(std::string_view("\0\xff\r\n ", 5));
  return end != std::string_view::npos && end >= 1 && bytes.substr(end - 1, 2) == "\xff\xd9";
}

struct JpegHeader {
  int width = 0;
  int height = 0;
};

std::optional<JpegHeader> jpegHeader(tjhandle decoder, std::string_view bytes) {
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (tjDecompressHeader3(decoder, data, static_cast<unsigned long>(bytes.size()), &width, &height, &subsampling,
                          &colorspace) != 0) {
    return std::nullopt;
  }
  return JpegHeader{width, height};
}

struct PngReader {
  std::string_view bytes;
  const DecodeStop& stop;
  std::size_t offset = 0;
};

// libpng reads as it inflates, a chunk's piece at a time: a stop asked for fails the next read.
cairo_status_t readPngBytes(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  if (reader->bytes.size() - reader->offset < length || (reader->stop && reader->stop())) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendPngBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<Data*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Brings any other format cairo may hand back to the two we keep.
SurfacePtr normalizedSurface(SurfacePtr surface) {
  cairo_format_t format = cairo_image_surface_get_format(surface.get());
  if (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) return surface;
  SurfacePtr converted = makeImageSurface(cairo_image_surface_get_width(surface.get()),
                                          cairo_image_surface_get_height(surface.get()), false);
  if (!converted) return nullptr;
  cairo_t* cr = cairo_create(converted.get());
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return converted;
}

SurfacePtr decodePng(std::string_view bytes, const DecodeStop& stop) {
  auto sides = pngSides(bytes);
  if (!sides || !sidesAllowedForDecoding(sides->first, sides->second)) return nullptr;
  PngReader reader{bytes, stop};
  SurfacePtr surface = adoptSurface(cairo_image_surface_create_from_png_stream(readPngBytes, &reader));
  if (!surface) return nullptr;
  return normalizedSurface(std::move(surface));
}

struct JpegHandle {
  tjhandle handle;
  explicit JpegHandle(tjhandle h) : handle(h) {}
  ~JpegHandle() {
    if (handle) tjDestroy(handle);
  }
  JpegHandle(const JpegHandle&) = delete;
  JpegHandle& operator=(const JpegHandle&) = delete;
};

// One of libjpeg's scaled decodings (eighths of the picture) and the sides it gives.
struct JpegScaling {
  tjscalingfactor factor{1, 1};
  int width = 0;
  int height = 0;
};

// The smallest of libjpeg's scaled decodings (never more than the whole) that still has at least
// the wanted sides.
JpegScaling jpegScaling(int width, int height, std::optional<PixelSides> wanted) {
  JpegScaling best{{1, 1}, width, height};
  if (!wanted) return best;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor factor = factors[i];
    if (factor.num > factor.denom) continue;
    const int scaledWidth = TJSCALED(width, factor);
    const int scaledHeight = TJSCALED(height, factor);
    if (scaledWidth >= wanted->width && scaledHeight >= wanted->height && scaledWidth <= best.width &&
        scaledHeight <= best.height) {
      best = {factor, scaledWidth, scaledHeight};
    }
  }
  return best;
}

// libjpeg ends a decode by calling its error handler, which must not return: it jumps back to
// where the decode began, as TurboJPEG does. A warning (a file cut short, a scan out of its
// progression) fails the decode too, like a damaged PNG.
struct JpegFailure {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1); }

void jpegMessage(j_common_ptr info, int level) {
  if (level < 0) jpegFailed(info);
}

void jpegSilent(j_common_ptr) {}

// libjpeg reports its progress at each row of blocks of each scan it reads and each row it puts
// out: a stop asked for ends the decode there.
struct JpegProgress {
  jpeg_progress_mgr manager;
  const DecodeStop* stop;
};

void jpegProgressed(j_common_ptr info) {
  const bool stopped = (*reinterpret_cast<JpegProgress*>(info->progress)->stop)();
  if (stopped) jpegFailed(info);
}

struct JpegDecompression {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  JpegProgress progress{};
  bool created = false;
  JpegDecompression() = default;
  ~JpegDecompression() {
    if (created) jpeg_destroy_decompress(&info);
  }
  JpegDecompression(const JpegDecompression&) = delete;
  JpegDecompression& operator=(const JpegDecompression&) = delete;
};

// The picture at the scaling's sides into rows of `stride` bytes; false when libjpeg fails, warns
// or is stopped. Nothing with a destructor lives in this frame, so the jump back skips none.
bool readJpeg(JpegDecompression& jpeg, std::string_view bytes, const JpegScaling& scaling, unsigned char* pixels,
              std::ptrdiff_t stride, const DecodeStop& stop) {
  jpeg_decompress_struct& info = jpeg.info;
  info.err = jpeg_std_error(&jpeg.failure.manager);
  jpeg.failure.manager.error_exit = jpegFailed;
  jpeg.failure.manager.emit_message = jpegMessage;
  jpeg.failure.manager.output_message = jpegSilent;
  if (setjmp(jpeg.failure.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg.created = true;
  if (stop) {
    jpeg.progress.manager.progress_monitor = jpegProgressed;
    jpeg.progress.stop = &stop;
    info.progress = &jpeg.progress.manager;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.scale_num = static_cast<unsigned int>(scaling.factor.num);
  info.scale_denom = static_cast<unsigned int>(scaling.factor.denom);
  info.out_color_space = kNativeColorSpace;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(scaling.width) ||
      info.output_height != static_cast<JDIMENSION>(scaling.height)) {
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels + static_cast<std::ptrdiff_t>(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

// The whole picture, or with wanted sides the least of libjpeg's scaled decodings that has them.
SurfacePtr decodeJpeg(std::string_view bytes, std::optional<PixelSides> wanted, const DecodeStop& stop) {
  JpegHandle decoder(tjInitDecompress());
  if (!decoder.handle) return nullptr;
  std::optional<JpegHeader> header = jpegHeader(decoder.handle, bytes);
  if (!header || !sidesAllowedForDecoding(header->width, header->height) || !scansAllowedForDecoding(bytes)) {
    return nullptr;
  }
  const JpegScaling scaling = jpegScaling(header->width, header->height, wanted);
  SurfacePtr surface = makeImageSurface(scaling.width, scaling.height, true);
  if (!surface) return nullptr;
  cairo_surface_flush(surface.get());
  JpegDecompression jpeg;
  if (!readJpeg(jpeg, bytes, scaling, cairo_image_surface_get_data(surface.get()),
                cairo_image_surface_get_stride(surface.get()), stop)) {
    return nullptr;
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Each pixel the average of a 2 x 2 block of the picture's (a last odd column or row averaged
// with itself): a cheap step down that leaves cairo's filter, several times as slow on a large
// picture, only the last factor under 2.
SurfacePtr halved(const SurfacePtr& whole) {
  const int width = cairo_image_surface_get_width(whole.get());
  const int height = cairo_image_surface_get_height(whole.get());
  const bool opaque = cairo_image_surface_get_format(whole.get()) == CAIRO_FORMAT_RGB24;
  SurfacePtr half = makeImageSurface((width + 1) / 2, (height + 1) / 2, opaque);
  if (!half) return nullptr;
  cairo_surface_flush(whole.get());
  cairo_surface_flush(half.get());
  const unsigned char* from = cairo_image_surface_get_data(whole.get());
  const std::ptrdiff_t fromStride = cairo_image_surface_get_stride(whole.get());
  unsigned char* to = cairo_image_surface_get_data(half.get());
  const std::ptrdiff_t toStride = cairo_image_surface_get_stride(half.get());
  for (int y = 0; y < (height + 1) / 2; ++y) {
    const unsigned char* top = from + 2 * y * fromStride;
    const unsigned char* bottom = from + std::min(2 * y + 1, height - 1) * fromStride;
    unsigned char* row = to + y * toStride;
    for (int x = 0; x < (width + 1) / 2; ++x) {
      const int left = 8 * x;
      const int right = 4 * std::min(2 * x + 1, width - 1);
      for (int channel = 0; channel < 4; ++channel) {
        const int sum = top[left + channel] + top[right + channel] + bottom[left + channel] + bottom[right + channel];
        row[4 * x + channel] = static_cast<unsigned char>((sum + 2) / 4);
      }
    }
  }
  cairo_surface_mark_dirty(half.get());
  return half;
}

// The picture resampled down to the sides: halved while it stays at least that large, then cairo's
// default filter, which averages the pixels a shrunk one covers. One no larger is kept as it is.
SurfacePtr shrunkTo(SurfacePtr whole, PixelSides sides) {
  if (!whole) return nullptr;
  int width = cairo_image_surface_get_width(whole.get());
  int height = cairo_image_surface_get_height(whole.get());
  auto fits = [&sides](int w, int h) { return w <= sides.width && h <= sides.height; };
  while (whole && !fits(width, height) && (width + 1) / 2 >= sides.width && (height + 1) / 2 >= sides.height) {
    whole = halved(whole);
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
  if (!whole || fits(width, height)) return whole;
  const bool opaque = cairo_image_surface_get_format(whole.get()) == CAIRO_FORMAT_RGB24;
  SurfacePtr shrunk = makeImageSurface(static_cast<int>(sides.width), static_cast<int>(sides.height), opaque);
  if (!shrunk) return nullptr;
  cairo_t* cr = cairo_create(shrunk.get());
  cairo_scale(cr, static_cast<double>(sides.width) / width, static_cast<double>(sides.height) / height);
  cairo_set_source_surface(cr, whole.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return shrunk;
}

std::string withTwoXSuffix(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "@2x";
  return path.substr(0, dot) + "@2x" + path.substr(dot);
}

bool namesTwoX(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  std::string stem = path.substr(0, (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                                        ? path.size()
                                        : dot);
  return stem.ends_with("@2x");
}

// An empty box asks for the whole picture.
std::shared_ptr<Image> readImageFile(const std::string& path, double scale, PixelSides drawn, const DecodeStop& stop) {
  std::optional<Data> bytes = files::readFile(path, kImageFileMaximumBytes);
  if (!bytes) return nullptr;
  if (drawn.width <= 0 || drawn.height <= 0) return Image::fromData(*bytes, scale);
  return Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), scale, drawn, stop);
}

}  // namespace

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale) {
  SurfacePtr surface;
  if (isPng(bytes)) {
    surface = decodePng(bytes, {});
  } else if (isJpeg(bytes)) {
    surface = decodeJpeg(bytes, std::nullopt, {});
  }
  return makeImage(std::move(surface), scale);
}

std::shared_ptr<Image> Image::fromData(const Data& bytes, double scale) {
  return fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scale);
}

namespace {

std::int64_t roundedUp(std::int64_t numerator, std::int64_t denominator) {
  return (numerator + denominator - 1) / denominator;
}

}  // namespace

PixelSides Image::sidesToDraw(PixelSides picture, PixelSides drawn) {
  if (drawn.width <= 0 || drawn.height <= 0 || drawn.width >= picture.width || drawn.height >= picture.height) {
    return picture;
  }
  // The side the box asks the larger share of sets the shrink; the other is rounded up to cover.
  const PixelSides sides = drawn.width * picture.height >= drawn.height * picture.width
                               ? PixelSides{drawn.width, roundedUp(picture.height * drawn.width, picture.width)}
                               : PixelSides{roundedUp(picture.width * drawn.height, picture.height), drawn.height};
  if (sides.width >= picture.width || sides.height >= picture.height) return picture;
  return sides;
}

PixelSides Image::sidesToFit(PixelSides picture, PixelSides box) {
  if (box.width <= 0 || box.height <= 0 || (box.width >= picture.width && box.height >= picture.height)) return picture;
  return box.width * picture.height <= box.height * picture.width
             ? PixelSides{box.width, roundedUp(picture.height * box.width, picture.width)}
             : PixelSides{roundedUp(picture.width * box.height, picture.height), box.height};
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, PixelSides drawn) {
  return fromData(bytes, scale, drawn, DecodeStop());
}

std::shared_ptr<Image> Image::fromData(std::string_view bytes, double scale, PixelSides drawn, const DecodeStop& stop) {
  const std::optional<PixelSides> whole = headerSides(bytes);
  if (!whole) return nullptr;
  const PixelSides sides = sidesToDraw(*whole, drawn);
  SurfacePtr surface;
  if (isPng(bytes)) {
    surface = decodePng(bytes, stop);
  } else if (isJpeg(bytes)) {
    surface = decodeJpeg(bytes, sides, stop);
  }
  // The side that set the shrink is exact, so its share keeps the whole picture's points.
  const double shrink = std::min(static_cast<double>(sides.width) / static_cast<double>(whole->width),
                                 static_cast<double>(sides.height) / static_cast<double>(whole->height));
  return makeImage(shrunkTo(std::move(surface), sides), scale * shrink);
}

std::shared_ptr<Image> Image::fromData(const Data& bytes, double scale, PixelSides drawn) {
  return fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), scale, drawn);
}

// libjpeg takes a header cut short for a warning and leaves the sides unset; sides of zero are no
// picture in either format.
std::optional<PixelSides> Image::headerSides(std::string_view bytes) {
  std::optional<PixelSides> sides;
  if (isPng(bytes)) {
    if (auto png = pngSides(bytes)) sides = PixelSides{png->first, png->second};
  } else if (isJpeg(bytes)) {
    JpegHandle decoder(tjInitDecompress());
    std::optional<JpegHeader> header = decoder.handle ? jpegHeader(decoder.handle, bytes) : std::nullopt;
    if (header) sides = PixelSides{header->width, header->height};
  }
  if (!sides || sides->width <= 0 || sides->height <= 0) return std::nullopt;
  return sides;
}

bool Image::canDecode(std::string_view bytes) {
  std::optional<PixelSides> sides = headerSides(bytes);
  if (!sides || !sidesAllowed(sides->width, sides->height)) return false;
  return isPng(bytes) ? pngChunksComplete(bytes) : jpegEndsWithItsMarker(bytes) && jpegScans(bytes) <= kJpegMaximumScans;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path) { return fromFile(path, PixelSides{}); }

std::shared_ptr<Image> Image::fromFile(const std::string& path, PixelSides drawn, const DecodeStop& stop) {
  if (path.empty()) return nullptr;
  if (namesTwoX(path)) return readImageFile(path, 2, drawn, stop);
  std::string twoX = withTwoXSuffix(path);
  if (files::exists(twoX)) {
    if (auto image = readImageFile(twoX, 2, drawn, stop)) return image;
  }
  return readImageFile(path, 1, drawn, stop);
}

std::optional<Data> Image::pngData(std::string* error) const {
  Data out;
  const cairo_status_t status = cairo_surface_write_to_png_stream(internals_->surface.get(), appendPngBytes, &out);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("the pixels cannot be encoded as PNG: ") + cairo_status_to_string(status);
    return std::nullopt;
  }
  return out;
}

std::optional<Data> Image::jpegData(double quality) const {
  JpegHandle encoder(tjInitCompress());
  if (!encoder.handle) return std::nullopt;
  cairo_surface_t* surface = internals_->surface.get();
  cairo_surface_flush(surface);
  int tjQuality = std::isnan(quality) ? 100 : static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  unsigned char* jpeg = nullptr;
  unsigned long jpegSize = 0;
  // The premultiplied colour bytes are taken as they are: transparent parts come out black.
  int status = tjCompress2(encoder.handle, cairo_image_surface_get_data(surface), pixelWidth(),
                           cairo_image_surface_get_stride(surface), pixelHeight(), kNativePixelFormat, &jpeg, &jpegSize,
                           TJSAMP_420, std::max(1, tjQuality), TJFLAG_ACCURATEDCT);
  std::optional<Data> out;
  if (status == 0) out = Data(jpeg, jpeg + jpegSize);
  tjFree(jpeg);
  return out;
}

}  // namespace platform
