// What covers the program's window from the launch on: the launch picture over the tabs and the
// night screen's open tab until it goes, a newcomer's introduction over them and under the alerts,
// and the cover the program lays over its window in the background.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/launch/corvane_application.h"
#include "app/launch/launched_app_test_support.h"
#include "battery/background/background_task_mask_view.h"
#include "common/foundation/date_extensions.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/host/frame_pacer.h"
#include "platform/net/image_cache.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animator.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/layer.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/intro/new_introduction_view_controller.h"
#include "shell/outside/cvn_url_opening.h"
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
    ASSERT_TRUE(platform::ImageCache::shared().hasCachedImage(server.url("/campaign.png")));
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

// A newcomer's first launch: the introduction not decided yet, the agreement already accepted (so
// the introduction is the one page with its start button).
class IntroductionThroughTheLaunch : public ::testing::Test {
 protected:
  static constexpr double kLaunchSeconds = 10;

  void SetUp() override {
    ASSERT_TRUE(prepareReturningHome("zh-Hans", 568));
    platform::UserDefaults::standard().removeObjectForKey(IntroductionMaskLayer::kDecidedKey);
  }
  void TearDown() override { platform::testing::settle(); }

  // The program's resources without its start pictures: a folder of the test's home linking every
  // other entry of the shipped ones.
  static void useResourcesWithoutStartPictures() {
    namespace fs = std::filesystem;
    const fs::path root = platform::testing::homePath() + "/resources-without-start-pictures";
    fs::create_directories(root);
    for (const fs::directory_entry& entry : fs::directory_iterator(platform::Resources::root())) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("Default")) fs::create_symlink(entry.path(), root / name);
    }
    platform::Resources::setRoot(root.string());
  }

  // The introduction's pager among the window's own views; null when it is not one of them.
  static std::shared_ptr<platform::View> introductionIn(const platform::View& window) {
    for (const auto& view : window.subviews()) {
      if (std::dynamic_pointer_cast<NewIntroductionViewController>(view->nextResponder())) return view;
    }
    return nullptr;
  }
  std::shared_ptr<platform::View> introduction() const { return introductionIn(*application->window()); }

  // Whether the touch went to the view or to one inside it.
  static bool wentInto(const std::shared_ptr<platform::View>& touched, const platform::View& view) {
    for (const platform::View* at = touched.get(); at; at = at->superview().get()) {
      if (at == &view) return true;
    }
    return false;
  }

  // The person starts the program from the introduction's start button.
  void startFromTheIntroduction() {
    user.tap(platform::localizedString("introduct_medal_startRightNow"));
    ASSERT_TRUE(platform::testing::settleFor(2, 0.5));
    EXPECT_FALSE(IntroductionMaskLayer::isShowing());
    EXPECT_FALSE(introduction());
  }

  platform::testing::UserPath user;
  std::shared_ptr<CorvaneApplication> application;
};

// Without a start picture the introduction shows as the deferred launch decides it, before the
// tabs exist; the tabs and the night screen laid into the window after it stay under it, and the
// person's taps reach it until it ends, then the tabs.
TEST_F(IntroductionThroughTheLaunch, WithoutAStartPictureTheIntroductionStaysOverTheTabs) {
  useResourcesWithoutStartPictures();
  application = launchProgram();
  ASSERT_TRUE(platform::testing::settleFor(kLaunchSeconds, 1));
  EXPECT_FALSE(LaunchingImagesManager::sharedSingleton().launchingImageView()) << "no start picture shows";
  ASSERT_TRUE(application->appTabBarController());
  ASSERT_TRUE(IntroductionMaskLayer::isShowing());
  const std::shared_ptr<platform::View> pager = introduction();
  ASSERT_TRUE(pager);
  const platform::Window& window = *application->window();
  const std::shared_ptr<platform::View> tabs = application->appTabBarController()->view();
  EXPECT_GT(placeInWindow(window, pager.get()), placeInWindow(window, tabs.get()));
  EXPECT_EQ(placeInWindow(window, pager.get()), static_cast<long>(window.subviews().size()) - 1)
      << "over the night screen's open tab as well";
  EXPECT_TRUE(wentInto(platform::TouchDispatcher::shared().tap(*tabs), *pager)) << "the introduction takes the tap";

  startFromTheIntroduction();
  EXPECT_TRUE(wentInto(platform::TouchDispatcher::shared().tap(*tabs), *tabs)) << "then the tabs";
}

