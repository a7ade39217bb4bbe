// The skin list and preview screens: rows of tiles, choosing a skin, the download button on each
// network, edit mode, the mobile-data question, and the preview's pages, indicator and "使用".

#include "appearance/skins/skin_preview_view.h"
#include "appearance/skins/skin_screens_test_support.h"
#include "appearance/skins/skin_tip.h"
#include "common/widgets/page_controls.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/testing/settle.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/button.h"

namespace {

using namespace skins_testing;

// Counts how often the list tells its delegate that it is about to close.
struct DismissCounter : SkinViewControllerDelegate {
  int dismissals = 0;
  void skinViewControllerWillDissmiss(SkinViewController&) override { ++dismissals; }
};

// The default skin and four installed ones make five. At four tiles to a row, the second row holds
// one skin and three empty tiles.
TEST_F(SkinScreensTest, FiveLocalSkinsMakeTwoRowsAndEditModeSparesTheCurrentAndDefaultSkins) {
  install("a_sky", "sky", "Sky");
  install("b_ember", "ember", "Ember");
  install("c_night", "night", "Night");
  install("d_prism", "prism", "Prism");
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  // Index 0 is the default skin and the installed ones follow, so index 2 is Ember, shown as tile
  // 2 of the first row.
  ASSERT_TRUE(SkinManager::sharedManager().setSkin(SkinManager::sharedManager().localSkins()[2]));
  showList();
  platform::TableView& table = *list->tableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 2);
  EXPECT_TRUE(row(0, 1).tile(0).object());
  for (int tile = 1; tile < 4; ++tile) EXPECT_FALSE(row(0, 1).tile(tile).object()) << tile;
  EXPECT_FALSE(row(0, 0).tile(2).selectedView().isHidden()) << "the current skin carries the mark";
  EXPECT_TRUE(row(0, 0).tile(1).selectedView().isHidden());

  list->rightButtonPressed();
  settleScreens();
  // Edit mode leaves only the local skins' section; the section of offered skins returns when it
  // ends.
  EXPECT_EQ(table.numberOfSections(), 1);
  // Tile 0 is the default skin and tile 2 the current one, so neither can be removed; Sky and
  // Night can.
  const bool closeShown[] = {false, true, false, true};
  for (int tile = 0; tile < 4; ++tile) EXPECT_EQ(!row(0, 0).tile(tile).closeButton().isHidden(), closeShown[tile]) << tile;
  // In edit mode a press chooses nothing; the close mark removes the skin.
  row(0, 0).tile(1).bottomButtonPressed();
  EXPECT_EQ(SkinManager::sharedManager().currentSkin()->name(), "Ember");
  row(0, 0).tile(1).closeButtonPressed();
  settleScreens();
  // Removing Sky leaves four of the five.
  EXPECT_EQ(SkinManager::sharedManager().localSkins().size(), 4u);
  list->rightButtonPressed();
  settleScreens();
  EXPECT_EQ(table.numberOfSections(), 2);
}

// Counts both effects of a choice, the change notification and the closing of the screen. Pressing
// the skin already in use must cause neither, and pressing another must cause each exactly once.
TEST_F(SkinScreensTest, TheCurrentSkinDoesNothingAndAnotherBecomesCurrentAndClosesTheScreen) {
  install("a_sky", "sky", "Sky");
  ASSERT_TRUE(SkinManager::sharedManager().initialize());
  showList();
  auto counter = std::make_shared<DismissCounter>();
  list->setDelegate(counter);
  int changes = 0;
  // The handler writes to changes by reference. The observation is declared after the counter, so
  // it ends before the counter goes.
  platform::ScopedObservation changed = platform::NotificationCenter::defaultCenter().observe(
      std::string(SkinManager::kDidChangeNotification), nullptr, [&](const platform::Notification&) { ++changes; });
  row(0, 0).tile(0).iconButtonPressed();
  EXPECT_EQ(counter->dismissals, 0);
  EXPECT_EQ(changes, 0);
  row(0, 0).tile(1).iconButtonPressed();
  EXPECT_EQ(SkinManager::sharedManager().currentSkin()->name(), "Sky");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(counter->dismissals, 1);
}

