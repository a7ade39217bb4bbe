#include "appearance/wallpapers/wallpaper_detail_view_controller.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "appearance/wallpapers/wallpaper_service.h"
#include "appearance/wallpapers/wallpaper_test_support.h"
#include "common/widgets/k_app_toast_view.h"
#include "messages/share/share_data.h"
#include "platform/foundation/log.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/graphics_context.h"
#include "platform/services/chat_app.h"
#include "platform/services/photo_library.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/application.h"
#include "platform/ui/status_bar.h"

namespace {

using namespace wallpapertest;

class WallpaperPager : public WallpaperScreenTest {
 protected:
  void SetUp() override {
    WallpaperScreenTest::SetUp();
    serveFixtureAnswers();
  }

  // Items whose full pictures are the fixture wallpapers (or the paths given).
  Array pictureItems(int count, const std::string& path = "") {
    Array items;
    for (int i = 0; i < count; ++i) {
      const std::string full = path.empty() ? "/wp/full-" + std::to_string(i % 12) + "@2x.jpg?n=" + std::to_string(i) : path;
      items.push_back(Value::dictionary({{"id", 500 + i},
                                         {"bu", server.url(full)},
                                         {"su", server.url("/wp/thumb-" + std::to_string(i % 12) + "@2x.jpg")}}));
    }
    return items;
  }

  // Shows the pager and runs its first turn: the downloads it starts are still on their way.
  std::shared_ptr<WallpaperDetailViewController> present(Array items, int index, int page = 2, bool more = false) {
    auto pager = WallpaperDetailViewController::create(std::move(items), index, page, more);
    root->presentViewController(pager, false);
    platform::RunLoop::main().runUntilIdle();
    return pager;
  }

  // Whether the page shows its downloaded picture once the program is at rest.
  static bool downloaded(WallpaperDetailViewController& pager, int index) {
    return platform::testing::settle() && std::dynamic_pointer_cast<WallpaperDetailView>(pager.photoView(index)) != nullptr;
  }

  void pageTo(WallpaperDetailViewController& pager, int index) {
    platform::ScrollView& scroll = *pager.scrollView();
    scroll.setContentOffset({index * scroll.frame().size.width, 0});
    pager.scrollViewDidScroll(scroll);
  }

  // Whether any spinner in the tree still turns (a turning spinner keeps a frame timer).
  static bool anythingSpins(const platform::View& view) {
    if (auto* spinner = dynamic_cast<const platform::ActivityIndicatorView*>(&view); spinner && spinner->isAnimating()) return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(), [](const auto& child) { return anythingSpins(*child); });
  }

  static std::string lastToast() {
    const auto& view = kAppToastView::sharedeInstance().view();
    return view ? view->textView().text() : std::string();
  }

  // Serves the fixture wallpaper at the path once the test lets the held answers go.
  void holdPicture(const std::string& path, const std::string& fixture) {
    server.route(path, held.hold(platform::testing::Reply{.body = *platform::files::readText(
                                                              platform::fixtures::FixtureServer::defaultAnswersFolder() +
                                                              "/wallpaper/wp/" + fixture)}));
  }
};

