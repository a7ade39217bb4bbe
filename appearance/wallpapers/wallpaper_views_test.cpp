#include "appearance/wallpapers/wallpaper_download_views.h"

#include "appearance/wallpapers/wallpaper_preview_views.h"
#include "appearance/wallpapers/wallpaper_test_support.h"

namespace {

TEST(WallpaperDownloadPage, ThePercentageTruncatesAndAnUnknownLengthStaysAtZero) {
  auto page = WallpaperDownloadView::create(platform::Rect(0, 0, 320, 480), std::nullopt);
  const struct {
    std::int64_t received;
    std::int64_t total;
    const char* label;
    double ring;
  } cases[] = {{999, 1000, "99%", 0.999}, {1000, 1000, "100%", 1}, {500, -1, "0%", 0}, {0, 0, "0%", 0}, {7, 0, "0%", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    page->setProgressLabelText(c.received, c.total);
    EXPECT_EQ(page->progressLabel().text(), c.label);
    EXPECT_NEAR(page->progress().progress(), c.ring, 1e-9);
  }
  page->setHasLoad(true);
  page->downloadFailed();
  EXPECT_FALSE(page->hasLoad());
  EXPECT_FALSE(page->retryButton().isHidden());
  EXPECT_TRUE(page->progress().isHidden());
}

TEST(WallpaperLockPreview, TheDatePadsOneDigitMonthsAndDays) {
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
  last->retryFetchMore();
  EXPECT_FALSE(last->isFailed());
  EXPECT_EQ(retries->asked, 1);
  last->stop();
  EXPECT_FALSE(last->activityView().isAnimating());
}

}  // namespace
