// The must-have list, an album's apps and the newest / hottest segments, against the fixture
// servers: must-have groups (one without "apps"), albums with a cover and a long description and
// one answer without a description, limited-free game pages and the game rank.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/game_segment_list_view_controller.h"
#include "market/screens/newer/necessary_app_view_controller.h"
#include "market/screens/newer/recommend_album_app_list_view_controller.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/market_segment_bar.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/text.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {

using platform::Dictionary;
using platform::IndexPath;
using platform::Value;

class MarketAlbumListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    market_gallery::prepare({"zh-Hans", 480}).reset();
    std::string error;
    ASSERT_TRUE(servers_.start(error)) << error;
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override { EXPECT_TRUE(platform::testing::settle()); }

  int asked(const std::string& path) {
    return servers_.asked(path);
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
  static void answer(int type, int page, const DataCollectionRef& model, int status) {
    platform::NotificationCenter::defaultCenter().post(AppItemDataSource::kReturnNotification,
                                                       &AppItemDataSource::sharedSingleton(),
                                                       {{"status", status}, {"type", type}, {"page", page}, {"collect", Value(model)}});
  }
  static bool toastShowing() { return kAppToastView::sharedeInstance().isDisplayRunning(); }
  static void letToastGo() { platform::RunLoop::main().advanceBy(kAppToastView::kDefaultShowTime * 3); }

  market_gallery::LoggedFixtureServers servers_;
  std::shared_ptr<platform::Window> window_ = std::make_shared<platform::Window>();
  std::shared_ptr<platform::NavigationController> navigation_ =
      std::make_shared<platform::NavigationController>(std::make_shared<platform::ViewController>());
};

// --- Must-have ------------------------------------------------------------------------------------

TEST_F(MarketAlbumListsTest, MustHaveIsInertUntilItsAnswerAndShowsEveryGroup) {
  auto screen = push(NecessaryAppViewController::create());
  EXPECT_EQ(screen->title(), platform::localizedString("nessary"));
  // Another reply on its model leaves the table unwired.
  answer(26, 1, screen->infoCollection(), 0);
  EXPECT_FALSE(screen->tableView().dataSource());
  settleAndCheck([&] { return screen->tableView().dataSource() != nullptr; });
  platform::TableView& table = screen->tableView();
  ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
  EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 4) << "no load-more row";
  EXPECT_EQ(screen->numberOfRowsInSection(table, 1), 3);
  // The empty group: its header, no rows.
  EXPECT_EQ(screen->numberOfRowsInSection(table, 2), 0);
  auto header = std::dynamic_pointer_cast<AppFreeSectionHeaderView>(screen->viewForHeaderInSection(table, 2));
  ASSERT_TRUE(header);
  EXPECT_EQ(screen->heightForHeaderInSection(table, 2), 25);
  EXPECT_TRUE(screen->loadingView().isHidden());
}

TEST_F(MarketAlbumListsTest, MustHaveFailuresAreToldOnlyWhileNothingIsShown) {
  // A group without "apps" makes the whole answer one the data source rejects.
  platform::testing::HttpTestServer hostile;
  hostile.route("/data/v3-necessary.json", platform::testing::Reply{.body = R"({"errno": "0", "data": [{"name": "空"}]})"});
  const std::string market = platform::ServerHosts::shared().url("market", "");
  platform::ServerHosts::shared().set("market", hostile.url(""));
  auto screen = push(NecessaryAppViewController::create());
  settleAndCheck([&] { return screen->tableView().dataSource() != nullptr; });
  EXPECT_TRUE(toastShowing());
  EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 0);
  EXPECT_TRUE(screen->loadingView().isHidden());
  letToastGo();
  // A pull brings the groups, the loading view turning until they come; a failed refresh
  // afterwards is silent and keeps them.
  platform::ServerHosts::shared().set("market", market);
  screen->pleoRefreshTableHeaderDidTriggerRefresh(screen->refreshHeader());
  EXPECT_FALSE(screen->loadingView().isHidden());
  settleAndCheck([&] { return screen->numberOfSectionsInTableView(screen->tableView()) == 3; });
  EXPECT_TRUE(screen->loadingView().isHidden());
  letToastGo();
  answer(NecessaryAppViewController::kNecessaryType, 0, screen->infoCollection(), 2);
  EXPECT_FALSE(toastShowing());
  EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 3);
}

// --- Album ------------------------------------------------------------------------------------------