// A wallpaper seen before shows no sign of a download, no request, no ring and no percentage,
// from the turn its page is built until its decoded picture is in, whether the pager opens on it,
// pages onto it or builds its pages again after a memory warning; only the shown page downloads,
// its neighbours show their thumbnails and wait.
TEST_F(WallpaperPager, ACachedPictureShowsWithoutARequestOrRingAndOnlyTheShownPageDownloads) {
  Array items = pictureItems(7);
  {
    auto first = present(items, 2);
    ASSERT_TRUE(downloaded(*first, 2));
    EXPECT_NE(std::dynamic_pointer_cast<WallpaperDownloadView>(first->photoView(1)), nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<WallpaperDownloadView>(first->photoView(1))->hasLoad());
    first->dismissViewController(false);
  }
  ASSERT_TRUE(platform::files::writeFile(WallpaperDetailViewController::cachePathFor(items[5]),
                                         *platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() +
                                                                    "/wallpaper/wp/full-5@2x.jpg")));
  const int asked = server.hits("/wp/full-2@2x.jpg");
  auto pager = WallpaperDetailViewController::create(items, 2, 2, false);
  // Looked at in the turn the page is built, before its decode can have come back, and at rest.
  const auto showsNoDownload = [&pager](int index) {
    const auto& requests = pager->requestArray();
    if (std::any_of(requests.begin(), requests.end(), [index](const auto& request) { return request->index() == index; })) return false;
    auto waiting = std::dynamic_pointer_cast<WallpaperDownloadView>(pager->photoView(index));
    if (!waiting) return std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(index)) != nullptr;
    return waiting->progress().isHidden() && waiting->progressLabel().isHidden() && waiting->retryButton().isHidden();
  };
  const auto shown = [&pager](int index) {
    return platform::testing::settle() && std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(index)) != nullptr;
  };
  root->presentViewController(pager, false);
  EXPECT_TRUE(showsNoDownload(2)) << "opened on it";
  EXPECT_TRUE(shown(2));
  EXPECT_EQ(pager->photoView(0), nullptr);
  EXPECT_EQ(pager->photoView(4), nullptr);
  pageTo(*pager, 5);
  EXPECT_TRUE(showsNoDownload(5)) << "paged onto it";
  EXPECT_TRUE(shown(5));
  // Off screen, a memory warning drops its views; they are built again as it shows again.
  pager->dismissViewController(false);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidReceiveMemoryWarningNotification);
  ASSERT_FALSE(pager->isViewLoaded());
  root->presentViewController(pager, false);
  EXPECT_TRUE(showsNoDownload(5)) << "built again after a memory warning";
  EXPECT_TRUE(shown(5));
  EXPECT_EQ(server.hits("/wp/full-2@2x.jpg"), asked);
  EXPECT_EQ(server.hits("/wp/full-5@2x.jpg"), 0);
}

// Each page shown keeps its picture in the cache folder, and nothing else took one away: the pager's
// maker keeps the files written last within the bound, before any page is built.
TEST_F(WallpaperPager, TheCacheKeepsThePicturesWrittenLastWithinItsBound) {
  Array items = pictureItems(5);
  const std::string third(WallpaperDetailViewController::kMostCachedBytes / 3 + 1, 'x');
  const auto now = std::filesystem::file_time_type::clock::now();
  // Items 0 to 2 shown before, item 0 first; together a few bytes past the bound.
  for (int n = 0; n < 3; ++n) {
    const std::string path = WallpaperDetailViewController::cachePathFor(items[static_cast<std::size_t>(n)]);
    ASSERT_TRUE(platform::files::writeFile(path, third));
    std::filesystem::last_write_time(path, now - std::chrono::hours(3 - n));
  }
  auto pager = present(items, 4);
  EXPECT_FALSE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[0])));
  EXPECT_TRUE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[1])));
  EXPECT_TRUE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[2])));
  EXPECT_TRUE(downloaded(*pager, 4));
}