TEST_F(SkinScreensTest, TheDownloadButtonFollowsTheNetwork) {
  // The delayed reply leaves time to press again while the download is still running; an immediate
  // one could finish before the pause.
  server.route("/zip/sky_iphone_retina.zip", Reply{.body = goodPackage(), .delaySeconds = 1});
  auto skin = offer("sky", "Sky");
  ASSERT_TRUE(skin);
  showList();
  SkinView& tile = row(1, 0).tile(0);
  EXPECT_EQ(tile.bottomButton().currentTitle(), "免费下载");
  // On Wi-Fi the button starts and pauses without a question.
  tile.bottomButtonPressed();
  EXPECT_EQ(skin->skinState(), kSkinStateDownloading);
  EXPECT_EQ(tile.bottomButton().currentTitle(), "暂停下载");
  EXPECT_FALSE(tile.maskView().isHidden());
  tile.bottomButtonPressed();
  EXPECT_EQ(skin->skinState(), kSkinStatePaused);
  EXPECT_EQ(tile.bottomButton().currentTitle(), "继续下载");
  EXPECT_FALSE(list->prepareDownloadAlert());
  // Without a network only the tip shows.
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  list->reachabilityChanged();
  settleScreens();
  // The row is fetched again because the table may have rebuilt its cells after the network
  // change, which would leave the earlier tile reference out of date.
  row(1, 0).tile(0).bottomButtonPressed();
  EXPECT_EQ(skin->skinState(), kSkinStatePaused);
  EXPECT_TRUE(list->networkTip().isTimerRunning());
  row(1, 0).tile(0).iconButtonPressed();
  // One controller on the stack is the list itself, so nothing was pushed.
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no preview without a network";
}

TEST_F(SkinScreensTest, OnMobileDataTheQuestionNamesWhatIsLeftToDownload) {
  // 3 of 5 MiB on disk: 2MB to go.
  platform::files::writeFile(platform::Sandbox::current().tmpPath() + "/sky_iphone_retina.zip.tmp", std::string(3 << 20, 'z'));
  auto skin = offer("sky", "Sky", 5 << 20);
  ASSERT_EQ(skin->skinState(), kSkinStatePaused);
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  showList();
  row(1, 0).tile(0).bottomButtonPressed();
  ASSERT_TRUE(list->prepareDownloadAlert());
  EXPECT_EQ(list->prepareDownloadAlert()->title(), "温馨提示");
  EXPECT_EQ(list->prepareDownloadAlert()->message(), "您当前使用的是移动网络，继续下载皮肤会消耗2MB(剩余流量)的流量，是否继续");
  EXPECT_EQ(skin->skinState(), kSkinStatePaused) << "nothing starts before the answer";
  // Calls the delegate method directly, as a press on the alert's second button would. Index 1
  // agrees to the download.
  list->clickedButtonAtIndex(*list->prepareDownloadAlert(), 1);
  EXPECT_EQ(skin->skinState(), kSkinStateDownloading);

  // 1992294 bytes divided by 1048576 is about 1.9, and the text cuts it down to 1. With nothing on
  // disk, the question also takes its shorter form, without the words about continuing and the
  // remaining amount.
  auto small = offer("ember", "Ember", 1992294);  // 1.9 MiB reads 1MB
  EXPECT_EQ(skinMobileDataQuestion(*SkinDownloads::shared().downloadFor(small)),
            "您当前使用的是移动网络，下载皮肤会消耗1MB的流量，是否继续");
}

// With nothing offered, the second section still has one row, which stands in for the skins: a tip
// cell without a network, and a loading cell once there is one.
TEST_F(SkinScreensTest, NoNetworkAndCheckingRowsShowWhenNothingIsOffered) {
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  showList();
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(1), 1);
  EXPECT_EQ(row(1, 0).reuseIdentifier(), "SkinTipCell");
  EXPECT_EQ(list->noNetworkView().textLabel().text(), "需要网络连接");
  // The network comes back while another page covers the list: another page's watcher tells of it,
  // and the list has its checking row when it shows again.
  navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
  settleScreens();
  std::unique_ptr<platform::Reachability> otherWatcher = platform::Reachability::forInternetConnection();
  otherWatcher->startNotifier();
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  settleScreens();
  // The status is already up to date while the list is covered; its row is checked only after the
  // pop.
  EXPECT_EQ(list->curNetworkStatus(), 2u);
  navigation->popViewControllerAnimated(false);
  settleScreens();
  EXPECT_EQ(row(1, 0).reuseIdentifier(), "LoadingCell");
}

