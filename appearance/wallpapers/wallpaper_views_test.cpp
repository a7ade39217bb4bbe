/*
 * Checks the views of the wallpaper download, preview and last page without a screen. The ring and
 * the bar are drawn into small bitmaps and judged by single pixels at known places, so the
 * expected values follow from the sizes, insets and colours given in each test. The other tests
 * set a view's state through its methods and read back its labels, flags and buttons.
 */
#include "appearance/wallpapers/wallpaper_download_views.h"

#include "appearance/wallpapers/wallpaper_preview_views.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"

namespace {

TEST(WallpaperDownloadPage, ThePercentageTruncatesAndAnUnknownLengthStaysAtZero) {
  auto page = WallpaperDownloadView::create(platform::Rect(0, 0, 320, 480), std::nullopt);
  const struct {
    std::int64_t received;
    std::int64_t total;
    const char* label;
    // 999 of 1000 is 99.9 percent: the label drops the fraction while the ring keeps 0.999. 2500
    // of 1000 is held at 1, and a total of -1 or 0 gives 0 instead of a division.
    double ring;
  } cases[] = {{999, 1000, "99%", 0.999}, {1000, 1000, "100%", 1}, {2500, 1000, "100%", 1},
               {500, -1, "0%", 0}, {0, 0, "0%", 0}, {7, 0, "0%", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    page->setProgressLabelText(c.received, c.total);
    EXPECT_EQ(page->progressLabel().text(), c.label);
    EXPECT_NEAR(page->progress().progress(), c.ring, 1e-9);
  }
  // Set first, so that the test can see downloadFailed clear it.
  page->setHasLoad(true);
  page->downloadFailed();
  EXPECT_FALSE(page->hasLoad());
  EXPECT_FALSE(page->retryButton().isHidden());
  EXPECT_TRUE(page->progress().isHidden());
}

// The pixels of the 40-point ring of the download page, drawn at one pixel a point.
platform::PixelBuffer ringPixels(double progress) {
  WallpaperCircleProgress ring(platform::Rect(140, 222, 40, 40), platform::Color::fromWhite(0, 0.3),
                               platform::Color::whiteColor(), 6);
  ring.setProgress(progress);
  platform::GraphicsContext context({40, 40}, 1, false);
  // The rectangle starts at 0, 0 although the ring's frame lies at 140, 222, because a view draws
  // in its own coordinates.
  ring.drawRect(context, platform::Rect(0, 0, 40, 40));
  return context.makeImage()->pixels();
}

bool isWhite(platform::Rgba8 pixel) { return pixel.alpha > 200 && pixel.red > 200; }
// The back colour is black at 0.3, an alpha of about 77 out of 255, which lies between these
// limits; white fails on both alpha and red.
bool isBack(platform::Rgba8 pixel) { return pixel.alpha > 50 && pixel.alpha < 110 && pixel.red < 10; }

// Where the ring is white: the sector drawn so far and its two rounded ends. At 0 nothing is, at a
// tiny progress only the two ends at 12 o'clock are, and the middle is always see-through.
TEST(WallpaperDownloadRing, TheProgressColourCoversTheSectorAndBothEndsOnly) {
  const struct {
    const char* name;
    double progress;
    int whiteOutsideTop;  // white pixels outside the 12 o'clock corner (x 15..25, y 0..8)
    bool whiteAtTop;
    bool whiteAtThree;
  } cases[] = {{"nothing yet", 0, 0, false, false}, {"a tiny progress", 0.001, 0, true, false}, {"40 %", 0.4, -1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::PixelBuffer pixels = ringPixels(c.progress);
    ASSERT_EQ(pixels.width, 40);
    int outside = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool top = x >= 15 && x <= 25 && y <= 8;
        if (!top && isWhite(pixels.at(x, y))) ++outside;
      }
    }
    // A negative count marks a case in which the pixels outside the corner are not counted, as 40
    // % reaches well beyond it.
    if (c.whiteOutsideTop >= 0) {
      EXPECT_EQ(outside, c.whiteOutsideTop);
    }
    // The samples lie 17 pixels from the centre at 20, 20. Clockwise from the top, 40 % is 144
    // degrees: past 3 o'clock at 90 and short of 9 o'clock at 270.
    EXPECT_EQ(isWhite(pixels.at(20, 3)), c.whiteAtTop);
    EXPECT_EQ(isWhite(pixels.at(37, 20)), c.whiteAtThree);
    EXPECT_TRUE(isBack(pixels.at(3, 20))) << "9 o'clock keeps the back colour";
    EXPECT_EQ(pixels.at(20, 20).alpha, 0) << "the middle is cleared";
  }
}

std::shared_ptr<platform::Image> solidPicture(const platform::Color& color) {
  platform::GraphicsContext context({4, 4}, 1, true);
  context.setFillColor(color);
  context.fillRect(platform::Rect(0, 0, 4, 4));
  return context.makeImage();
}

// The bar of two pictures: the background over the whole bar, the fill from the left inset as far
// as the progress reaches, in whole points, between the top and bottom insets.
TEST(WallpaperProgressBar, TheFillCoversTheProgressWithinItsInsets) {
  WallpaperProgressView bar(platform::Rect(0, 0, 100, 10));
  bar.setBackgroundImage(solidPicture(platform::Color::fromRGB255(128, 128, 128)));
  bar.setFillImage(solidPicture(platform::Color::redColor()));
  bar.setFillInsets({.top = 2, .left = 3, .bottom = 2, .right = 3});
  const struct {
    double progress;
    // The insets leave 100 - 3 - 3 = 94 columns. Half of them is 47, so the fill ends at 3 + 47 =
    // 50; 0.999 gives 93.9, cut to 93, and ends at 96; 1.7 is held at 1 and ends at 97.
    int fillEnd;  // the first column after the fill
  } cases[] = {{0, 3}, {0.5, 50}, {0.999, 96}, {1, 97}, {1.7, 97}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    bar.setProgress(c.progress);
    platform::GraphicsContext context({100, 10}, 1, false);
    bar.drawRect(context, platform::Rect(0, 0, 100, 10));
    const platform::PixelBuffer pixels = context.makeImage()->pixels();
    // The green limit keeps the grey background, at 128, from passing as fill.
    auto isRed = [&](int x, int y) { return pixels.at(x, y).red > 200 && pixels.at(x, y).green < 50; };
    for (int x = 0; x < 100; ++x) EXPECT_EQ(isRed(x, 5), x >= 3 && x < c.fillEnd) << "column " << x;
    // Insets of 2 in a height of 10 leave rows 2 to 7 to the fill, so rows 1 and 8 are the nearest
    // outside it.
    EXPECT_FALSE(isRed(10, 1)) << "above the top inset";
    EXPECT_FALSE(isRed(10, 8)) << "below the bottom inset";
    // Column 1 lies left of the inset, so it shows the background at every progress.
    EXPECT_EQ(pixels.at(1, 5).green, 128) << "the background fills the bar";
  }
}

TEST(WallpaperLockPreview, TheDatePadsOneDigitMonthsAndDays) {
  // Months and days below 10 are padded with a space, not a zero. Weekdays count from 1 for Sunday
  // to 7 for Saturday; a number outside that, such as 9, leaves the day's name out.
  EXPECT_EQ(WallpaperPreviewLock::dateText(3, 7, 7), " 3月 7日 星期六");
  EXPECT_EQ(WallpaperPreviewLock::dateText(12, 25, 1), "12月25日 星期日");
  EXPECT_EQ(WallpaperPreviewLock::dateText(1, 1, 9), " 1月 1日 星期");
}

TEST(WallpaperLastPage, FailsAndRetries) {
  struct Retries : WallpaperLastViewDelegate {
    void lastViewRetryButtonClick(WallpaperLastView&) override { ++asked; }
    int asked = 0;
  };
  auto retries = std::make_shared<Retries>();
  auto last = WallpaperLastView::create(platform::Rect(0, 0, 320, 480));
  last->setDelegate(retries);
  last->start();
  last->fetchFailed();
  EXPECT_TRUE(last->isFailed());
  EXPECT_FALSE(last->activityView().isAnimating());
  // One retry must both clear the failed state and ask the delegate exactly once.
  last->retryFetchMore();
  EXPECT_FALSE(last->isFailed());
  EXPECT_EQ(retries->asked, 1);
  // Called after the retry, so stop is tested from a page that is fetching again and not from the
  // failed one, whose spinner already stood still.
  last->stop();
  EXPECT_FALSE(last->activityView().isAnimating());
}

}  // namespace