// The bound holds while a pager is open too: each finished download deletes the files written
// longest ago past it, leaving alone a download still being written.
TEST_F(WallpaperPager, EachFinishedDownloadKeepsTheFolderWithinItsBound) {
  Array items = pictureItems(5);
  const std::string third(WallpaperDetailViewController::kMostCachedBytes / 3 + 1, 'x');
  const auto now = std::filesystem::file_time_type::clock::now();
  const auto plant = [&](const std::string& path, int hoursAgo) {
    ASSERT_TRUE(platform::files::writeFile(path, third));
    std::filesystem::last_write_time(path, now - std::chrono::hours(hoursAgo));
  };
  const std::string pathOf0 = WallpaperDetailViewController::cachePathFor(items[0]);
  const std::string pathOf1 = WallpaperDetailViewController::cachePathFor(items[1]);
  plant(pathOf0, 3);
  plant(pathOf1, 2);
  auto pager = present(items, 4);
  ASSERT_TRUE(downloaded(*pager, 4));
  ASSERT_TRUE(platform::files::exists(pathOf0)) << "two thirds fit";
  // Past the bound while the pager is open: another pager's third, and a stalled download older
  // than all.
  plant(std::filesystem::path(pathOf0).replace_filename(std::string(32, 'a')).string(), 1);
  const std::string stalled = pathOf1 + "temp";
  plant(stalled, 4);
  pageTo(*pager, 3);
  ASSERT_TRUE(downloaded(*pager, 3));
  EXPECT_FALSE(platform::files::exists(pathOf0));
  EXPECT_TRUE(platform::files::exists(pathOf1));
  EXPECT_TRUE(platform::files::exists(stalled));
}

TEST_F(WallpaperPager, PagingBackOntoARunningDownloadKeepsItsView) {
  holdPicture("/slow.jpg", "full-3@2x.jpg");
  Array items = pictureItems(6);
  items[1].set("bu", server.url("/slow.jpg"));
  auto pager = present(items, 1);
  auto running = pager->photoView(1);
  ASSERT_TRUE(std::dynamic_pointer_cast<WallpaperDownloadView>(running)->hasLoad());
  pageTo(*pager, 3);
  EXPECT_EQ(pager->photoView(1), running);  // two away, still downloading: kept
  pageTo(*pager, 1);
  EXPECT_EQ(pager->photoView(1), running);
}

TEST_F(WallpaperPager, AnErrorPageLeavesNoCacheFileAndOffersTheRetry) {
  const struct {
    const char* name;
    const char* path;
  } hostile[] = {{"404 with HTML", "/wp/hostile/missing.jpg"},
                 {"cut picture", "/wp/hostile/truncated.jpg"},
                 {"20,000 x 20,000 pixels", "/wp/hostile/giant.jpg"}};
  const std::string folder = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/wallpaper/hostile/";
  server.route("/wp/hostile/missing.jpg", platform::testing::Reply{.status = 404, .body = "<html>gone</html>"});
  server.route("/wp/hostile/truncated.jpg", platform::testing::Reply{.body = *platform::files::readText(folder + "truncated.jpg")});
  server.route("/wp/hostile/giant.jpg", platform::testing::Reply{.body = *platform::files::readText(folder + "giant.jpg")});
  for (const auto& c : hostile) {
    SCOPED_TRACE(c.name);
    Array items = pictureItems(1, c.path);
    auto pager = present(items, 0);
    auto page = std::dynamic_pointer_cast<WallpaperDownloadView>(pager->photoView(0));
    ASSERT_TRUE(page);
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_FALSE(page->retryButton().isHidden());
    EXPECT_FALSE(page->hasLoad());
    EXPECT_FALSE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[0])));
    EXPECT_FALSE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[0]) + "temp"));
    EXPECT_EQ(pager->requestArray().size(), 1u);  // a fresh one waits for the retry
    pager->dismissViewController(false);
    platform::testing::settle();
  }
}

