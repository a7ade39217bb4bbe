#include "platform/ui/tiled_image_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"

namespace platform {
namespace {

// A 960 × 240 pixel JPEG (480 × 120 points) of sharp colour edges and fine stripes, where any
// difference in resampling or chroma smoothing shows.
Data busyJpeg() {
  PixelBuffer pixels = PixelBuffer::make(960, 240);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      pixels.set(x, y, {static_cast<std::uint8_t>((x * 7 + y * 3) & 0xff),
                        static_cast<std::uint8_t>(((x / 5) * 40) ^ (y * 11)),
                        static_cast<std::uint8_t>(((x ^ y) & 8) ? 230 : 20), 255});
    }
  }
  return Image::fromPixels(pixels)->jpegData(0.85).value_or(Data());
}

// A 160 × 120 point screen with the picture at `frame`, whole in an image view or tiled.
std::shared_ptr<View> screenWith(const Rect& frame, std::shared_ptr<View> picture) {
  auto screen = std::make_shared<View>(Rect(0, 0, 160, 120));
  picture->setFrame(frame);
  screen->addSubview(picture);
  return screen;
}

TEST(TiledImageViewTest, DrawsAsTheWholePictureAtEveryScaleAndPlace) {
  const Data jpeg = busyJpeg();
  ASSERT_FALSE(jpeg.empty());
  std::shared_ptr<const TiledPicture> picture = TiledPicture::fromData(jpeg, 2);
  ASSERT_TRUE(picture);
  // Scales that pixman's fixed point holds exactly are drawn identically; others within two
  // levels (see TiledPicture::resampledPart).
  struct Case {
    double width;  // points; the picture is 480 wide
    double x;
    int levels;
  };
  const Case cases[] = {
      {480, 0, 0},    {480, -100, 0},   {480, -100.25, 0}, {480, -320, 0},  // pixel for pixel
      {240, 0, 0},    {240, -45, 0},    {240, -80, 0},                      // halved
      {160, 0, 0},                                                          // a third
      {400, -120, 2}, {400, -240.5, 2},                                     // five sixths
      {600, -200, 2},                                                       // enlarged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.width << " at x " << c.x);
    const Rect frame(c.x, 0, c.width, 120);
    auto tiled = std::make_shared<TiledImageView>();
    std::shared_ptr<View> tiledScreen = screenWith(frame, tiled);
    tiled->setPicture(picture);
    std::shared_ptr<View> wholeScreen = screenWith(frame, std::make_shared<ImageView>(Image::fromData(jpeg, 2)));
    const PixelBuffer expected = renderView(*wholeScreen)->pixels();
    const PixelBuffer drawn = renderView(*tiledScreen)->pixels();
    ASSERT_EQ(drawn.bytes.size(), expected.bytes.size());
    int most = 0;
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) {
        const Rgba8 a = drawn.at(x, y), b = expected.at(x, y);
        most = std::max({most, std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                         std::abs(a.alpha - b.alpha)});
      }
    }
    EXPECT_LE(most, c.levels);
  }
}

TEST(TiledImageViewTest, HoldsOnlyTheTilesSeenAndThoseOnAWayItSlides) {
  std::shared_ptr<const TiledPicture> picture = TiledPicture::fromData(busyJpeg(), 2);
  ASSERT_TRUE(picture);
  auto tiled = std::make_shared<TiledImageView>();
  std::shared_ptr<View> screen = screenWith(Rect(-100.25, 0, 480, 120), tiled);
  tiled->setPicture(picture);
  // Seen: x 100.25 to 260.25 of the picture; held: whole tiles of 32 points around it.
  EXPECT_EQ(tiled->heldRect(), Rect(96, 0, 192, 120));
  EXPECT_EQ(tiled->heldBytes(), 384u * 240u * 4u);

  tiled->setFrame(Rect(-320, 0, 480, 120));
  tiled->keepTilesInView(Rect(0, 0, 480, 120));
  EXPECT_EQ(tiled->heldRect(), Rect(0, 0, 480, 120)) << "from the start of the picture to its end";
  tiled->keepTilesInView();
  EXPECT_EQ(tiled->heldRect(), Rect(320, 0, 160, 120));

  // A clipping ancestor narrows what is seen; one that does not clip leaves it to the top.
  auto clip = std::make_shared<View>(Rect(0, 0, 40, 120));
  screen->addSubview(clip);
  tiled->removeFromSuperview();
  clip->addSubview(tiled);
  tiled->setFrame(Rect(0, 0, 480, 120));
  tiled->keepTilesInView();
  EXPECT_EQ(tiled->heldRect(), Rect(0, 0, 160, 120));
  clip->setClipsToBounds(true);
  tiled->keepTilesInView();
  EXPECT_EQ(tiled->heldRect(), Rect(0, 0, 64, 120)) << "40 points, out to whole tiles";

  tiled->setFrame(Rect(500, 0, 480, 120));
  tiled->keepTilesInView();
  EXPECT_TRUE(tiled->heldRect().isNull()) << "nothing seen, nothing held";
  EXPECT_EQ(tiled->heldBytes(), 0u);
  tiled->setFrame(Rect(0, 0, 480, 120));
  tiled->setPicture(nullptr);
  EXPECT_EQ(tiled->heldBytes(), 0u);
}

}  // namespace
}  // namespace platform
