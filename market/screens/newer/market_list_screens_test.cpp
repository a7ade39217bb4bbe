// The newer market's paged list screens (limited-free, download rank, a category's apps, hot
// recommendations) and the pattern under them, against the fixture servers: seven limited-free
// index pages and a second list whose total is reached on its third page, the download ranks of the
// market's catalogue (the overall rank every app once, the game rank its games, the app rank the
// rest; the overall and app ranks' second pages give their counts as a word, so they run on to
// empty pages, and the app rank's seventh page holds "data" that is no array), each category's apps
// as the catalogue files them, seven dated recommendation pages. Which pages a screen asked is read
// from the servers' request log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <set>

#include "common/widgets/k_app_toast_view.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/app_download_rank_list_view_controller.h"
#include "market/screens/newer/hot_recommend_app_list_view_controller.h"
#include "market/screens/newer/market_app_list_screens.h"
#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/k_app_category_cell.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "market/screens/widgets/market_segment_bar.h"
#include "messages/share/weixin_share_page.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::IndexPath;
using platform::Value;

class MarketListScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_gallery::prepare({"zh-Hans", 480}).reset();
    std::string error;
    ASSERT_TRUE(servers_.start(error)) << error;
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override { EXPECT_TRUE(platform::testing::settle()); }

  // How often the page was asked for: "v3-rank-all-p2.json".
  int asked(const std::string& page) {
    return servers_.asked("/data/" + page);
  }
  // Lets every answer out come back and be worked in, then checks what it was to bring.
  static void settleAndCheck(const std::function<bool()>& outcome) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(outcome());
  }
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    screen->view();
    return screen;
  }
  // What the table does when its load-more row scrolls in: the last row of the last section.
  static void showLastRow(NewMarketAppListViewController& screen, int list = 0) {
    platform::TableView& table = screen.tableView(list);
    const int section = screen.numberOfSectionsInTableView(table) - 1;
    const int rows = screen.numberOfRowsInSection(table, section);
    ASSERT_GT(rows, 0);
    screen.cellForRowAtIndexPath(table, IndexPath{section, rows - 1});
  }
  // Shows the load-more row and waits for the page it asks to be answered.
  static void loadMore(NewMarketAppListViewController& screen, int list = 0) {
    const int before = screen.nPage(list);
    showLastRow(screen, list);
    ASSERT_TRUE(screen.bRefreshing(list));
    settleAndCheck([&] { return !screen.bRefreshing(list); });
    ASSERT_NE(screen.nPage(list), before);
  }
  static void answer(int type, int page, const DataCollectionRef& model, int status) {
    platform::NotificationCenter::defaultCenter().post(AppItemDataSource::kReturnNotification,
                                                       &AppItemDataSource::sharedSingleton(),
                                                       {{"status", status}, {"type", type}, {"page", page}, {"collect", Value(model)}});
  }
  static std::string nameAt(NewMarketAppListViewController& screen, int list, IndexPath path) {
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(screen.cellForRowAtIndexPath(screen.tableView(list), path));
    return cell ? cell->appName().text() : std::string();
  }
  static bool toastShowing() { return kAppToastView::sharedeInstance().isDisplayRunning(); }
  static void letToastGo() { platform::RunLoop::main().advanceBy(kAppToastView::kDefaultShowTime * 3); }

  market_gallery::LoggedFixtureServers servers_;
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  std::shared_ptr<platform::NavigationController> navigation_ =
      std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
};

// --- Limited free ---------------------------------------------------------------------------------