TEST_F(WallpaperPager, APictureSentWithoutItsLengthStillArrives) {
  const std::string jpeg = *platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() +
                                                      "/wallpaper/wp/full-8@2x.jpg");
  server.route("/unsized.jpg", platform::testing::Reply{
                                   .raw = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n" + jpeg});
  Array items = pictureItems(1, "/unsized.jpg");
  auto pager = present(items, 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  EXPECT_TRUE(platform::Image::fromFile(WallpaperDetailViewController::cachePathFor(items[0])));
}

TEST_F(WallpaperPager, ADamagedCacheFileIsReplacedByTheNextDownload) {
  Array items = pictureItems(1);
  const std::string path = WallpaperDetailViewController::cachePathFor(items[0]);
  ASSERT_TRUE(platform::files::writeFile(path, "not a picture"));
  auto pager = present(items, 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  EXPECT_TRUE(platform::Image::fromFile(path));
}

TEST_F(WallpaperPager, ADownloadEndingTwoPagesAwayKeepsItsFileAndBuildsNoView) {
  holdPicture("/late.jpg", "full-5@2x.jpg");
  Array items = pictureItems(5);
  items[0].set("bu", server.url("/late.jpg"));
  auto pager = present(items, 0);
  pageTo(*pager, 2);
  held.letGo();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(pager->photoView(0), nullptr);
  EXPECT_TRUE(platform::files::exists(WallpaperDetailViewController::cachePathFor(items[0])));
}

TEST_F(WallpaperPager, SavingTwiceSaysSoAndANewPagerForgets) {
  Array items = pictureItems(2);
  auto pager = present(items, 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  pager->saveImage();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(pager->saveImages().contains(0));
  ASSERT_EQ(server.hits("/click"), 1);
  pager->saveImage();
  platform::testing::settleFor(kAppToastView::kDefaultShowTime + 0.5);
  EXPECT_EQ(lastToast(), platform::localizedString("wp_image_has_saved"));
  pager->dismissViewController(false);
  auto fresh = present(items, 0);
  EXPECT_TRUE(fresh->saveImages().empty());
  // Not downloaded yet: the second item.
  pageTo(*fresh, 1);
  fresh->saveImage();
  platform::testing::settleFor(3);
  EXPECT_FALSE(fresh->saveImages().contains(1));
}

// A page is decoded at the screen's pixels (before, at the picture's own: 1700 x 1700, 11.6 MB for
// each of the three pages held); the album still gets the picture as it was downloaded.
TEST_F(WallpaperPager, ALargeWallpaperIsShownAtTheScreensPixelsAndSavedWhole) {
  server.route("/wp/large.jpg", platform::testing::Reply{.body = platform::testing::greyJpeg(1700, 1700)});
  const Array items = pictureItems(1, "/wp/large.jpg");
  auto shownSides = [](WallpaperDetailViewController& pager) {
    auto page = std::dynamic_pointer_cast<WallpaperDetailView>(pager.photoView(0));
    return page && page->image() ? std::pair{page->image()->pixelWidth(), page->image()->pixelHeight()} : std::pair{0, 0};
  };
  auto pager = present(items, 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  EXPECT_EQ(shownSides(*pager), (std::pair{1136, 1136})) << "covers the 640 x 1136 pixels of the screen";

  platform::testing::UserPath().tap(*pager->saveButton());
  ASSERT_TRUE(pager->saveImages().contains(0));
  const std::string album = platform::PhotoLibrary::shared().rootPath() + "/" + platform::localizedString("wp_photo_album_name");
  const std::vector<std::string> saved = platform::files::list(album);
  ASSERT_EQ(saved.size(), 1u);
  const std::shared_ptr<platform::Image> inAlbum = platform::Image::fromFile(album + "/" + saved[0]);
  ASSERT_TRUE(inAlbum);
  EXPECT_EQ(std::pair(inAlbum->pixelWidth(), inAlbum->pixelHeight()), (std::pair{1700, 1700}));

  // A pager opened again builds the page from the cached file, at the screen's pixels too.
  pager->dismissViewController(false);
  auto again = present(items, 0);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(shownSides(*again), (std::pair{1136, 1136}));
  EXPECT_EQ(server.hits("/wp/large.jpg"), 1);
}

// A wallpaper past the image cache's limit: the pager decoded a cached one whole on the main thread
// (64 MB for 4000²), and a download of one was kept though its page refused to show it.
TEST_F(WallpaperPager, AWallpaperPastThePictureLimitIsNeitherDecodedNorKept) {
  const std::string huge = platform::testing::greyPng(4000, 4000);
  server.route("/wp/huge.png", platform::testing::Reply{.body = huge});
  const Array items = pictureItems(1, "/wp/huge.png");
  const std::string path = WallpaperDetailViewController::cachePathFor(items[0]);
  ASSERT_TRUE(platform::files::writeFile(path, huge));
  platform::LogCapture log;
  auto pager = present(items, 0);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(log.contains("refusing a picture of 4000 x 4000 pixels")) << "judged by its header, not decoded";
  EXPECT_EQ(std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0)), nullptr);
  EXPECT_EQ(server.hits("/wp/huge.png"), 1) << "the cached file went and the picture was asked again";
  EXPECT_FALSE(platform::files::exists(path)) << "a download past the limit is not kept";
  EXPECT_TRUE(log.contains("was not downloaded: the answer is no picture this program shows"));
}

TEST_F(WallpaperPager, TheFifthSaveOfADayRaisesTheRatingPromptOnBack) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  // Save times as seconds before the save; -1 stands for the save itself.
  auto stored = [](long long score, std::initializer_list<long long> agos) {
    const auto now = static_cast<long long>(platform::testing::clock().now());
    Array list;
    for (long long ago : agos) list.push_back(Value(ago < 0 ? now : now - ago));
    return Value::dictionary({{"wp_score", score}, {"wp_save_time", Value(list)}});
  };
  const struct {
    const char* name;
    bool empty;
    long long score;
    std::initializer_list<long long> before;
    bool prompt;
    std::initializer_list<long long> after;
  } cases[] = {
      {"nothing yet", true, 0, {}, false, {-1}},
      {"four within a day", false, 0, {86400, 5, 4, 3}, true, {86400, 5, 4, 3}},
      {"the oldest too old", false, 0, {90000, 86401, 4, 3}, false, {4, 3, -1}},
      {"already prompted", false, 1, {3}, false, {3}},
  };
  Array items = pictureItems(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pager = present(items, 0);
    ASSERT_TRUE(downloaded(*pager, 0));
    if (c.empty) defaults.removeObjectForKey(WallpaperDetailViewController::kSaveSuccessKey);
    else defaults.setObject(stored(c.score, c.before), WallpaperDetailViewController::kSaveSuccessKey);
    int notices = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        WallpaperDetailViewController::kScoreAlertNotification, nullptr, [&](const platform::Notification&) { ++notices; });
    pager->saveImage();
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(pager->saveImages().contains(0));
    EXPECT_EQ(pager->showScoreAlert(), c.prompt);
    EXPECT_EQ(defaults.dictionaryForKey(WallpaperDetailViewController::kSaveSuccessKey), stored(c.score, c.after));
    EXPECT_EQ(notices, 0);
    pager->goBack();
    EXPECT_EQ(notices, c.prompt ? 1 : 0);
    platform::testing::settleFor(1);
  }
}

TEST_F(WallpaperPager, TheLoadMorePageAsksOnceAndRetriesAfterAFailure) {
  auto pager = present(wallpaperItems(3), 2, 2, true);
  int asks = 0;
  server.route("/mh/wp-t6-p2.json", [&](const platform::fixtures::ServedRequest&) {
    ++asks;
    return platform::testing::Reply{.status = 500, .body = "down"};
  });
  pageTo(*pager, 3);
  pageTo(*pager, 3);
  EXPECT_TRUE(pager->isLoading());
  EXPECT_FALSE(pager->saveButton()->isEnabled());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(pager->lastView()->isFailed());
  EXPECT_EQ(asks, 1);
  pageTo(*pager, 3);
  EXPECT_FALSE(pager->isLoading());
  // Another holder's reply touches nothing.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(30, 30, 95),
                                     wallpaper::makeRequestInfo(2, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kStripTag))));
  EXPECT_EQ(pager->dataArray().size(), 3u);
  // The retry asks again on the next turn; the page arrives and the first new item is shown.
  server.route("/mh/wp-t6-p2.json", jsonReply(wallpaperPage(30, 30, 95)));
  pager->lastView()->retryFetchMore();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(pager->dataArray().size(), 33u);
  EXPECT_EQ(pager->currentIndex(), 3);
  EXPECT_EQ(pager->currentPage(), 3);
  EXPECT_TRUE(pager->hasMore());
  EXPECT_TRUE(pager->saveButton()->isEnabled());
  EXPECT_TRUE(pager->shareButton()->isEnabled());
  // Nothing moves any more: nothing turns.
  platform::testing::settleFor(1);
  EXPECT_FALSE(anythingSpins(*pager->view()));
}

