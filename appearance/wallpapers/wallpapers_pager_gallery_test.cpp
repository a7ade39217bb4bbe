// Pictures of the wallpaper pager and the market home page's strip for people to look at, in
// Chinese and in English on the 3.5- and 4-inch screens: a downloaded page (and the same opened
// again, its thumbnail alone while its file is decoded), the ring at 40 %, a failed page with its
// retry, the load-more page loading and failed, the lock and home previews, the bar hidden, the
// share panel with the notices of a share that cannot go, and the strip with its footer. They go
// to gallery/wallpapers_pager_*.png and gallery/wallpapers_strip_*.png under the folder the tests
// run in; the layout audit finds no fault in any of them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"
#include "common/helpers/utility_helper.h"
#include "platform/services/chat_app.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/status_bar.h"

namespace {

using namespace wallpapertest;

// What the audit finds in these pictures and a person accepts, each with its reason: the picture
// name's start, the finding's kind and a part of its text ("" is any).
struct PagerGalleryAcceptedFinding {
  std::string_view picture;
  std::string_view kind;
  std::string_view text;
  std::string_view reason;
};

constexpr PagerGalleryAcceptedFinding kPagerGalleryAcceptedFindings[] = {
    {"lock", "cut-text", ":", "the lock preview's clock: the design's 65-point light face in its 55-point line, drawn "
                              "centred over it unclipped as the phone's lock screen draws it"},
    {"lock", "low-contrast", "", "the lock preview's white clock and date lie on the person's own wallpaper, as the "
                                 "phone's lock screen they mimic"},
    {"ring", "low-contrast", "%", "the percentage is white on the wallpaper's own thumbnail inside the ring, as the "
                                  "design gives"},
    {"share_panel", "low-contrast", "", "the share kit's green heading (124, 190, 66) over its half-dark mask, 4.4:1, as "
                                        "the design gives"},
    {"share_panel", "outside-window", "Button", "the rich panel's invisible cancel areas, 320 x 320 over its icon and "
                                                "light, which nobody sees"},
};

bool isAcceptedInPagerGallery(const std::string& picture, const platform::LayoutFinding& finding) {
  for (const PagerGalleryAcceptedFinding& accepted : kPagerGalleryAcceptedFindings) {
    if (!picture.starts_with(accepted.picture)) continue;
    if (accepted.kind != platform::layoutFindingKindName(finding.kind)) continue;
    if (finding.subject.find(accepted.text) != std::string::npos) return true;
  }
  return false;
}

class WallpaperPagerGallery : public WallpaperScreenTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    WallpaperScreenTest::SetUp();
    useLanguage(GetParam());
    serveFixtureAnswers();
    const std::string folder = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/wallpaper/wp/";
    const std::string slowPicture = *platform::files::readText(folder + "full-4@2x.jpg");
    server.route("/slow/full.jpg", held.hold(platform::testing::Reply{.body = slowPicture}));
    server.route("/missing.jpg", platform::testing::Reply{.status = 404, .body = "<html>gone</html>"});
    server.route("/mh/wp-t6-p9.json", held.hold(platform::testing::Reply{.body = "{}"}));
  }

  void showOn(double height) {
    useScreen(height);
    window = std::make_shared<platform::Window>();
    root = std::make_shared<platform::ViewController>();
    navigation = std::make_shared<platform::NavigationController>(root);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }

  Value item(const std::string& full, int design) {
    return Value::dictionary({{"id", 700 + design},
                              {"bu", server.url(full)},
                              {"su", server.url("/wp/thumb-" + std::to_string(design) + "@2x.jpg")}});
  }

  std::shared_ptr<WallpaperDetailViewController> present(Array items, int index, bool more) {
    auto pager = WallpaperDetailViewController::create(std::move(items), index, 9, more);
    root->presentViewController(pager, false);
    platform::RunLoop::main().runUntilIdle();
    return pager;
  }

  // The slow picture's answer is held back on purpose, so the program does not come to rest while
  // its page shows: the wait is for the pictured outcome itself, the page's thumbnail.
  static bool thumbnailShown(WallpaperDownloadView& page) {
    return platform::RunLoop::main().runUntil([&] { return page.picView().image() != nullptr; }, 10);
  }

  // Lets the screen's moves end first. Only the clock moves: several pictures show an answer that
  // is held back on purpose, and what they wait for they have waited for already.
  void save(const std::string& picture, double height) {
    platform::RunLoop::main().advanceBy(0.5);
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("wallpapers_pager_" + picture + "_" + size + "_" + GetParam() + ".png")));
    expectALayoutWithoutFaults(picture + " " + size);
  }

  // What the layout audit would show a person: nothing but what the design gives.
  void expectALayoutWithoutFaults(const std::string& picture) {
    for (const platform::LayoutFinding& finding : platform::auditLayout(*window)) {
      if (!isAcceptedInPagerGallery(picture, finding)) ADD_FAILURE() << picture << ": " << platform::describeLayoutFinding(finding);
    }
  }
};