TEST_F(MarketListScreensTest, LimitedFreeRunsThroughTheIndexIntoTheSecondListAndStopsAtItsTotal) {
  auto screen = push(TimeLimitFreeAppListsViewController::create());
  EXPECT_EQ(screen->title(), platform::localizedString("market_timelimit_free"));
  EXPECT_FALSE(screen->tableView().dataSource()) << "inert until the first answer";
  EXPECT_FALSE(screen->loadingView().isHidden());
  // A load-more before the first answer asks nothing: the flag is set from the start.
  screen->cellForRowAtIndexPath(screen->tableView(), IndexPath{0, 0});
  settleAndCheck([&] { return !screen->bRefreshing(); });
  EXPECT_EQ(asked("v3-lf-index-p1.json"), 1);
  EXPECT_EQ(asked("v3-lf-index-p2.json"), 0);
  EXPECT_TRUE(screen->tableView().dataSource());
  EXPECT_TRUE(screen->loadingView().isHidden());
  EXPECT_EQ(screen->nPage(), 2);
  EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 5 + 1);

  // The row shown twice while its page is out asks once.
  showLastRow(*screen);
  showLastRow(*screen);
  settleAndCheck([&] { return !screen->bRefreshing(); });
  EXPECT_EQ(asked("v3-lf-index-p2.json"), 1);
  for (int page = 3; page <= 7; ++page) loadMore(*screen);
  EXPECT_EQ(screen->nPage(), 8) << "after index page 7";
  loadMore(*screen);
  EXPECT_EQ(asked("v3-lf-index-p8.json"), 0);
  EXPECT_EQ(asked("v3-blf-p1.json"), 1);
  EXPECT_EQ(screen->nPage(), 9);
  loadMore(*screen);
  loadMore(*screen);
  EXPECT_EQ(screen->nPage(), 11) << "second-list page 3";
  const int apps = 5 + 6 * 3 + 3 * 4;
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), apps) << "full: no load-more row";
  EXPECT_EQ(nameAt(*screen, 0, {0, apps - 1}), "方块王国");

  // A pull starts over at index page 1; the header closes after 1.5 s whatever the answer.
  screen->pleoRefreshTableHeaderDidTriggerRefresh(screen->refreshHeader());
  EXPECT_TRUE(screen->bRefreshing());
  settleAndCheck([&] { return asked("v3-lf-index-p1.json") == 2; });
  ASSERT_TRUE(platform::testing::settleFor(NewMarketAppListViewController::kPullDoneDelay));
  EXPECT_FALSE(screen->bRefreshing());
  settleAndCheck([&] { return screen->nPage() == 2; });
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 5 + 1);
}

TEST_F(MarketListScreensTest, RepliesForAnotherModelOrTypeChangeNothingAndAFailureToastsOnceAndIsAskedAgain) {
  auto screen = push(TimeLimitFreeAppListsViewController::create());
  settleAndCheck([&] { return screen->nPage() == 2; });
  letToastGo();
  answer(TimeLimitFreeAppListsViewController::kIndexType, 5, AppInfoDataCollection::create(), 0);
  answer(TimeLimitFreeAppListsViewController::kIndexType, 5, AppInfoDataCollection::create(), 3);
  answer(AppDownloadRankListViewController::kOverallType, 5, screen->infoCollection(), 0);
  EXPECT_EQ(screen->nPage(), 2);
  EXPECT_FALSE(toastShowing());

  showLastRow(*screen);  // page 2 goes out; it fails
  answer(TimeLimitFreeAppListsViewController::kIndexType, 2, screen->infoCollection(), 1);
  EXPECT_TRUE(toastShowing());
  EXPECT_FALSE(screen->bRefreshing());
  EXPECT_EQ(screen->nPage(), 2) << "the same page next time";
  showLastRow(*screen);  // asked again while the first request is still out
  EXPECT_TRUE(screen->bRefreshing());
  settleAndCheck([&] { return screen->nPage() == 3; });
  EXPECT_EQ(asked("v3-lf-index-p2.json"), 2);

  // A late page-1 answer, after the pull's header closed, still starts the list over: the clock
  // runs past the close without waiting for the answer.
  screen->pleoRefreshTableHeaderDidTriggerRefresh(screen->refreshHeader());
  platform::RunLoop::main().advanceBy(NewMarketAppListViewController::kPullDoneDelay);
  settleAndCheck([&] { return screen->nPage() == 2; });
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 5 + 1);
}