// A load-more that brought nothing leaves the load-more page showing with more to come: the next
// scroll on it asks again.
TEST_F(WallpaperPager, TheLoadMorePageAsksAgainAfterAPageThatBroughtNothing) {
  int asks = 0;
  for (const char* page : {"/mh/wp-t6-p2.json", "/mh/wp-t6-p3.json"}) {
    server.route(page, [&](const platform::fixtures::ServedRequest&) {
      ++asks;
      return jsonReply(wallpaperPage(30, 0, 95));
    });
  }
  auto pager = present(wallpaperItems(3), 2, 2, true);
  pageTo(*pager, 3);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(asks, 1);
  ASSERT_FALSE(pager->isLoading());
  ASSERT_TRUE(pager->hasMore());
  ASSERT_EQ(pager->dataArray().size(), 3u);
  EXPECT_FALSE(pager->lastView()->isFailed());
  pageTo(*pager, 3);
  EXPECT_TRUE(pager->isLoading());
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(asks, 2);
}

// A reply to the pager's own tag for a page it did not ask for is a failure of the load-more.
TEST_F(WallpaperPager, AReplyForAnotherPageFailsTheLoadMorePage) {
  auto pager = present(wallpaperItems(3), 2, 2, true);
  pageTo(*pager, 3);
  ASSERT_TRUE(pager->isLoading());
  // Posted before the run loop turns, so ahead of the server's own answer.
  platform::NotificationCenter::defaultCenter().post(
      wallpaper::kFetchWallpaperNotification, nullptr,
      *wallpaper::wallpaperReplyInfo(wallpaper::WallpaperList::kNew, wallpaperPage(180, 30, 400),
                                     wallpaper::makeRequestInfo(7, wallpaper::makeUiUserInfo(wallpaper::kNextPage, wallpaper::kPagerTag))));
  EXPECT_FALSE(pager->isLoading());
  EXPECT_TRUE(pager->lastView()->isFailed());
  EXPECT_FALSE(pager->lastView()->retryButton().isHidden());
  EXPECT_EQ(pager->dataArray().size(), 3u);
  EXPECT_EQ(pager->currentPage(), 2);
  pageTo(*pager, 3);
  EXPECT_FALSE(pager->isLoading()) << "a failed footer waits for its retry";
}