TEST_F(MarketAlbumListsTest, AnAlbumShowsItsCoverAndItsDescriptionFoldedAndReportsOnce) {
  auto screen = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 7}, {"ti", "海之日"}})));
  EXPECT_EQ(screen->title(), "海之日");
  screen->viewDidAppear(false);
  screen->viewDidAppear(false);
  settleAndCheck([&] { return screen->headerView() != nullptr; });
  ASSERT_TRUE(platform::testing::settleFor(RecommendAlbumAppListViewController::kHeaderFadeSeconds));
  EXPECT_EQ(screen->numberOfRowsInSection(screen->tableView(), 0), 8);
  // The long description is folded to the 80-point box and 4 lines; the header follows it.
  platform::Label* description = screen->descriptionLabel();
  ASSERT_NE(description, nullptr);
  const double unfolded = platform::measureText(screen->descriptionText(), platform::Font::boldSystemFont(14), {300, 0}).height;
  EXPECT_GT(unfolded, 80);
  EXPECT_LE(description->frame().size.height, 80);
  EXPECT_EQ(description->numberOfLines(), 4);
  EXPECT_DOUBLE_EQ(screen->headerView()->frame().size.height, description->frame().size.height + 180);
  ASSERT_TRUE(screen->coverView());
  EXPECT_TRUE(screen->coverView()->image()) << "the album's cover";
  settleAndCheck([&] { return asked("/click") >= 1; });
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(asked("/click"), 1) << "the album is reported on the first appearance only";
  // Another album screen reports once more.
  auto again = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 8}})));
  again->viewDidAppear(false);
  settleAndCheck([&] { return asked("/click") >= 2; });
  EXPECT_EQ(again->title(), platform::localizedString("market_theme"));
}

// A cover whose picture does not come leaves its place empty: no stand-in picture, no spinner.
TEST_F(MarketAlbumListsTest, AnAlbumCoverThatDoesNotComeLeavesItsPlaceEmpty) {
  platform::testing::HttpTestServer hostile;
  hostile.route("/data/album-7.json",
                platform::testing::Reply{.body = R"({"id": 7, "c": ")" + hostile.url("/gone.png") + R"(", "data": []})"});
  const std::string market = platform::ServerHosts::shared().url("market", "");
  platform::ServerHosts::shared().set("market", hostile.url(""));
  auto screen = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 7}})));
  settleAndCheck([&] { return screen->headerView() != nullptr; });
  platform::ServerHosts::shared().set("market", market);
  ASSERT_TRUE(screen->coverView());
  EXPECT_FALSE(screen->coverView()->image());
  EXPECT_TRUE(screen->coverView()->subviews().empty());
}

// The header's caption stands over the cover's foot whatever the album tells, and a missing
// description reads empty under it.
TEST_F(MarketAlbumListsTest, AnAlbumWithoutADescriptionShowsItsCaptionOverAnEmptyOneAndAFailureShowsOneToast) {
  auto screen = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 9}, {"ti", "安静时光"}})));
  settleAndCheck([&] { return screen->headerView() != nullptr; });
  EXPECT_EQ(screen->descriptionText(), "");
  ASSERT_NE(screen->descriptionLabel(), nullptr);
  EXPECT_EQ(screen->descriptionLabel()->text(), "");
  EXPECT_DOUBLE_EQ(screen->headerView()->frame().size.height, 180);
  const auto& parts = screen->headerView()->subviews();
  const bool captioned = std::any_of(parts.begin(), parts.end(), [](const std::shared_ptr<platform::View>& part) {
    const auto* label = dynamic_cast<const platform::Label*>(part.get());
    return label && label->text() == "内容提要:" && label->frame() == platform::Rect(10, 150, 150, 30);
  });
  EXPECT_TRUE(captioned);
  auto failed = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 4040}})));
  answer(RecommendAlbumAppListViewController::kAlbumType, 0, failed->infoCollection(), 3);
  EXPECT_TRUE(toastShowing());
  EXPECT_EQ(failed->loadingView().superview(), nullptr) << "the spinner goes";
  EXPECT_EQ(failed->headerView(), nullptr);
}

// --- The album layout ----------------------------------------------------------------------------------