// --- Download rank --------------------------------------------------------------------------------

TEST_F(MarketListScreensTest, RankNumbersRestartInEachSegmentAndGoOnAcrossPages) {
  auto screen = push(AppDownloadRankListViewController::create());
  EXPECT_EQ(screen->title(), platform::localizedString("market_download_rank"));
  ASSERT_TRUE(screen->segmentBar());
  EXPECT_EQ(screen->segmentBar()->titleForSegment(1), "游戏");
  settleAndCheck([&] { return !screen->bRefreshing(0) && !screen->bRefreshing(1) && !screen->bRefreshing(2); });
  // The game answer reloaded its table while the overall one is shown: its four games, and no
  // load-more row, its total reached.
  EXPECT_TRUE(screen->tableView(1).isHidden());
  EXPECT_EQ(screen->tableView(1).numberOfRowsInSection(0), 4);
  EXPECT_EQ(screen->tableView(2).numberOfRowsInSection(0), 5 + 1);
  for (int list = 0; list < 3; ++list) {
    const std::string first = nameAt(*screen, list, {0, 0});
    EXPECT_EQ(first.substr(0, 2), "1.") << first;
  }
  loadMore(*screen, 2);
  EXPECT_EQ(nameAt(*screen, 2, {0, 5}).substr(0, 2), "6.");
  EXPECT_EQ(screen->cellForRowAtIndexPath(screen->tableView(1), {0, 0})->reuseIdentifier(), kAppMarketCell::kReuseIdentifier);
}

// Each segment lists the market's apps of its kind, each once: the games under 游戏, every other app
// under 应用, all of them in the overall rank, by downloads.
TEST_F(MarketListScreensTest, EachRankSegmentListsTheCataloguesAppsOfItsKind) {
  auto screen = push(AppDownloadRankListViewController::create());
  settleAndCheck([&] { return !screen->bRefreshing(0) && !screen->bRefreshing(1) && !screen->bRefreshing(2); });
  for (int page = 2; page <= 7; ++page) loadMore(*screen, 0);
  for (int page = 2; page <= 6; ++page) loadMore(*screen, 2);
  const struct {
    int list;
    std::size_t apps;
  } segments[] = {{0, 34}, {1, 4}, {2, 30}};
  for (const auto& segment : segments) {
    SCOPED_TRACE(segment.list);
    const DataCollectionRef& model = screen->infoCollection();
    const Value apps = segment.list == 0   ? model->appDownloadRankList()
                       : segment.list == 1 ? model->appDownloadRankGameList()
                                           : model->appDownloadRankAppList();
    ASSERT_EQ(apps.count(), segment.apps);
    std::set<std::string> names;
    std::int64_t downloads = std::numeric_limits<std::int64_t>::max();
    for (const Value& app : apps.arrayItems()) {
      const bool game = app["g"].stringValue() == "6014";
      EXPECT_EQ(app["gn"].stringValue() == "游戏", game) << app["n"].stringValue();
      if (segment.list != 0) {
        EXPECT_EQ(game, segment.list == 1) << app["n"].stringValue() << " in segment " << segment.list;
      }
      EXPECT_TRUE(names.insert(app["n"].stringValue()).second) << app["n"].stringValue() << " twice";
      EXPECT_LE(app["d"].integerValue(), downloads) << app["n"].stringValue() << " out of its place";
      downloads = app["d"].integerValue();
    }
  }
  EXPECT_EQ(nameAt(*screen, 1, {0, 0}), "1.方块王国");
}

