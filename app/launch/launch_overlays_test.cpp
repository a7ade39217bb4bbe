// What covers the program's window from the launch on: the launch picture over the tabs and the
// night screen's open tab until it goes, and the cover the program lays over its window in the
// background.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/launch/corvane_application.h"
#include "app/launch/launched_app_test_support.h"
#include "battery/background/background_task_mask_view.h"
#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/image_cache.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/application.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/tabs/cvn_tab_bar_controller.h"

namespace {

using platform::Value;

// The place of the view among the window's own views; -1 when it is not one of them.
long placeInWindow(const platform::Window& window, const platform::View* view) {
  const auto& views = window.subviews();
  const auto found = std::find_if(views.begin(), views.end(), [view](const auto& each) { return each.get() == view; });
  return found == views.end() ? -1 : static_cast<long>(found - views.begin());
}

// A campaign of the maker's server whose picture is cached: started an hour ago, for two days, shown
// at least three seconds.
class CampaignPictureTest : public ::testing::Test {
 protected:
  static constexpr double kMinimumDisplaySeconds = 3;

  void SetUp() override {
    ASSERT_TRUE(prepareReturningHome("zh-Hans", 568));
    const auto png = platform::files::readFile(platform::Resources::pathForResource("icon@2x", "png"));
    ASSERT_TRUE(png);
    server.route("/campaign.png", platform::testing::Reply{.body = std::string(png->begin(), png->end())});
    const platform::Date anHourAgo = platform::Date::fromSince1970(platform::nowSince1970() - 3600);
    const Value campaign(platform::Dictionary{
        {"p", Value(platform::Array{Value(server.url("/campaign.png"))})},
        {"t", Value(NSDate_CvnExtension::toStringWithFormat(anHourAgo, std::string("yyyy-MM-dd HH:mm:ss")).value_or(""))},
        {"k.d", Value(2)},
        {"d.s", Value(static_cast<int>(kMinimumDisplaySeconds))}});
    LaunchingImagesManager::sharedSingleton().doUpdateWithUpdateInfo(
        Value(platform::Dictionary{{"v", Value(1)}, {"c.c", campaign}}));
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(platform::ImageCache::shared().cachedImage(server.url("/campaign.png")));
    application = launchProgram();
  }
  void TearDown() override { platform::testing::settle(); }

  // The tabs and the night screen were put into the window under the campaign picture.
  void expectPictureOverTheTabs() {
    const auto& picture = LaunchingImagesManager::sharedSingleton().launchingImageView();
    ASSERT_TRUE(picture);
    ASSERT_TRUE(application->appTabBarController());
    const std::shared_ptr<platform::View> tabs = application->appTabBarController()->view();
    const platform::Window& window = *application->window();
    ASSERT_GE(placeInWindow(window, tabs.get()), 0) << "the tabs are in the window";
    EXPECT_GT(placeInWindow(window, picture.get()), placeInWindow(window, tabs.get()));
    EXPECT_EQ(placeInWindow(window, picture.get()), static_cast<long>(window.subviews().size()) - 1)
        << "over the night screen's open tab as well";
    EXPECT_TRUE(LaunchingImagesManager::sharedSingleton().isShowing());
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<CorvaneApplication> application;
};

TEST_F(CampaignPictureTest, ThePictureStaysOverTheTabsForItsTimeThenFadesAway) {
  ASSERT_FALSE(LaunchingImagesManager::sharedSingleton().isImageDefault()) << "the campaign's picture shows";
  expectPictureOverTheTabs();
  platform::RunLoop::main().advanceBy(kMinimumDisplaySeconds - 0.5);
  expectPictureOverTheTabs();
  const std::shared_ptr<LaunchView> picture = LaunchingImagesManager::sharedSingleton().launchingImageView();
  platform::RunLoop::main().advanceBy(0.5 + LaunchingImagesManager::kFadeDuration + 0.05);
  EXPECT_FALSE(picture->superview()) << "faded out and gone";
  EXPECT_FALSE(LaunchingImagesManager::sharedSingleton().isShowing());
}

TEST_F(CampaignPictureTest, ATapTakesThePictureAwayBeforeItsTime) {
  expectPictureOverTheTabs();
  const std::shared_ptr<LaunchView> picture = LaunchingImagesManager::sharedSingleton().launchingImageView();
  EXPECT_EQ(platform::TouchDispatcher::shared().tap(*application->appTabBarController()->view()), picture);
  EXPECT_FALSE(picture->superview());
  EXPECT_FALSE(LaunchingImagesManager::sharedSingleton().isShowing());
  EXPECT_NE(platform::TouchDispatcher::shared().tap(*application->appTabBarController()->view()), picture)
      << "the tabs take the next tap";
}

// The running program sent to the background and brought back: the cover comes over its window and
// fades out again.
TEST(BackgroundCoverThroughTheLaunch, TheCoverComesWithTheBackgroundAndGoesWithTheReturn) {
  LaunchedApp app("zh-Hans", TabSwitches::Cleaning, 568);
  ASSERT_TRUE(app.tabs());
  BackgroundTaskMaskView& cover = BackgroundTaskMaskView::sharedSingleton();
  const platform::Window& window = *app.application()->window();
  EXPECT_EQ(placeInWindow(window, &cover), -1) << "no cover in the foreground";

  platform::Application::shared().enterBackground();
  platform::RunLoop::main().advanceBy(1);
  ASSERT_EQ(cover.superview().get(), &window);
  EXPECT_EQ(placeInWindow(window, &cover), static_cast<long>(window.subviews().size()) - 1) << "over everything";
  EXPECT_EQ(cover.alpha(), 1);

  platform::Application::shared().enterForeground();
  platform::RunLoop::main().advanceBy(BackgroundTaskMaskView::kHideDelay);
  EXPECT_EQ(cover.superview().get(), &window) << "still there through the delay";
  platform::RunLoop::main().advanceBy(BackgroundTaskMaskView::kHideSeconds + 0.05);
  EXPECT_EQ(cover.superview(), nullptr);
  EXPECT_EQ(cover.alpha(), 0);
}

}  // namespace