TEST_F(WallpaperPager, LeavingFromTheLoadMorePageReportsTheItemCount) {
  struct Opener : WallpaperDetailViewControllerDelegate {
    void wallpaperDetailScrollToIndex(platform::ViewController&, int index) override { indexes.push_back(index); }
    std::vector<int> indexes;
  };
  auto opener = std::make_shared<Opener>();
  server.route("/mh/wp-t6-p2.json", held.hold(platform::testing::Reply{.body = "{}"}));
  auto pager = present(wallpaperItems(3), 2, 2, true);
  pager->setWpDelegate(opener);
  pageTo(*pager, 3);
  pager->goBack();
  EXPECT_EQ(opener->indexes, std::vector<int>{3});
}

TEST_F(WallpaperPager, TheStatusBarGoesWhenThePagerIsMadeAndComesBackWhenItsBackButtonLeaves) {
  platform::Application& application = platform::Application::shared();
  ASSERT_FALSE(application.isStatusBarHidden());
  auto pager = WallpaperDetailViewController::create(pictureItems(1), 0, 2, false);
  EXPECT_TRUE(application.isStatusBarHidden()) << "gone before the pager slides in";
  EXPECT_FALSE(platform::StatusBar::shared()->isHidden()) << "it fades out";
  platform::testing::settleFor(platform::StatusBar::kFadeDuration / 2);
  EXPECT_LT(platform::StatusBar::shared()->layer().presentation().opacity, 0.95);
  root->presentViewController(pager, true);
  platform::testing::settleFor(1);
  EXPECT_TRUE(application.isStatusBarHidden());
  std::shared_ptr<platform::Button> back;
  for (const auto& part : pager->toolBar()->subviews()) {
    if (auto button = std::dynamic_pointer_cast<platform::Button>(part); button && !back) back = button;
  }
  ASSERT_TRUE(back);
  back->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_FALSE(application.isStatusBarHidden());
  platform::testing::settleFor(platform::StatusBar::kFadeDuration / 2);
  EXPECT_GT(platform::StatusBar::shared()->layer().presentation().opacity, 0.05) << "it fades in";
  EXPECT_LT(platform::StatusBar::shared()->layer().presentation().opacity, 0.95) << "it fades in";
  platform::testing::settleFor(1);  // the animated dismissal
  EXPECT_FALSE(application.isStatusBarHidden());
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(WallpaperPager, APreviewTakesNoTouchesAndATapBringsTheToolBarBack) {
  auto pager = present(pictureItems(1), 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  pager->previewWallpaper();
  platform::ActionSheet sheet("", nullptr, "cancel", std::nullopt, {"lock", "home"});
  pager->clickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex());
  EXPECT_FALSE(pager->lockView()->isHidden());
  EXPECT_TRUE(pager->toolBar()->isHidden());
  EXPECT_FALSE(pager->lockView()->isUserInteractionEnabled());
  std::dynamic_pointer_cast<WallpaperDetailView>(pager->photoView(0))->tapped();
  EXPECT_TRUE(pager->lockView()->isHidden());
  EXPECT_FALSE(pager->toolBar()->isHidden());
}

class WallpaperPagerShare : public WallpaperPager {
 protected:
  void SetUp() override {
    WallpaperPager::SetUp();
    platform::ChatApp& chat = platform::ChatApp::shared();
    chat.registerApp("wx-test");
    chat.setInstalled(true);
    chat.setResponseCode(0);
  }

  // Picks the chat target of the open panel (second in the Chinese list).
  void shareToChat() {
    platform::testing::settleFor(1);
    std::vector<std::shared_ptr<platform::Button>> targets;
    collectShareTargets(*window, targets);
    ASSERT_GE(targets.size(), 2u);
    targets[1]->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    platform::testing::settleFor(1);
  }

  // A picture held back until the test lets it go, so that a share starts before it arrives
  // however busy the machine is.
  Array heldPictureItem() {
    holdPicture("/late.jpg", "full-7@2x.jpg");
    Array items = pictureItems(1);
    items[0].set("bu", server.url("/late.jpg"));
    return items;
  }
};

TEST_F(WallpaperPagerShare, AShareBeforeTheDownloadGetsItsPictureWhenItArrivesAndGoesOut) {
  auto pager = present(heldPictureItem(), 0);
  pager->shareWallpaper();
  const std::shared_ptr<CvnShareData> shown = pager->shareData();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(pager->toolBar()->isHidden()) << "the panel's last row lies where the bar is";
  EXPECT_TRUE(shown->isWallpaper);
  EXPECT_FALSE(shown->image);
  EXPECT_FALSE(shown->imageData);
  EXPECT_NE(shown->body.find("\u200B"), std::string::npos);
  EXPECT_NE(shown->url.value_or("").find("mt=8"), std::string::npos);
  held.letGo();
  ASSERT_TRUE(downloaded(*pager, 0));
  // The panel's own data is filled in: the share that follows carries the picture.
  ASSERT_TRUE(shown->image);
  ASSERT_TRUE(shown->thumbImage);
  EXPECT_LT(shown->thumbImage->jpegData(0.3)->size(), WallpaperDetailViewController::kChatThumbnailLimit);
  ASSERT_TRUE(shown->imageData);
  EXPECT_FALSE(shown->imageData->empty());
  shareToChat();
  EXPECT_FALSE(pager->shareData()) << "the share ended";
  EXPECT_FALSE(pager->toolBar()->isHidden());
  EXPECT_NE(lastToast(), platform::localizedString("wp_wait_download"));
}

// The share decoded the wallpaper whole and drew its thumbnail on the main thread as it was tapped,
// for a file of up to 16 MiB at the image cache's limit: the line the decode logs as it refuses a
// file of too many scans says which thread ran it.
TEST_F(WallpaperPagerShare, TheSharedPictureIsDecodedOffTheMainThread) {
  const Array items = pictureItems(1);
  auto pager = present(items, 0);
  ASSERT_TRUE(downloaded(*pager, 0));
  ASSERT_TRUE(platform::files::writeFile(WallpaperDetailViewController::cachePathFor(items[0]),
                                         platform::testing::scanHeavyJpeg(64, 64, 3000)));
  platform::testing::LinesByThread refusals("refusing a JPEG of 3000 scans");
  platform::testing::UserPath().tap(*pager->shareButton());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(pager->shareData());
  EXPECT_FALSE(pager->shareData()->image);
  EXPECT_EQ(refusals.onMainThread(), 0);
  EXPECT_EQ(refusals.offMainThread(), 1);
  shareToChat();
  EXPECT_EQ(lastToast(), platform::localizedString("wp_wait_download")) << "no picture to share";
}

// What the pager tells the person when the share cannot go: the picture still on its way, or no
// network for the chosen target.
TEST_F(WallpaperPagerShare, AShareThatCannotGoShowsItsNotice) {
  struct Case {
    bool networkUp;
    const char* notice;
  };
  server.route("/missing.jpg", platform::testing::Reply{.status = 404, .body = "<html>gone</html>"});
  for (const Case& c : {Case{true, "wp_wait_download"}, Case{false, "share_net_work_tip"}}) {
    SCOPED_TRACE(c.notice);
    Array items = pictureItems(1);
    // Without the network the picture is there; with it, the picture never comes.
    if (c.networkUp) items[0].set("bu", server.url("/missing.jpg"));
    auto pager = present(items, 0);
    if (!c.networkUp) {
      ASSERT_TRUE(downloaded(*pager, 0));
    }
    platform::Reachability::setOverride(c.networkUp ? platform::NetworkStatus::ReachableViaWiFi
                                                    : platform::NetworkStatus::NotReachable);
    pager->shareWallpaper();
    ASSERT_TRUE(pager->shareData());
    shareToChat();
    EXPECT_EQ(lastToast(), platform::localizedString(c.notice));
    EXPECT_FALSE(pager->shareData());
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    pager->dismissViewController(false);
    platform::testing::settleFor(5);
  }
}

TEST(WallpaperShareThumbnail, ANoisyPictureEndsUnderTheLimit) {
  platform::GraphicsContext context({640, 1136}, 1, true);
  std::uint32_t seed = 7;
  for (int y = 0; y < 1136; y += 2) {
    for (int x = 0; x < 640; x += 2) {
      seed = seed * 1664525u + 1013904223u;
      context.setFillColor(platform::Color::fromRGB255(seed >> 24, (seed >> 16) & 255, (seed >> 8) & 255));
      context.fillRect(platform::Rect(x, y, 2, 2));
    }
  }
  std::shared_ptr<platform::Image> thumbnail = WallpaperDetailViewController::compressImageTo32k(*context.makeImage());
  ASSERT_TRUE(thumbnail);
  EXPECT_LE(thumbnail->size().width, 212);
  EXPECT_LE(thumbnail->size().height, 378);
  EXPECT_LT(thumbnail->jpegData(0.3)->size(), WallpaperDetailViewController::kChatThumbnailLimit);
}

}  // namespace