TEST_F(MarketListScreensTest, RankPagesFailAsTheirAnswersSayAndNoPageBeyondTheTenthIsAsked) {
  auto screen = push(AppDownloadRankListViewController::create());
  settleAndCheck([&] { return !screen->bRefreshing(0) && !screen->bRefreshing(1) && !screen->bRefreshing(2); });
  letToastGo();
  // The app rank's page 7 is rejected ("data" no array): a toast, and the same page next time.
  for (int page = 2; page <= 6; ++page) loadMore(*screen, 2);
  showLastRow(*screen, 2);
  settleAndCheck([&] { return !screen->bRefreshing(2); });
  EXPECT_TRUE(toastShowing());
  EXPECT_EQ(screen->nPage(2), 7);
  letToastGo();
  showLastRow(*screen, 2);
  settleAndCheck([&] { return asked("v3-rank-app-p7.json") == 2; });

  // The overall rank never reaches its total (page 2's count is a word): its empty pages after the
  // last app are asked on, and after page 10 no row asks on.
  for (int page = 2; page <= 10; ++page) loadMore(*screen, 0);
  EXPECT_EQ(screen->nPage(0), 11);
  EXPECT_FALSE(screen->infoCollection()->isRankListFull(0));
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(0), 0), 34) << "no load-more row past the tenth page";
  EXPECT_EQ(asked("v3-rank-all-p11.json"), 0);
}

TEST_F(MarketListScreensTest, ALeftSwipeOnTheOverallTableShowsTheGamesAndARightSwipeLeaves) {
  auto screen = push(AppDownloadRankListViewController::create());
  screen->swipeTable(0, true);
  ASSERT_TRUE(platform::testing::settleFor(NewMarketAppListViewController::kSwipeDuration + 0.05));
  EXPECT_EQ(screen->currentSegment(), 1);
  EXPECT_EQ(screen->segmentBar()->selectedSegmentIndex(), 1);
  for (int list = 0; list < 3; ++list) {
    EXPECT_EQ(screen->tableView(list).isHidden(), list != 1) << list;
    EXPECT_EQ(screen->tableView(list).frame().origin.x, 0) << list;
  }
  screen->swipeTable(1, false);
  ASSERT_TRUE(platform::testing::settleFor(NewMarketAppListViewController::kSwipeDuration + 0.05));
  EXPECT_EQ(screen->currentSegment(), 0);
  screen->swipeTable(0, false);
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_NE(navigation_->topViewController(), screen);
}

// --- Categories -----------------------------------------------------------------------------------

// The names of the market's apps filed under the genre (their own or a further one), as the
// catalogue writes them in simplified Chinese.
std::multiset<std::string> catalogueAppsOfGenre(const std::string& genre) {
  const Value catalogue = platform::parseJSON(
      platform::files::readText(platform::fixtures::FixtureServer::defaultAnswersFolder() + "/market/apps.json").value_or(""));
  std::multiset<std::string> names;
  for (const Value& app : catalogue["apps"].arrayItems()) {
    bool filed = app["g"].stringValue() == genre;
    for (const Value& further : app["otherGenres"].arrayItems()) filed = filed || further.stringValue() == genre;
    if (filed) names.insert(app["n"]["zh-Hans"].stringValue());
  }
  return names;
}