TEST_P(WallpaperPagerGallery, ADownloadedPageWithItsToolBarPreviewsAndTheBarHidden) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto pager = present(Array{item("/wp/full-1@2x.jpg", 1), item("/wp/full-9@2x.jpg", 9)}, 0, false);
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0)));
    save("downloaded", height);
    platform::ActionSheet sheet("", nullptr, "cancel", std::nullopt, {"lock", "home"});
    pager->clickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex());
    save("lock", height);
    std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0))->tapped();
    pager->clickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex() + 1);
    save("home", height);
    std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0))->tapped();
    std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0))->tapped();
    EXPECT_TRUE(pager->barHided());
    save("bar_hidden", height);
    pager->dismissViewController(false);
    // Opened again, the wallpaper seen before shows its thumbnail alone while its file is decoded.
    // Pictured in the pager's first turn, before the decode can come back: the status bar the
    // pager fades out is taken away at once.
    platform::Application::shared().setStatusBarHidden(true);
    auto again = WallpaperDetailViewController::create(Array{item("/wp/full-1@2x.jpg", 1)}, 0, 9, false);
    root->presentViewController(again, false);
    auto decoding = std::dynamic_pointer_cast<WallpaperDownloadView>(again->photoView(0));
    ASSERT_TRUE(decoding);
    ASSERT_TRUE(decoding->picView().image()) << "the thumbnail, read from the image cache";
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("wallpapers_pager_reopened_" + size + "_" + GetParam() + ".png")));
    expectALayoutWithoutFaults("reopened " + size);
    again->dismissViewController(false);
  }
}

// The status bar fades out as the pager comes up full screen: pictured half-way through its fade.
TEST_P(WallpaperPagerGallery, TheStatusBarHalfWayThroughItsFade) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    platform::Application::shared().setStatusBarHidden(false);
    auto pager = present(Array{item("/wp/full-1@2x.jpg", 1)}, 0, false);
    ASSERT_TRUE(platform::StatusBar::shared()->layer().presentation().opacity > 0.5);
    platform::RunLoop::main().advanceBy(platform::StatusBar::kFadeDuration / 2);
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(
        "wallpapers_pager_status_bar_fading_" + size + "_" + GetParam() + ".png")));
    const double opacity = platform::StatusBar::shared()->layer().presentation().opacity;
    EXPECT_GT(opacity, 0.05);
    EXPECT_LT(opacity, 0.95);
    pager->dismissViewController(false);
    platform::RunLoop::main().advanceBy(1);
  }
}

TEST_P(WallpaperPagerGallery, TheRingAndTheRetry) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto pager = present(Array{item("/slow/full.jpg", 4)}, 0, false);
    auto page = std::dynamic_pointer_cast<WallpaperDownloadView>(pager->photoView(0));
    ASSERT_TRUE(page && thumbnailShown(*page));
    page->setProgressLabelText(400, 1000);
    save("ring", height);
    pager->dismissViewController(false);
    auto failed = present(Array{item("/missing.jpg", 6)}, 0, false);
    auto retry = std::dynamic_pointer_cast<WallpaperDownloadView>(failed->photoView(0));
    ASSERT_TRUE(retry && thumbnailShown(*retry));
    // The ring's slow answer may still be held: the wait is for the pictured retry itself.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !retry->retryButton().isHidden(); }, 10));
    save("failed", height);
    failed->dismissViewController(false);
  }
}