// Both screens laid out from the album's layout carry its message area: hidden from the view's load
// on, its label in the album's loading colours. A reload shows the table and stops the spinner, and
// shows the area's icon only when it was given an object.
TEST_F(MarketAlbumListsTest, TheAlbumLayoutsMessageAreaStaysHiddenAndItsIconFollowsTheReloadsObject) {
  auto album = push(RecommendAlbumAppListViewController::initWithNaviWrapper(Value(Dictionary{{"id", 7}})));
  auto games = push(GameSegmentListViewController::initWithType(4));
  ASSERT_TRUE(platform::testing::settle());
  using Reload = std::function<void(const std::optional<Value>&)>;
  const std::pair<NewMarketAppListViewController*, Reload> cases[] = {
      {album.get(), [&](const std::optional<Value>& object) { album->reloadAlbumView(object); }},
      {games.get(), [&](const std::optional<Value>& object) { games->reloadAlbumView(object); }}};
  for (const auto& [screen, reload] : cases) {
    ASSERT_NE(screen->albumLoadingView(), nullptr);
    EXPECT_TRUE(screen->albumLoadingView()->isHidden());
    EXPECT_TRUE(screen->loadingIconView()->isHidden());
    const platform::Label& label = *screen->loadingViewLabel();
    EXPECT_EQ(label.textColor(), UtilityHelper::marketAlbumDetailLoadingViewLabelTextColor());
    EXPECT_EQ(label.shadowColor(), UtilityHelper::marketAlbumDetailLoadingViewLabelTextShadowColor());
    EXPECT_EQ(label.shadowOffset(), platform::Size(0, 1));
    screen->tableView().setHidden(true);
    screen->loadingView().startAnimation();
    reload(Value("more"));
    EXPECT_FALSE(screen->tableView().isHidden());
    EXPECT_TRUE(screen->loadingView().isHidden());
    EXPECT_TRUE(screen->albumLoadingView()->isHidden());
    EXPECT_FALSE(screen->loadingIconView()->isHidden());
    reload(std::nullopt);
    EXPECT_TRUE(screen->loadingIconView()->isHidden());
  }
}

// --- Newest and hottest -------------------------------------------------------------------------------

TEST_F(MarketAlbumListsTest, TheGameScreenTakesOnlyGameAnswersAndStopsOfferingAfterItsSeventhPage) {
  auto screen = push(GameSegmentListViewController::initWithType(4));
  EXPECT_EQ(screen->title(), platform::localizedString("market_hot_game"));
  EXPECT_FALSE(screen->tableView(0).dataSource());
  settleAndCheck([&] { return !screen->bRefreshing(0) && !screen->bRefreshing(1); });
  EXPECT_EQ(screen->nPage(0), 2);
  EXPECT_EQ(screen->nPage(1), 2);
  EXPECT_GE(asked("/data/v3-lf-game-p1.json"), 1);
  EXPECT_GE(asked("/data/v3-rank-game-p1.json"), 1);
  EXPECT_EQ(asked("/data/v3-lf-app-p1.json"), 0);
  // The app lists' answers change nothing on a game screen.
  answer(24, 5, screen->infoCollection(), 0);
  answer(28, 5, screen->infoCollection(), 0);
  EXPECT_EQ(screen->nPage(0), 2);
  EXPECT_EQ(screen->nPage(1), 2);
  platform::TableView& newest = screen->tableView(0);
  const int rows = screen->numberOfRowsInSection(newest, 0);
  answer(23, 7, screen->infoCollection(), 0);
  EXPECT_EQ(screen->nPage(0), 8);
  EXPECT_EQ(screen->numberOfRowsInSection(newest, 0), rows - 1) << "no load-more row after the seventh page";
}

// A list type the market root never passes: no spinner, and no answer of either segment's kinds
// settles anything or tells of a failure.
TEST_F(MarketAlbumListsTest, AScreenOfAnotherListTypeHidesItsSpinnerAndTakesNoAnswer) {
  auto screen = push(GameSegmentListViewController::initWithType(3));
  EXPECT_EQ(screen->title(), platform::localizedString("market_timelimit_free"));
  EXPECT_TRUE(screen->loadingView().isHidden());
  ASSERT_TRUE(platform::testing::settle());
  for (int type : {23, 24, 27, 28}) {
    answer(type, 1, screen->infoCollection(), 3);
    EXPECT_FALSE(toastShowing()) << type;
  }
  EXPECT_TRUE(screen->loadingView().isHidden());
  EXPECT_TRUE(screen->bRefreshing(0));
  EXPECT_TRUE(screen->bRefreshing(1));
  EXPECT_FALSE(screen->tableView(0).dataSource());
}

TEST_F(MarketAlbumListsTest, TouchingHottestShowsTheRankTableAndLaysTheTablesOut) {
  auto screen = push(GameSegmentListViewController::initWithType(5));
  const double height = platform::Screen::main().bounds().size.height;
  EXPECT_DOUBLE_EQ(screen->tableView(0).frame().size.height, height - 146);
  EXPECT_DOUBLE_EQ(screen->tableView(1).frame().size.height, height - 106);
  ASSERT_NE(screen->segmentBar(), nullptr);
  screen->segmentBar()->selectIndex(1);
  EXPECT_EQ(screen->currentSegment(), 1);
  EXPECT_TRUE(screen->tableView(0).isHidden());
  EXPECT_FALSE(screen->tableView(1).isHidden());
  EXPECT_TRUE(screen->bRefreshing(1) || screen->nPage(1) > 1) << "the rank was asked when the screen opened";
}

}  // namespace