// The start picture fades out as the introduction fades in over the tabs, both begun in the turn
// that hides the picture. However long that turn takes building the introduction (here the first
// to hear the notice holds the clock for 0.3 s before the introduction is built), no frame the
// window draws through the cross-fade shows the tabs below more than faintly: what lets them
// through is (1 − the picture's alpha) × (1 − the introduction's).
TEST_F(IntroductionThroughTheLaunch, NoFrameOfTheCrossFadeShowsTheTabsBelow) {
  constexpr double kSlowTurnSeconds = 0.3;
  constexpr double kMostShowingThrough = 0.1;
  platform::ScopedObservation slowTurn = platform::NotificationCenter::defaultCenter().observe(
      "willHideLaunchingImages.notification", nullptr,
      [](const platform::Notification&) { platform::testing::clock().advance(kSlowTurnSeconds); });
  std::shared_ptr<LaunchView> picture;
  platform::ScopedObservation launched = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationDidFinishLaunchingNotification, nullptr, [&](const platform::Notification&) {
        picture = LaunchingImagesManager::sharedSingleton().launchingImageView();
      });
  int crossFadeFrames = 0;
  double mostShowingThrough = 0;
  platform::FramePacer frames(platform::Animator::kFrameInterval, [&] {
    const std::shared_ptr<platform::View> window = picture ? picture->superview() : nullptr;
    const std::shared_ptr<platform::View> pager = window ? introductionIn(*window) : nullptr;
    if (!pager) return;
    ++crossFadeFrames;
    const double showingThrough =
        (1 - picture->layer().presentation().opacity) * (1 - pager->layer().presentation().opacity);
    mostShowingThrough = std::max(mostShowingThrough, showingThrough);
  });
  application = launchProgram();
  ASSERT_TRUE(picture) << "the start picture shows";
  ASSERT_TRUE(platform::testing::settleFor(kLaunchSeconds, 1));
  ASSERT_TRUE(IntroductionMaskLayer::isShowing());
  EXPECT_FALSE(picture->superview()) << "faded out and gone";
  EXPECT_GE(crossFadeFrames, 10) << "drawn through the fade";
  EXPECT_LT(mostShowingThrough, kMostShowingThrough);
}

// An alert that comes while the start picture shows stays over the introduction that follows: the
// person answers it first, then meets the introduction, and its end brings no alert back.
TEST_F(IntroductionThroughTheLaunch, AnAlertThatCameFirstStandsOverTheIntroduction) {
  // The update's announcement comes as the launch handler ends, before its deferred part runs.
  bool pictureShown = false;
  platform::ScopedObservation launched = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationDidFinishLaunchingNotification, nullptr, [&](const platform::Notification&) {
        pictureShown = LaunchingImagesManager::sharedSingleton().launchingImageView() != nullptr;
        CvnUrlOpening::shared().CvnAppNewVersionAvailable("4.3.0", "", "https://example.com/update");
      });
  application = launchProgram();
  EXPECT_TRUE(pictureShown) << "the start picture shows as the alert comes";
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  const std::shared_ptr<platform::AlertView> update = platform::AlertView::visibleAlerts().back();
  ASSERT_TRUE(platform::testing::settleFor(kLaunchSeconds, 1));
  ASSERT_TRUE(IntroductionMaskLayer::isShowing());
  ASSERT_TRUE(introduction()) << "the introduction lies in the program's window";

  const std::shared_ptr<platform::Button> cancel = update->buttonAtIndex(update->cancelButtonIndex());
  ASSERT_TRUE(cancel);
  EXPECT_EQ(user.tap(*cancel), cancel) << "the alert takes the tap over the introduction";
  ASSERT_TRUE(platform::testing::settleFor(1, 0.5));
  EXPECT_FALSE(update->isVisible());
  const std::shared_ptr<platform::View> pager = introduction();
  ASSERT_TRUE(pager);
  EXPECT_TRUE(wentInto(user.tap(*pager), *pager)) << "then the introduction";

  startFromTheIntroduction();
  const auto alerts = platform::AlertView::visibleAlerts();
  EXPECT_EQ(std::find(alerts.begin(), alerts.end(), update), alerts.end()) << "met once";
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
