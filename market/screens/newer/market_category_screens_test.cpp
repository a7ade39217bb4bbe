// The newer market's categories screen and its two paged app lists (one category, one custom
// section of the root). Replies are posted as the data source posts them; every request the
// screens send goes to a server that answers 404, so each comes back as a failed notice naming its
// type and page.

#include <gtest/gtest.h>

#include "common/widgets/k_app_toast_view.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/market_app_list_screens.h"
#include "market/screens/widgets/market_segment_bar.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace {

using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;

Value category(const std::string& gid, const std::string& name) {
  return Value::dictionary({{"gid", gid}, {"name", name}, {"total", "12"}, {"url", "http://market/cat/" + gid + "/1.json"}});
}

Value topic(const std::string& type, int id) {
  return Value::dictionary({{"t", type}, {"ti", "专题" + std::to_string(id)}, {"id", std::to_string(id)},
                            {"count", "4"}, {"data", Value(fx::apps(id, 1, "zh-Hans"))}});
}

// A page of apps with the list's count and total, as the model keeps a list.
Value appPage(int apps, int total) {
  return Value::dictionary({{"data", Value(fx::apps(1, apps, "zh-Hans"))}, {"count", std::to_string(apps)},
                            {"total", std::to_string(total)}, {"name", "装机必备"}, {"id", "57"},
                            {"url", "http://market/custom/57/1.json"}});
}

class MarketCategoryScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    server.setFallback([](const platform::testing::ServedRequest&) { return Reply{.status = 404}; });
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, AppItemDataSource::kReturnNotification, nullptr, [this](const platform::Notification& n) {
          auto page = n.userInfo.find("page");
          asked.emplace_back(n.userInfo.at("type").integerValue(), page == n.userInfo.end() ? 0 : page->second.integerValue());
        });
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    EXPECT_TRUE(platform::testing::settle());
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }

  static void answer(int type, int page, const std::shared_ptr<AppInfoDataCollection>& to, int status = 0, int num = 0) {
    platform::NotificationCenter::defaultCenter().post(
        AppItemDataSource::kReturnNotification, &AppItemDataSource::sharedSingleton(),
        {{"status", status}, {"type", type}, {"page", page}, {"num", num}, {"collect", Value(to)}});
  }
  int askedCount(int type, int page) const {
    return static_cast<int>(std::count(asked.begin(), asked.end(), std::pair<std::int64_t, std::int64_t>(type, page)));
  }
  // Lets every request out be answered and its reply told, then checks that this one was.
  void settleAndCheckAsked(int type, int page) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GT(askedCount(type, page), 0);
  }
  std::shared_ptr<AppCategoriesViewController> pushCategories() {
    auto page = AppCategoriesViewController::create();
    navigation->pushViewController(page, false);
    page->view();
    EXPECT_TRUE(platform::testing::settle());
    return page;
  }
  static void fillCategories(AppInfoDataCollection& model) {
    model.dicCategoryArys = Value::dictionary(
        {{"game", Value::array({category("g1", "角色扮演"), category("g2", "休闲益智")})},
         {"app", Value::array({category("a1", "效率"), category("a2", "摄影"), category("a3", "音乐")})},
         {"rec", Value::array({topic("album", 7), topic("app", 8)})}});
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  std::shared_ptr<platform::ViewController> root = std::make_shared<platform::ViewController>();
  std::shared_ptr<platform::NavigationController> navigation = std::make_shared<platform::NavigationController>(root);
  std::vector<std::pair<std::int64_t, std::int64_t>> asked;
};

TEST_F(MarketCategoryScreensTest, CategoriesTakeOnlyTheirOwnModelsRepliesAndRebuildTilesUnderTheHeader) {
  auto page = pushCategories();
  settleAndCheckAsked(AppCategoriesViewController::kReplyType, 0);
  fillCategories(*page->infoCollection());
  page->pleoRefreshTableHeaderDidTriggerRefresh(page->refreshHeader(0));
  answer(AppCategoriesViewController::kReplyType, 0, AppInfoDataCollection::create());
  EXPECT_TRUE(page->bRefreshing()) << "another model's reply does not even clear the flag";
  EXPECT_EQ(page->gameTable().numberOfRowsInSection(0), 0);

  for (int reply = 0; reply < 2; ++reply) {
    answer(AppCategoriesViewController::kReplyType, 0, page->infoCollection());
    EXPECT_FALSE(page->bRefreshing());
    EXPECT_EQ(page->gameTable().numberOfRowsInSection(0), 2);
    EXPECT_EQ(page->appTable().numberOfRowsInSection(0), 3);
    // Two tiles and the pull header, however many replies came.
    ASSERT_EQ(page->topicsView().subviews().size(), 3u);
    EXPECT_EQ(page->topicsView().subviews().front().get(), &page->refreshHeader(2));
    EXPECT_EQ(page->topicsView().contentSize().height, 2 * AppCategoriesViewController::kTileStep + 10);
  }
  // Any reply for its own model clears the flag, whatever its type (the category lists share it).
  page->pleoRefreshTableHeaderDidTriggerRefresh(page->refreshHeader(0));
  answer(CategoryAppsListViewController::kReplyType, 1, page->infoCollection());
  EXPECT_FALSE(page->bRefreshing());
}