// Each category of the categories screen, tapped, lists the market's apps of its genre, each once,
// as many as its row counts (every category has some); a genre without apps opens the empty list,
// its loading view gone.
TEST_F(MarketListScreensTest, EachCategoryListsTheCataloguesAppsOfItsGenreWithItsCount) {
  auto categories = push(AppCategoriesViewController::create());
  settleAndCheck([&] { return !categories->bRefreshing(); });
  const platform::testing::UserPath person;
  for (int segment : {0, 1}) {
    platform::TableView& table = segment == 0 ? categories->gameTable() : categories->appTable();
    if (segment == 1) {
      ASSERT_EQ(categories->segmentedControl().titleForSegment(1), "应用");
      person.tap(categories->segmentedControl());  // its middle: the second of three segments
      ASSERT_FALSE(table.isHidden());
    }
    ASSERT_GE(table.numberOfRowsInSection(0), 4);
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
      table.scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::None, false);
      auto cell = std::dynamic_pointer_cast<kAppCategoryCell>(table.cellForRowAtIndexPath({0, row}));
      ASSERT_TRUE(cell);
      const std::string name = cell->titleLabel().text();
      SCOPED_TRACE(name);
      const std::multiset<std::string> expected =
          catalogueAppsOfGenre(categories->infoCollection()->categoryDicForType(segment, row)["gid"].stringValue());
      EXPECT_EQ(cell->countLabel().text(), "共" + std::to_string(expected.size()) + "款应用");
      ASSERT_TRUE(person.tap(cell->titleLabel()));
      ASSERT_TRUE(platform::testing::settleFor(1));
      auto list = std::dynamic_pointer_cast<CategoryAppsListViewController>(navigation_->topViewController());
      ASSERT_TRUE(list);
      EXPECT_EQ(list->title(), name);
      std::multiset<std::string> listed;
      for (int app = 0; app < list->tableView().numberOfRowsInSection(0); ++app) listed.insert(nameAt(*list, 0, {0, app}));
      EXPECT_EQ(listed, expected) << "no load-more row either: the list is whole";
      EXPECT_FALSE(expected.empty()) << "a category that leads nowhere";
      navigation_->popViewControllerAnimated(false);
      ASSERT_TRUE(platform::testing::settle());
    }
  }
  // A genre the market has no app of, as a category the server may yet name.
  Value empty = categories->infoCollection()->categoryDicForType(0, 0);
  const std::string url = empty["url"].stringValue();
  const std::string genre = empty["gid"].stringValue();
  ASSERT_NE(url.find("/" + genre + "/"), std::string::npos) << url;
  empty.set("gid", "7099");
  empty.set("url", url.substr(0, url.find("/" + genre + "/")) + "/7099/1.json");
  auto list = push(CategoryAppsListViewController::initWithCategoryItemDictionary(empty, categories->infoCollection()));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(list->tableView().numberOfRowsInSection(0), 0);
  EXPECT_TRUE(list->loadingView().isHidden());
}

// --- Hot recommendations --------------------------------------------------------------------------

TEST_F(MarketListScreensTest, HotRecommendationsGrowBySectionsThenGoOnWithTheRankAsMore) {
  auto screen = push(HotRecommendAppListViewController::create());
  EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 0);
  EXPECT_FALSE(screen->loadingView().isHidden());
  // Only until the first page: its load-more row is in sight, so the screen asks on by itself on the
  // next layout, which a settle would run past.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->nPage() == 2; }, 10));
  EXPECT_TRUE(screen->loadingView().isHidden());
  EXPECT_EQ(screen->tableView().numberOfSections(), 1);
  EXPECT_EQ(screen->tableView().numberOfRowsInSection(0), 4 + 1);
  for (int page = 2; page <= 7; ++page) loadMore(*screen);
  EXPECT_EQ(screen->nPage(), 8);
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 4) << "the extra row only in the last section";
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 6), 4 + 1);
  loadMore(*screen);
  EXPECT_EQ(asked("v3-rec-p8.json"), 0);
  EXPECT_EQ(asked("v3-rank-all-p1.json"), 1);
  EXPECT_EQ(screen->nPage(), 9);
  ASSERT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 8);
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 6), 4);
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 7), 5 + 1);
  auto header = std::dynamic_pointer_cast<AppFreeSectionHeaderView>(screen->viewForHeaderInSection(screen->tableView(), 7));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->titleLabel()->text(), platform::localizedString("more"));
  EXPECT_FALSE(header->countLabel()) << "the rank section shows no count";

  letToastGo();
  showLastRow(*screen);
  answer(HotRecommendAppListViewController::kRankType, 2, screen->infoCollection(), 2);
  EXPECT_TRUE(toastShowing());
  EXPECT_EQ(screen->nPage(), 9) << "a failed rank page keeps the counter";
  screen->view()->setUserInteractionEnabled(false);
  screen->setUseP();
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << "the screen takes touches again";
  screen->tableView().selectRowAtIndexPath(platform::IndexPath{0, 1}, false, platform::TableViewScrollPosition::None);
  screen->reloadTableView();
  EXPECT_FALSE(screen->tableView().indexPathForSelectedRow()) << "a reloaded table has no row selected";
}

