/*
 * Checks that a picture decoded in parts gives the same bytes as the same picture decoded whole
 * and then cropped. busyPixels draws a pattern that is hard on chroma, jpegOf encodes it with a
 * chosen subsampling, and pictureCases collects the JPEG variants and a PNG. The first two tests
 * compare decodePart and resampledPart with Image's own results, with no tolerance. The last
 * covers requests and inputs that must give null.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/tiled_picture.h"

namespace platform {
namespace {

// Sharp colour edges and fine stripes, so that any difference in how chroma is smoothed near a
// part's edges shows.
PixelBuffer busyPixels(int width, int height) {
  PixelBuffer pixels = PixelBuffer::make(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto red = static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff);
      // Green changes every 5 columns, which never lines up for long with blocks of 8, 16 or 32
      // pixels, so colour edges fall inside blocks as well as on their borders.
      const auto green = static_cast<std::uint8_t>(((x / 5) * 40) ^ (y * 11));
      // Bit 3 of x ^ y makes a checkerboard of 8-pixel squares.
      const auto blue = static_cast<std::uint8_t>(((x ^ y) & 8) ? 230 : 20);
      pixels.set(x, y, {red, green, blue, 255});
    }
  }
  return pixels;
}

Data jpegOf(const PixelBuffer& pixels, int subsampling, int flags) {
  tjhandle encoder = tjInitCompress();
  // Left null so that TurboJPEG allocates the output; the bytes are copied into Data before tjFree
  // releases it.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int status = tjCompress2(encoder, pixels.bytes.data(), pixels.width, pixels.stride, pixels.height, TJPF_BGRA,
                                 &out, &size, subsampling, 85, flags);
  // A failed encode gives empty bytes, which the pixel test catches with its check for empty.
  Data bytes = status == 0 ? Data(out, out + size) : Data();
  tjFree(out);
  tjDestroy(encoder);
  return bytes;
}

struct PictureCase {
  std::string name;
  Data bytes;
};

std::vector<PictureCase> pictureCases() {
  // Sides that are no multiple of any block, so that the last blocks are partial.
  const PixelBuffer pixels = busyPixels(203, 141);
  // Each subsampling has its own block shape, from 8 by 8 for 4:4:4 to 32 by 8 for 4:1:1. At 16
  // pixels, 203 columns are 12 whole blocks and 11 columns over.
  std::vector<PictureCase> cases = {
      {"4:2:0", jpegOf(pixels, TJSAMP_420, 0)},
      {"4:2:2", jpegOf(pixels, TJSAMP_422, 0)},
      {"4:4:4", jpegOf(pixels, TJSAMP_444, 0)},
      {"4:4:0", jpegOf(pixels, TJSAMP_440, 0)},
      {"4:1:1", jpegOf(pixels, TJSAMP_411, 0)},
      {"grey", jpegOf(pixels, TJSAMP_GRAY, 0)},
      {"progressive 4:2:0", jpegOf(pixels, TJSAMP_420, TJFLAG_PROGRESSIVE)},
  };
  std::optional<Data> png = Image::fromPixels(pixels)->pngData();
  cases.push_back({"png", png.value_or(Data())});
  return cases;
}

TEST(TiledPictureTest, EveryPartHasTheWholeDecodesPixels) {
  // The parts cover a start on a block edge (96 is a multiple of 8, 16 and 32), starts inside a
  // block, an end at the picture's last pixel, an origin outside it, fractional sides, the whole
  // picture and a single pixel.
  const std::vector<Rect> parts = {
      Rect(0, 0, 64, 64),      Rect(37, 5, 50, 90),   Rect(150, 100, 53, 41), Rect(-10, -10, 30, 30),
      Rect(17.4, 33.6, 9, 9),  Rect(0, 0, 203, 141),  Rect(96, 0, 64, 141),   Rect(1, 1, 1, 1),
  };
  for (const PictureCase& picture : pictureCases()) {
    SCOPED_TRACE(picture.name);
    ASSERT_FALSE(picture.bytes.empty());
    std::shared_ptr<Image> whole = Image::fromData(picture.bytes, 2);
    std::shared_ptr<const TiledPicture> tiled = TiledPicture::fromData(picture.bytes, 2);
    // Stops here on failure, since both pointers are dereferenced below.
    ASSERT_TRUE(whole && tiled);
    EXPECT_EQ(tiled->size(), whole->size());
    for (const Rect& part : parts) {
      SCOPED_TRACE(::testing::Message() << part.minX() << "," << part.minY() << " " << part.width() << "x" << part.height());
      // The rectangle goes to both sides uncut and unrounded, so cropped() and decodePart() must
      // also agree on how to widen and cut it.
      std::shared_ptr<Image> expected = whole->cropped(part, 2);
      std::shared_ptr<Image> decoded = tiled->decodePart(part);
      ASSERT_TRUE(expected && decoded);
      EXPECT_EQ(decoded->scale(), 2);
      EXPECT_EQ(decoded->pixelWidth(), expected->pixelWidth());
      EXPECT_EQ(decoded->pixelHeight(), expected->pixelHeight());
      EXPECT_TRUE(decoded->pixels().bytes == expected->pixels().bytes);
    }
  }
}

TEST(TiledPictureTest, AResampledPartIsTheWholeResampledThere) {
  // Scales pixman holds exactly: halved, a third, doubled, and halved one way only.
  const Data jpeg = jpegOf(busyPixels(204, 144), TJSAMP_420, 0);
  std::shared_ptr<Image> whole = Image::fromData(jpeg);
  std::shared_ptr<const TiledPicture> tiled = TiledPicture::fromData(jpeg);
  ASSERT_TRUE(whole && tiled);
  // Picture pixels per screen pixel are 204 / 102 = 2, 204 / 68 = 3, 204 / 408 = 1/2, and finally
  // 2 across by 1 down.
  const Size sidesCases[] = {{102, 72}, {68, 48}, {408, 288}, {102, 144}};
  for (const Size& sides : sidesCases) {
    std::shared_ptr<Image> resampled = whole->scaledTo(sides);
    // The last part ends in the bottom right corner, where the filter reads past the picture and
    // the edge padding has to match.
    for (const Rect& part : {Rect(0, 0, 30, 20), Rect(13, 7, 21, 33), Rect(sides.width - 17, sides.height - 9, 17, 9)}) {
      SCOPED_TRACE(::testing::Message() << sides.width << "x" << sides.height << " at " << part.minX() << "," << part.minY());
      std::shared_ptr<Image> expected = resampled->cropped(part);
      std::shared_ptr<Image> drawn = tiled->resampledPart(part, sides);
      ASSERT_TRUE(expected && drawn);
      EXPECT_TRUE(drawn->pixels().bytes == expected->pixels().bytes);
    }
  }
}

TEST(TiledPictureTest, KeepsOnlyTheFileAndRefusesWhatDoesNotDecode) {
  const Data jpeg = jpegOf(busyPixels(203, 141), TJSAMP_420, 0);
  std::shared_ptr<const TiledPicture> tiled = TiledPicture::fromData(jpeg);
  ASSERT_TRUE(tiled);
  EXPECT_EQ(tiled->byteCount(), jpeg.size());
  // The picture is 203 by 141, so nothing of this rectangle is left after cutting.
  EXPECT_FALSE(tiled->decodePart(Rect(300, 300, 10, 10))) << "outside the picture";
  EXPECT_FALSE(tiled->decodePart(Rect::null()));
  // Half a file must be refused when the picture is created, not later when a part is asked for.
  EXPECT_FALSE(TiledPicture::fromData(Data(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2))))
      << "cut off";
  EXPECT_FALSE(TiledPicture::fromData(Data{'G', 'I', 'F', '8'}));
  EXPECT_FALSE(TiledPicture::fromFile("/nonexistent/picture.jpg", 1));
  EXPECT_FALSE(TiledPicture::fromFile("", 1));
}

}  // namespace
}  // namespace platform