// The categories' segment bar is the market's own dark bar, as on the other segmented lists, and a
// tap on a segment shows its list.
TEST_F(MarketCategoryScreensTest, TheSegmentBarIsTheMarketsAndATapShowsItsSegment) {
  auto page = pushCategories();
  ASSERT_TRUE(dynamic_cast<MarketSegmentBar*>(&page->segmentedControl())) << "the market's bar, not the stock control";
  EXPECT_EQ(page->segmentedControl().frame().size.height, MarketSegmentBar::kBarHeight);
  platform::testing::UserPath user;
  ASSERT_TRUE(user.tap(page->segmentedControl()));  // its middle: the app categories
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(page->nCurrentSegment(), 1);
  EXPECT_FALSE(page->appTable().isHidden());
  EXPECT_TRUE(page->gameTable().isHidden());
}

TEST_F(MarketCategoryScreensTest, SwipesMoveBetweenSegmentsAndARightSwipeOnTheGamesLeaves) {
  auto page = pushCategories();
  const struct {
    void (*swipe)(AppCategoriesViewController&);
    int segment;
  } steps[] = {{[](AppCategoriesViewController& s) { s.swipeGameTable(true); }, 1},
               {[](AppCategoriesViewController& s) { s.swipeAppTable(true); }, 2},
               {[](AppCategoriesViewController& s) { s.swipeTopicsRight(); }, 1},
               {[](AppCategoriesViewController& s) { s.swipeAppTable(false); }, 0}};
  for (const auto& step : steps) {
    step.swipe(*page);
    ASSERT_TRUE(platform::testing::settleFor(AppCategoriesViewController::kSwipeDuration + 0.05));
    EXPECT_EQ(page->nCurrentSegment(), step.segment);
    EXPECT_EQ(page->segmentedControl().selectedSegmentIndex(), step.segment);
    EXPECT_FALSE(page->gameTable().isHidden() == (step.segment == 0));
    EXPECT_EQ(page->gameTable().frame().origin.x, 0);
    EXPECT_EQ(page->topicsView().frame().origin.x, 0);
  }
  page->swipeGameTable(false);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(MarketCategoryScreensTest, ACategoryRowOpensItsListOverTheSameModelWhichPagesOnce) {
  auto page = pushCategories();
  fillCategories(*page->infoCollection());
  answer(AppCategoriesViewController::kReplyType, 0, page->infoCollection());
  page->didSelectRowAtIndexPath(page->appTable(), {0, 1});
  ASSERT_TRUE(platform::testing::settle());
  auto list = std::dynamic_pointer_cast<CategoryAppsListViewController>(navigation->topViewController());
  ASSERT_TRUE(list);
  list->view();
  EXPECT_EQ(list->title(), "摄影");
  EXPECT_EQ(list->infoCollection(), page->infoCollection());
  settleAndCheckAsked(CategoryAppsListViewController::kReplyType, 1);
  EXPECT_FALSE(list->tableView().dataSource()) << "no rows before a first good reply";

  auto& model = *list->infoCollection();
  const struct {
    int apps, total, rows;
  } cases[] = {{0, 0, 0}, {3, 10, 4}, {3, 3, 3}};
  for (const auto& c : cases) {
    model.dicCategoryAppsList = Value::dictionary({{"a2", appPage(c.apps, c.total)}});
    EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), c.rows) << c.apps << " of " << c.total;
  }
  model.dicCategoryAppsList = Value::dictionary({{"a2", appPage(3, 10)}});
  answer(CategoryAppsListViewController::kReplyType, 1, list->infoCollection());
  EXPECT_EQ(list->nPage(), 2);
  EXPECT_TRUE(list->tableView().dataSource());
  // The load-more row shown twice while its request is out asks once.
  list->cellForRowAtIndexPath(list->tableView(), {0, 3});
  list->cellForRowAtIndexPath(list->tableView(), {0, 3});
  settleAndCheckAsked(CategoryAppsListViewController::kReplyType, 2);
  EXPECT_EQ(askedCount(CategoryAppsListViewController::kReplyType, 2), 1);
}