// The failure view over the hot recommendations: made once, failed or loading while no page is
// in, and its retry asks the first recommendation page again; with a page in it steps aside.
TEST_F(MarketListScreensTest, TheHotListsFailureViewRetriesItsFirstPage) {
  auto screen = push(HotRecommendAppListViewController::create());
  screen->configWifiFail(true);
  WifiFailView* failure = screen->wifiFailView();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->frame(), platform::Screen::main().bounds());
  EXPECT_TRUE(screen->tableView().isHidden());
  EXPECT_EQ(failure->panel().alpha(), 1);
  // The screen's own first page must have reached the server before the count, or the count
  // after the retry holds it or not by timing.
  ASSERT_TRUE(platform::testing::settle());
  const int asked = this->asked("v3-rec-p1.json");
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*failure));
  settleAndCheck([&] { return screen->nPage() >= 2 && !screen->bRefreshing(); });
  EXPECT_EQ(this->asked("v3-rec-p1.json"), asked + 1);
  screen->configWifiFail(true);
  EXPECT_EQ(screen->wifiFailView(), failure);
  EXPECT_FALSE(screen->tableView().isHidden());
  EXPECT_EQ(failure->alpha(), 0);
}

TEST_F(MarketListScreensTest, InsideTheSharePageHotRowsAreShareRowsAndOtherListsAreNot) {
  auto share = std::make_shared<platform::NavigationController>(WeixinSharePage::create());
  window_->setRootViewController(share);
  auto hot = HotRecommendAppListViewController::create();
  share->pushViewController(hot, false);
  hot->view();
  // The first page's load-more row is in sight: the next page may follow at once.
  settleAndCheck([&] { return hot->nPage() >= 2; });
  auto cell = std::dynamic_pointer_cast<kAppMarketCell>(hot->cellForRowAtIndexPath(hot->tableView(), {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->isSharing());
  EXPECT_TRUE(hot->shareMode());
  EXPECT_EQ(cell->strReportPos(), "1001");

  auto rank = AppDownloadRankListViewController::create();
  share->pushViewController(rank, false);
  rank->view();
  settleAndCheck([&] { return !rank->bRefreshing(0); });
  cell = std::dynamic_pointer_cast<kAppMarketCell>(rank->cellForRowAtIndexPath(rank->tableView(0), {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->isSharing());
  EXPECT_EQ(cell->strReportPos(), "1003");
}

// --- The segment bar ------------------------------------------------------------------------------

struct SegmentListener : MarketSegmentBarDelegate {
  std::vector<int> told;
  void segmentBarDidSelectIndex(MarketSegmentBar&, int index) override { told.push_back(index); }
};

TEST_F(MarketListScreensTest, TheSegmentBarTellsTouchesAndChosenIndexesButNotTheSelectedOne) {
  auto bar = MarketSegmentBar::setupSegmentedControl1(platform::Rect(0, 0, 320, 40));
  EXPECT_EQ(bar->titleForSegment(0), "最新");
  EXPECT_EQ(bar->titleForSegment(2), "装机必备");
  auto listener = std::make_shared<SegmentListener>();
  bar->setDelegate(listener);
  bar->selectIndex(0);
  bar->selectIndex(2);
  bar->selectIndex(5);
  bar->setSelectedSegmentIndex(1);
  bar->sendActionsForControlEvents(platform::ControlEvent::kValueChanged);
  EXPECT_EQ(listener->told, (std::vector<int>{2, 1}));
  const std::vector<platform::Rect> rects = bar->styledSegmentRects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].minX(), MarketSegmentBar::kContentInsets.left);
  EXPECT_EQ(rects[2].maxX(), 320 - MarketSegmentBar::kContentInsets.right);
  EXPECT_EQ(rects[0].height(), 40 - MarketSegmentBar::kContentInsets.top - MarketSegmentBar::kContentInsets.bottom);
}

}  // namespace