// Covers the three ways a picture can compare with the page: taller, wider and of the same shape.
// The tall one also sits on page 2, which shows that its side margin is added to the page's own
// offset.
TEST(SkinPreviewPage, APictureFitsItsPageKeepingItsShape) {
  struct Case {
    double width, height;
    int page;
    platform::Rect expected;
  } const cases[] = {
      {640, 960, 2, platform::Rect(640 + 46, 0, 228, 342)},
      {640, 480, 0, platform::Rect(0, 51, 320, 240)},
      {320, 342, 1, platform::Rect(320, 0, 320, 342)},
  };
  for (const Case& c : cases) {
    SkinPreviewView page(platform::Rect(320 * c.page, 0, 320, 342));
    // Set before the picture is shown, in the order makePages uses, since the tall picture's x
    // depends on it.
    page.setTag(SkinPreviewView::kFirstPageTag + c.page);
    platform::GraphicsContext context({c.width, c.height}, 1, false);
    page.showPicture(context.makeImage());
    EXPECT_NEAR(page.frame().minX(), c.expected.minX(), 0.5) << c.width << "x" << c.height;
    EXPECT_NEAR(page.frame().minY(), c.expected.minY(), 0.5) << c.width << "x" << c.height;
    EXPECT_NEAR(page.frame().width(), c.expected.width(), 0.5) << c.width << "x" << c.height;
    EXPECT_NEAR(page.frame().height(), c.expected.height(), 0.5) << c.width << "x" << c.height;
    EXPECT_FALSE(page.activityView().isAnimating());
  }
}

// Follows one skin from the list through its preview to use: the pages fill, the indicator follows
// the scroll, and the same button first downloads the skin and then applies it.
TEST_F(SkinScreensTest, ThePreviewShowsItsPagesFollowsTheScrollAndUsesAnInstalledSkin) {
  const std::string package = goodPackage();
  server.route("/zip/sky_iphone_retina.zip", Reply{.body = package});
  auto skin = offer("sky", "Sky");
  showList();
  auto counter = std::make_shared<DismissCounter>();
  list->setDelegate(counter);
  row(1, 0).tile(0).iconButtonPressed();
  settleScreens();
  auto preview = std::dynamic_pointer_cast<SkinPreviewViewController>(navigation->topViewController());
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->title(), "皮肤预览");
  EXPECT_EQ(preview->pageControl().numberOfPages(), 3);
  settleScreens();
  // The timer can stop only when all three pages hold a picture, so both checks belong together.
  for (int index = 0; index < 3; ++index) EXPECT_TRUE(preview->page(index)->hasPicture()) << index;
  EXPECT_FALSE(preview->isPageTimerRunning()) << "every page shows: the timer stops";
  // (500 + 160) / 320 is 2.06, which rounds down to page 2, the third dot.
  preview->scrollView().setContentOffset({500, 0});
  EXPECT_EQ(preview->pageControl().currentPage(), 2);
  // The size probe's answer replaces the list's 2 MiB.
  EXPECT_EQ(preview->sizeLabel().text(), std::to_string(package.size()) + "B");
  EXPECT_EQ(preview->dateLabel().text(), "2013-11-05");

  EXPECT_EQ(preview->button().currentTitle(), "免费下载");
  preview->downloadButtonPressed();
  // The download must run through to installation before the next press, or that press would act
  // on another state and not apply the skin.
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(skin->skinState(), kSkinStateInstalled);
  EXPECT_EQ(preview->button().currentTitle(), "使用");
  preview->downloadButtonPressed();
  // Compares the pointers, so the current skin must be the very object that was offered, not an
  // equal copy.
  EXPECT_EQ(SkinManager::sharedManager().currentSkin(), skin);
  EXPECT_EQ(counter->dismissals, 1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the preview is closed with the list";
}

// The first picture answers 404, so the count of filled pages never reaches the number of previews
// and runloop never stops the timer. Only leaving the screen does.
TEST_F(SkinScreensTest, APreviewThatNeverArrivesStopsItsTimerWhenTheScreenGoes) {
  server.route("/pics/night_p1.png", Reply{.status = 404});
  auto skin = offer("night", "Night");
  showList();
  row(1, 0).tile(0).iconButtonPressed();
  settleScreens();
  auto preview = std::dynamic_pointer_cast<SkinPreviewViewController>(navigation->topViewController());
  ASSERT_TRUE(preview);
  settleScreens();
  EXPECT_TRUE(preview->isPageTimerRunning());
  // A weak pointer watches the screen without owning it. The test's own strong pointer is reset
  // below, since it would otherwise keep the screen alive.
  std::weak_ptr<SkinPreviewViewController> gone = preview;
  preview->navigationBackButtonPressed();
  preview.reset();
  settleScreens();
  // Expiry shows that no timer, button handler, delegate or observation still owns the screen.
  EXPECT_TRUE(gone.expired()) << "nothing keeps the screen once it has left";
}

}  // namespace
