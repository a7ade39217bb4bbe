#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/tiled_picture.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/test_environment.h"

namespace platform {
namespace {

constexpr Rgba8 kImageRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kImageBlue{0, 0, 255, 255};
constexpr Rgba8 kImageClear{0, 0, 0, 0};

// Four quadrants: red, green / blue, transparent; 20 × 10 points at the given scale.
std::shared_ptr<Image> quadrants(double scale = 1) {
  GraphicsContext context({20, 10}, scale);
  context.setFillColor(Color::redColor());
  context.fillRect(Rect(0, 0, 10, 5));
  context.setFillColor(Color::greenColor());
  context.fillRect(Rect(10, 0, 10, 5));
  context.setFillColor(Color::blueColor());
  context.fillRect(Rect(0, 5, 10, 5));
  return context.makeImage();
}

std::string bytesOf(const Data& data) { return std::string(data.begin(), data.end()); }

bool nearImagePixel(Rgba8 a, Rgba8 b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

TEST(ImageTest, PngRoundTripKeepsPixelsAndAlpha) {
  std::shared_ptr<Image> drawn = quadrants(2);
  std::optional<Data> png = drawn->pngData();
  ASSERT_TRUE(png);
  std::shared_ptr<Image> decoded = Image::fromData(*png, 2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 40);
  EXPECT_EQ(decoded->pixelHeight(), 20);
  EXPECT_EQ(decoded->size(), (Size{20, 10}));
  EXPECT_FALSE(decoded->isOpaque());
  PixelBuffer pixels = decoded->pixels();
  EXPECT_EQ(pixels.at(0, 0), kImageRed);
  EXPECT_EQ(pixels.at(39, 0), kGreen);
  EXPECT_EQ(pixels.at(0, 19), kImageBlue);
  EXPECT_EQ(pixels.at(39, 19), kImageClear);
}

TEST(ImageTest, JpegRoundTripKeepsSizeAndApproximateColour) {
  std::shared_ptr<Image> drawn = quadrants();
  std::optional<Data> jpeg = drawn->jpegData(0.9);
  ASSERT_TRUE(jpeg);
  std::shared_ptr<Image> decoded = Image::fromData(*jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(decoded->isOpaque());
  EXPECT_EQ(decoded->pixelWidth(), 20);
  EXPECT_EQ(decoded->pixelHeight(), 10);
  PixelBuffer pixels = decoded->pixels();
  EXPECT_TRUE(nearImagePixel(pixels.at(2, 1), kImageRed, 40));
  EXPECT_TRUE(nearImagePixel(pixels.at(17, 1), kGreen, 40));
  EXPECT_TRUE(nearImagePixel(pixels.at(2, 8), kImageBlue, 40));
  // JPEG keeps no alpha: the transparent quadrant comes back black.
  EXPECT_TRUE(nearImagePixel(pixels.at(17, 8), Rgba8{0, 0, 0, 255}, 40));
}

// A picture decoded smaller averages what each of its pixels covers: one-pixel black and white
// stripes come out grey, where picking pixels would give black or white. Its size in points stays
// the whole picture's.
TEST(ImageTest, APictureDecodedSmallerAveragesWhatEachPixelCovers) {
  // Seven pixels to one: a filter that samples between two pixels cannot pass for averaging.
  GraphicsContext context({700, 525}, 1, true);
  context.setFillColor(Color::whiteColor());
  context.fillRect(Rect(0, 0, 700, 525));
  context.setFillColor(Color::blackColor());
  for (int x = 0; x < 700; x += 2) context.fillRect(Rect(x, 0, 1, 525));
  std::shared_ptr<Image> stripes = context.makeImage();
  for (bool asJpeg : {false, true}) {
    SCOPED_TRACE(asJpeg ? "JPEG" : "PNG");
    std::optional<Data> bytes = asJpeg ? stripes->jpegData(1) : stripes->pngData();
    ASSERT_TRUE(bytes);
    std::shared_ptr<Image> decoded = Image::fromData(bytesOf(*bytes), 2, PixelSides{100, 50});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 100);
    EXPECT_EQ(decoded->pixelHeight(), 75) << "the box's width sets the shrink; the height covers it";
    EXPECT_EQ(decoded->size(), (Size{350, 262.5}));
    const PixelBuffer pixels = decoded->pixels();
    for (auto [x, y] : {std::pair{0, 0}, {50, 37}, {99, 74}}) {
      EXPECT_TRUE(nearImagePixel(pixels.at(x, y), Rgba8{128, 128, 128, 255}, 28)) << x << ", " << y;
    }
  }
}

// Fitted inside a box, a picture shrinks until the side the box holds tighter meets it, never grows.
TEST(ImageTest, SidesToFitABox) {
  struct Case {
    PixelSides picture, box, fitted;
  };
  for (const Case& c : {Case{{1280, 1920}, {640, 1136}, {640, 960}}, Case{{2000, 1000}, {640, 1136}, {640, 320}},
                        Case{{1000, 3000}, {640, 1136}, {379, 1136}}, Case{{500, 400}, {640, 1136}, {500, 400}},
                        Case{{1280, 1920}, {}, {1280, 1920}}, Case{{1280, 1920}, {640, 0}, {1280, 1920}}}) {
    const PixelSides fitted = Image::sidesToFit(c.picture, c.box);
    EXPECT_EQ(fitted.width, c.fitted.width) << c.picture.width << " x " << c.picture.height << " in " << c.box.width;
    EXPECT_EQ(fitted.height, c.fitted.height) << c.picture.width << " x " << c.picture.height << " in " << c.box.width;
  }
}

// A picture of a pixel or a line of them halves no further: its decode ends, whatever the box.
TEST(ImageTest, ThePicturesSmallestSidesDecodeForAnyBox) {
  for (Size sides : {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{3, 3}}) {
    GraphicsContext context(sides, 1, true);
    std::optional<Data> png = context.makeImage()->pngData();
    ASSERT_TRUE(png);
    for (PixelSides drawn : {PixelSides{}, PixelSides{1, 1}, PixelSides{2, 1}}) {
      std::shared_ptr<Image> decoded = Image::fromData(*png, 1, drawn);
      ASSERT_TRUE(decoded) << sides.width << " x " << sides.height;
      EXPECT_LE(decoded->pixelWidth(), sides.width);
      EXPECT_GE(decoded->pixelWidth(), std::min<double>(sides.width, drawn.width));
    }
  }
}

TEST(ImageTest, LowerJpegQualityGivesSmallerData) {
  // Noise-like content so that quality makes a difference.
  PixelBuffer noise = PixelBuffer::make(64, 64);
  std::uint32_t seed = 12345;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      seed = seed * 1103515245u + 12345u;
      auto v = static_cast<std::uint8_t>(seed >> 24);
      noise.set(x, y, Rgba8{v, static_cast<std::uint8_t>(255 - v), v, 255});
    }
  }
  std::shared_ptr<Image> image = Image::fromPixels(noise);
  ASSERT_TRUE(image);
  std::optional<Data> best = image->jpegData(1.0);
  std::optional<Data> worst = image->jpegData(0.0);
  ASSERT_TRUE(best && worst);
  EXPECT_LT(worst->size(), best->size());
}

TEST(ImageTest, DamagedBytesFailTheDecodeTest) {
  std::string png = bytesOf(*quadrants()->pngData());
  std::string jpeg = bytesOf(*quadrants()->jpegData(0.8));
  ASSERT_TRUE(Image::canDecode(png));
  ASSERT_TRUE(Image::canDecode(jpeg));
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", "this is not an image at all, just text"},
      {"png signature only", png.substr(0, 8)},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png without its last bytes", png.substr(0, png.size() - 12)},
      {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
      {"jpeg header only", jpeg.substr(0, 20)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(Image::canDecode(bytes));
    EXPECT_EQ(Image::fromData(bytes), nullptr);
  }
}

// The sides written into a picture's header, as a hostile file would claim them.
std::string withSides(std::string bytes, std::uint32_t width, std::uint32_t height) {
  auto put = [&](std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
  };
  if (bytes.starts_with("\x89PNG")) {
    put(16, width, 4);
    put(20, height, 4);
  } else {
    std::size_t frame = bytes.find("\xff\xc0");
    put(frame + 5, height, 2);
    put(frame + 7, width, 2);
  }
  return bytes;
}

// The pixel limit is judged from the header alone: a picture claiming more is refused before any
// pixel is decoded, whatever its sides are within the per-side limit.
TEST(ImageTest, PicturesOverThePixelLimitAreRefusedFromTheirHeader) {
  ASSERT_EQ(kImageMaximumPixels, 4000 * 4000);
  std::string png = bytesOf(*quadrants()->pngData());
  std::string jpeg = bytesOf(*quadrants()->jpegData(0.8));
  ASSERT_NE(jpeg.find("\xff\xc0"), std::string::npos) << "a baseline JPEG";
  for (const std::string& picture : {png, jpeg}) {
    SCOPED_TRACE(picture.substr(1, 3));
    EXPECT_TRUE(Image::canDecode(withSides(picture, 4000, 4000)));
    EXPECT_TRUE(Image::canDecode(withSides(picture, 16000, 1000)));
    EXPECT_FALSE(Image::canDecode(withSides(picture, 4001, 4000)));
    EXPECT_FALSE(Image::canDecode(withSides(picture, 32767, 32767)));
    LogCapture capture;
    EXPECT_EQ(Image::fromData(withSides(picture, 32767, 32767)), nullptr);
    EXPECT_TRUE(capture.contains("refusing a picture of 32767 x 32767 pixels"));
  }
  EXPECT_TRUE(Image::canDecode(jpeg + std::string(16, '\0'))) << "padding after the end marker";
}

// Each scan of a progressive JPEG makes the decoder visit every block once more, whatever the drawn
// size, and an empty one takes a dozen bytes: such a file within every pixel and byte bound decoded
// for minutes. Every gate takes a file of as many scans as the bound and refuses one of a scan more
// before decoding a pixel.
TEST(ImageTest, AJpegOfMoreScansThanTheBoundIsRefusedBeforeItsPixels) {
  struct Gate {
    const char* what;
    std::function<bool(const std::string&)> takes;
  };
  const Gate gates[] = {
      {"Image::canDecode", [](const std::string& bytes) { return Image::canDecode(bytes); }},
      {"Image::fromData, whole", [](const std::string& bytes) { return Image::fromData(bytes) != nullptr; }},
      {"Image::fromData, at drawn sides",
       [](const std::string& bytes) { return Image::fromData(bytes, 1, PixelSides{16, 12}) != nullptr; }},
      {"TiledPicture::fromData",
       [](const std::string& bytes) { return TiledPicture::fromData(Data(bytes.begin(), bytes.end())) != nullptr; }},
  };
  const std::string atTheBound = testing::scanHeavyJpeg(64, 48, static_cast<int>(kJpegMaximumScans));
  const std::string pastTheBound = testing::scanHeavyJpeg(64, 48, static_cast<int>(kJpegMaximumScans) + 1);
  const std::string thousands = testing::scanHeavyJpeg(64, 48, 3000);
  for (const Gate& gate : gates) {
    SCOPED_TRACE(gate.what);
    EXPECT_TRUE(gate.takes(atTheBound));
    EXPECT_FALSE(gate.takes(pastTheBound));
    EXPECT_FALSE(gate.takes(thousands));
  }
  LogCapture capture;
  EXPECT_EQ(Image::fromData(thousands, 1, PixelSides{16, 12}), nullptr);
  EXPECT_TRUE(capture.contains("refusing a JPEG of 3000 scans: the most decoded is " + std::to_string(kJpegMaximumScans)));
}

// A worker's decode is asked again and again whether to stop, and ends at the first yes: the
// program's end waits for no whole picture.
TEST(ImageTest, ADecodeEndsAtTheFirstStopItIsToldOf) {
  const std::pair<const char*, std::string> pictures[] = {
      {"PNG", testing::greyPng(300, 200)},
      {"baseline JPEG", testing::greyJpeg(300, 200)},
      {"progressive JPEG", testing::scanHeavyJpeg(300, 200, static_cast<int>(kJpegMaximumScans))},
  };
  for (const auto& [what, bytes] : pictures) {
    SCOPED_TRACE(what);
    int asked = 0;
    EXPECT_TRUE(Image::fromData(bytes, 1, PixelSides{}, [&asked] { return ++asked < 0; }));
    EXPECT_GT(asked, 3) << "asked as the decode goes";
    asked = 0;
    EXPECT_EQ(Image::fromData(bytes, 1, PixelSides{}, [&asked] { return ++asked == 3; }), nullptr);
    EXPECT_EQ(asked, 3) << "nothing more read once told to stop";
  }
}

// The sides come from the header alone, whatever the rest of the file holds; a header that does not
// read gives nothing.
TEST(ImageTest, HeaderSidesAreReadWithoutDecoding) {
  std::string png = bytesOf(*quadrants(2)->pngData());
  std::string jpeg = bytesOf(*quadrants(2)->jpegData(0.8));
  for (const std::string& picture : {png, jpeg}) {
    SCOPED_TRACE(picture.substr(1, 3));
    std::optional<PixelSides> sides = Image::headerSides(picture);
    ASSERT_TRUE(sides);
    EXPECT_EQ(sides->width, 40);
    EXPECT_EQ(sides->height, 20);
    std::optional<PixelSides> claimed = Image::headerSides(withSides(picture, 4000, 3000));
    ASSERT_TRUE(claimed) << "pixels that do not match the sides are not looked at";
    EXPECT_EQ(claimed->width, 4000);
    EXPECT_EQ(claimed->height, 3000);
  }
  EXPECT_EQ(Image::headerSides(withSides(png, 0xFFFFFFFF, 0xFFFFFFFF))->width, 0xFFFFFFFFLL);
  for (const std::string& unread : {std::string(), std::string("GIF89a"), png.substr(0, 20), jpeg.substr(0, 20)}) {
    EXPECT_FALSE(Image::headerSides(unread)) << unread.size();
  }
}

TEST(ImageTest, PixelBufferRoundTripAndByteOrder) {
  PixelBuffer buffer = PixelBuffer::make(3, 2);
  buffer.set(0, 0, Rgba8{10, 20, 30, 255});
  buffer.set(2, 1, Rgba8{64, 0, 32, 128});
  // The documented layout: native words 0xAARRGGBB, so B, G, R, A in memory on this machine.
  EXPECT_EQ(buffer.bytes[0], 30);
  EXPECT_EQ(buffer.bytes[1], 20);
  EXPECT_EQ(buffer.bytes[2], 10);
  EXPECT_EQ(buffer.bytes[3], 255);
  std::shared_ptr<Image> image = Image::fromPixels(buffer, 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{1.5, 1}));
  PixelBuffer back = image->pixels();
  EXPECT_EQ(back.bytes, buffer.bytes);
  EXPECT_EQ(Image::fromPixels(PixelBuffer{}), nullptr);
}

TEST(ImageTest, CropTakesPixelsAndCutsToTheBitmap) {
  std::shared_ptr<Image> image = quadrants(2);  // 40 × 20 pixels
  std::shared_ptr<Image> green = image->cropped(Rect(20, 0, 20, 10));
  ASSERT_TRUE(green);
  EXPECT_EQ(green->scale(), 1);
  EXPECT_EQ(green->size(), (Size{20, 10}));
  EXPECT_EQ(green->pixels().at(0, 0), kGreen);
  EXPECT_EQ(green->pixels().at(19, 9), kGreen);
  // Reaching past the edge keeps the part inside; fractions widen to whole pixels.
  std::shared_ptr<Image> corner = image->cropped(Rect(35.5, 15.2, 100, 100), 2);
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->pixelWidth(), 5);
  EXPECT_EQ(corner->pixelHeight(), 5);
  EXPECT_EQ(corner->scale(), 2);
  EXPECT_EQ(image->cropped(Rect(50, 0, 10, 10)), nullptr);
  EXPECT_EQ(image->cropped(Rect::null()), nullptr);
}