TEST_P(WallpaperPagerGallery, TheLoadMorePageLoadingAndFailed) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto pager = present(Array{item("/wp/full-2@2x.jpg", 2)}, 0, true);
    platform::ScrollView& scroll = *pager->scrollView();
    scroll.setContentOffset({scroll.frame().size.width, 0});
    pager->scrollViewDidScroll(scroll);
    ASSERT_TRUE(pager->isLoading());
    save("more_loading", height);
    pager->lastView()->fetchFailed();
    save("more_failed", height);
    pager->dismissViewController(false);
  }
}

// Opens the share panel, pictures it when asked, and picks the chat target (first in the English
// list, second in the Chinese one).
void shareToChat(WallpaperDetailViewController& pager, const std::function<void()>& pictureOfThePanel) {
  pager.shareWallpaper();
  platform::RunLoop::main().advanceBy(1);
  if (pictureOfThePanel) pictureOfThePanel();
  std::vector<std::shared_ptr<platform::Button>> targets;
  collectShareTargets(*pager.view()->window(), targets);
  ASSERT_GE(targets.size(), 2u);
  targets[platform::localizedString("share_items").starts_with("name=WeiXin") ? 0 : 1]->sendActionsForControlEvents(
      platform::ControlEvent::kTouchUpInside);
  platform::RunLoop::main().advanceBy(0.5);
}

TEST_P(WallpaperPagerGallery, TheSharePanelAndTheNoticesOfAShareThatCannotGo) {
  platform::ChatApp::shared().registerApp("wx-test");
  platform::ChatApp::shared().setInstalled(true);
  for (double height : {480.0, 568.0}) {
    showOn(height);
    auto waiting = present(Array{item("/slow/full.jpg", 4)}, 0, false);
    auto page = std::dynamic_pointer_cast<WallpaperDownloadView>(waiting->photoView(0));
    ASSERT_TRUE(page && thumbnailShown(*page));
    page->setProgressLabelText(400, 1000);
    shareToChat(*waiting, [&] { save("share_panel", height); });
    save("share_wait_download", height);
    waiting->dismissViewController(false);
    platform::RunLoop::main().advanceBy(5);

    auto offline = present(Array{item("/wp/full-3@2x.jpg", 3)}, 0, false);
    // The slow answer's connection is still held: the wait is for the downloaded page itself.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<WallpaperDetailView>(offline->photoView(0)) != nullptr; }, 10));
    platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    shareToChat(*offline, {});
    save("share_no_network", height);
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    offline->dismissViewController(false);
    platform::RunLoop::main().advanceBy(5);
  }
}

TEST_P(WallpaperPagerGallery, TheStripWithItsFooter) {
  for (double height : {480.0, 568.0}) {
    showOn(height);
    // The market home page's wallpaper section, alone on a page.
    auto page = std::make_shared<platform::ViewController>();
    navigation->setNavigationBarHidden(true, false);
    navigation->pushViewController(page, false);
    page->view()->setBackgroundColor(UtilityHelper::marketBgColor());
    auto strip = WallpaperThumbScrollView::create(platform::Rect(0, 10.5, 320, 166), Array{});
    page->view()->addSubview(strip);
    strip->refreshData();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_EQ(strip->dataArray().size(), 30u);
    strip->setContentOffset({strip->contentSize().width - 320, 0});
    strip->layoutSubviews();
    strip->activityView()->startAnimating();
    const auto thumbnailsShown = [&] {
      if (!platform::testing::settle()) return false;
      for (const auto& tile : strip->visibleTileViews()) {
        if (tile->imageView().image() == platform::Image::named(WallpaperThumbView::kPlaceholderImage)) return false;
      }
      return true;
    };
    ASSERT_TRUE(thumbnailsShown());
    platform::testing::settleFor(0.5);
    const std::string size = height > 480 ? "568" : "480";
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("wallpapers_strip_footer_" + size + "_" + GetParam() + ".png")));
    expectALayoutWithoutFaults("strip footer " + size);
    strip->setContentOffset({0, 0});
    strip->layoutSubviews();
    strip->activityView()->stopAnimating();
    ASSERT_TRUE(thumbnailsShown());
    platform::testing::settleFor(0.5);
    EXPECT_TRUE(platform::renderScreenToPNG(
        platform::testing::galleryPicturePath("wallpapers_strip_start_" + size + "_" + GetParam() + ".png")));
    expectALayoutWithoutFaults("strip start " + size);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WallpaperPagerGallery, ::testing::Values("zh-Hans", "en"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "en" ? "English" : "Chinese";
                         });

}  // namespace