// A list the model holds for the category, even an empty one, is shown at once: the loading view
// waits only for a category with no list.
TEST_F(MarketCategoryScreensTest, ACategoryWithAStoredListEvenAnEmptyOneShowsNoLoadingView) {
  auto model = AppInfoDataCollection::create();
  model->dicCategoryAppsList = Value::dictionary({{"a2", appPage(0, 0)}, {"a3", appPage(2, 2)}});
  for (const auto& [gid, waits] : {std::pair{"a2", false}, std::pair{"a3", false}, std::pair{"a9", true}}) {
    auto list = CategoryAppsListViewController::initWithCategoryItemDictionary(category(gid, "摄影"), model);
    navigation->pushViewController(list, false);
    list->view();
    EXPECT_EQ(list->loadingView().isHidden(), !waits) << gid;
    navigation->popViewControllerAnimated(false);
  }
}

// A topic tile of an app opens that app's page; one whose "data" holds no app opens nothing.
TEST_F(MarketCategoryScreensTest, AnAppTopicWithoutItsAppOpensNothing) {
  auto page = pushCategories();
  fillCategories(*page->infoCollection());
  Value empty = topic("app", 9);
  empty.set("data", Value(platform::Array{}));
  Value categories = page->infoCollection()->dicCategoryArys;
  categories.set("rec", Value::array({topic("app", 8), empty}));
  page->infoCollection()->dicCategoryArys = categories;
  answer(AppCategoriesViewController::kReplyType, 0, page->infoCollection());
  // A touch on the bar's third segment shows the topics.
  platform::SegmentedControl& bar = page->segmentedControl();
  const platform::Rect barOnScreen = bar.convertRectToView(bar.bounds(), nullptr);
  const platform::Point topics(barOnScreen.origin.x + barOnScreen.size.width * 5 / 6, barOnScreen.origin.y + barOnScreen.size.height / 2);
  platform::TouchDispatcher::shared().touch(topics, platform::TouchPhase::Began);
  platform::TouchDispatcher::shared().touch(topics, platform::TouchPhase::Ended);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(page->nCurrentSegment(), 2);
  const auto& tiles = page->topicsView().subviews();
  ASSERT_EQ(tiles.size(), 3u);
  const platform::LogCapture log;
  platform::testing::UserPath user;
  ASSERT_TRUE(user.tap(*tiles[2]));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(log.contains("app detail page")) << ::testing::PrintToString(log.lines());
  ASSERT_TRUE(user.tap(*tiles[1]));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(log.contains("app detail page for app 8")) << ::testing::PrintToString(log.lines());
}

TEST_F(MarketCategoryScreensTest, ACustomListTakesOnlyItsOwnNumberAndStaysQuietOnAFailureWithApps) {
  auto model = AppInfoDataCollection::create();
  model->dicRootLists = Value::dictionary({{"8", Value::array({appPage(2, 2), appPage(2, 6)})}});
  auto list = CustomAppsListViewController::initWithCustomListNum(2, model);
  EXPECT_EQ(list->nNum(), 1);
  EXPECT_EQ(list->title(), "装机必备");
  navigation->pushViewController(list, false);
  list->view();
  settleAndCheckAsked(CustomAppsListViewController::kReplyType, 1);
  // The failed first page shows the table, whose load-more row asks once more; failures do not
  // keep asking while the row stays in sight.
  ASSERT_TRUE(platform::testing::settleFor(5, 1));
  EXPECT_EQ(askedCount(CustomAppsListViewController::kReplyType, 1), 2);

  answer(CustomAppsListViewController::kReplyType, 1, model, 0, 0);
  EXPECT_EQ(list->nPage(), 1) << "another list's reply";
  answer(CustomAppsListViewController::kReplyType, 1, model, 0, 1);
  EXPECT_EQ(list->nPage(), 2);
  EXPECT_EQ(list->numberOfRowsInSection(list->tableView(), 0), 3);

  platform::RunLoop::main().advanceBy(kAppToastView::kDefaultShowTime * 2);
  answer(CustomAppsListViewController::kReplyType, 2, model, 1, 1);
  EXPECT_FALSE(kAppToastView::sharedeInstance().isDisplayRunning()) << "apps are listed: no toast";
  EXPECT_EQ(list->nPage(), 2) << "the same page is asked again";
  answer(CustomAppsListViewController::kReplyType, 2, model, 3, 1);
  EXPECT_TRUE(kAppToastView::sharedeInstance().isDisplayRunning());
}

}  // namespace