TEST(ImageTest, ScaleToASize) {
  std::shared_ptr<Image> image = quadrants();
  std::shared_ptr<Image> small = image->scaledTo({10, 5}, 2);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), (Size{10, 5}));
  EXPECT_EQ(small->pixelWidth(), 20);
  PixelBuffer pixels = small->pixels();
  EXPECT_TRUE(nearImagePixel(pixels.at(2, 2), kImageRed, 2));
  EXPECT_TRUE(nearImagePixel(pixels.at(17, 7), kImageClear, 2));
}

TEST(ImageTest, QuarterTurnsMoveTheCornersClockwise) {
  std::shared_ptr<Image> image = quadrants();  // red top-left, green top-right, blue bottom-left
  struct Case {
    int turns;
    Size size;
    Rgba8 topLeft;
    Rgba8 topRight;
  };
  const Case cases[] = {
      {0, {20, 10}, kImageRed, kGreen},
      {1, {10, 20}, kImageBlue, kImageRed},
      {2, {20, 10}, kImageClear, kImageBlue},
      {3, {10, 20}, kGreen, kImageClear},
      {-1, {10, 20}, kGreen, kImageClear},
      {5, {10, 20}, kImageBlue, kImageRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turns);
    std::shared_ptr<Image> turned = image->rotatedQuarterTurns(c.turns);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->size(), c.size);
    PixelBuffer pixels = turned->pixels();
    EXPECT_EQ(pixels.at(0, 0), c.topLeft);
    EXPECT_EQ(pixels.at(pixels.width - 1, 0), c.topRight);
  }
}

TEST(ImageTest, StretchableImageKeepsItsCapsWhenDrawnWider) {
  // 5 points wide: red cap of 2, a green point to stretch, blue cap of 2.
  GraphicsContext source({5, 4}, 2);
  source.setFillColor(Color::redColor());
  source.fillRect(Rect(0, 0, 2, 4));
  source.setFillColor(Color::greenColor());
  source.fillRect(Rect(2, 0, 1, 4));
  source.setFillColor(Color::blueColor());
  source.fillRect(Rect(3, 0, 2, 4));
  std::shared_ptr<Image> stretchable = source.makeImage()->stretchable(2, 0);
  EXPECT_TRUE(stretchable->isResizable());
  EXPECT_EQ(stretchable->capInsets(), (EdgeInsets{0, 2, 0, 2}));

  GraphicsContext wide({50, 4}, 2);
  wide.drawImage(*stretchable, Rect(0, 0, 50, 4));
  PixelBuffer pixels = wide.makeImage()->pixels();
  EXPECT_EQ(pixels.at(0, 4), kImageRed);
  EXPECT_EQ(pixels.at(3, 4), kImageRed);     // the left cap stays 2 points (4 pixels) wide
  EXPECT_EQ(pixels.at(50, 4), kGreen);  // the middle fills the rest
  EXPECT_EQ(pixels.at(95, 4), kGreen);
  EXPECT_EQ(pixels.at(96, 4), kImageBlue);
  EXPECT_EQ(pixels.at(99, 4), kImageBlue);
}

TEST(ImageTest, ResizableImageStretchesTheMiddleOfNineSlices) {
  // 6 × 6 points: a 2-point black frame around white.
  GraphicsContext source({6, 6}, 1);
  source.setFillColor(Color::blackColor());
  source.fillRect(Rect(0, 0, 6, 6));
  source.setFillColor(Color::whiteColor());
  source.fillRect(Rect(2, 2, 2, 2));
  std::shared_ptr<Image> framed = source.makeImage()->resizable(EdgeInsets{2, 2, 2, 2});

  GraphicsContext big({30, 20}, 1);
  big.drawImage(*framed, Rect(0, 0, 30, 20));
  PixelBuffer pixels = big.makeImage()->pixels();
  const Rgba8 black{0, 0, 0, 255};
  const Rgba8 white{255, 255, 255, 255};
  EXPECT_EQ(pixels.at(1, 10), black);
  EXPECT_EQ(pixels.at(15, 1), black);
  EXPECT_EQ(pixels.at(28, 18), black);
  EXPECT_EQ(pixels.at(2, 2), white);
  EXPECT_EQ(pixels.at(15, 10), white);
  EXPECT_EQ(pixels.at(27, 17), white);
}

TEST(ImageTest, FileLoadingPrefersTheTwoXFileBesideIt) {
  const std::string folder = testing::homePath() + "/images";
  ASSERT_TRUE(files::createDirectories(folder));
  std::string one = bytesOf(*quadrants(1)->pngData());
  std::string two = bytesOf(*quadrants(2)->pngData());
  ASSERT_TRUE(files::writeFile(folder + "/plain.png", one));
  ASSERT_TRUE(files::writeFile(folder + "/both.png", one));
  ASSERT_TRUE(files::writeFile(folder + "/both@2x.png", two));

  std::shared_ptr<Image> plain = Image::fromFile(folder + "/plain.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scale(), 1);
  std::shared_ptr<Image> both = Image::fromFile(folder + "/both.png");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->scale(), 2);
  EXPECT_EQ(both->size(), (Size{20, 10}));
  std::shared_ptr<Image> asked = Image::fromFile(folder + "/both@2x.png");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->scale(), 2);
  EXPECT_EQ(Image::fromFile(folder + "/none.png"), nullptr);

  // Read for a box, a file is decoded no larger than it covers and keeps its size in points.
  struct Case {
    const char* name;
    PixelSides drawn;
    int pixelWidth;
  };
  for (const Case& c : {Case{"plain.png", {10, 4}, 10}, Case{"both.png", {10, 5}, 10}, Case{"both.png", {}, 40},
                        Case{"both.png", {400, 400}, 40}}) {
    SCOPED_TRACE(std::string(c.name) + " for " + std::to_string(c.drawn.width) + " x " + std::to_string(c.drawn.height));
    std::shared_ptr<Image> sized = Image::fromFile(folder + "/" + c.name, c.drawn);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(sized->size(), (Size{20, 10}));
  }
  EXPECT_EQ(Image::fromFile(folder + "/none.png", {5, 2}), nullptr);
}

}  // namespace
}  // namespace platform
