// A gallery of the newer market's root and its search overlay for people to look at, against the
// fixture servers, in both Chinese scripts on the 3.5- and 4-inch screens: the root with its
// sections, its loading and failed placeholders, and the overlay's hot words, suggestions, results
// and empty result. Pictures go to gallery/market_*.png; the checks stay on a few facts.

#include <gtest/gtest.h>

#include "market/data/app_info_data_collection.h"
#include "market/screens/free_app_root_view_controller.h"
#include "market/screens/market_gallery_test_support.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/net/http_queue.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

// Each test gets a fixture server and one gallery case, puts the shared market root in a window
// and writes pictures of it. The usual path is show, some input, settle, write, then a check of a
// fact from the same state the picture shows.
class MarketRootGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    // A fatal failure in SetUp makes googletest skip the test body, so no test shows the market
    // without its server.
    ASSERT_TRUE(server_);
  }

  // Nests the root in a navigation controller, a tab bar controller and a window. With wait false
  // it returns once the window is visible, which lets a test picture the state before a reply
  // arrives.
  void show(bool wait = true) {
    root_ = FreeAppRootViewController::sharedSingleton();
    navigation_ = std::make_shared<platform::NavigationController>(root_);
    navigation_->setTabBarItem(root_->customTabBarItem());
    tabs_ = std::make_shared<platform::TabBarController>();
    tabs_->setViewControllers({navigation_});
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    if (!wait) return;
    // The rows come with the index's reply; the running flag clears on a later turn of the clock.
    market_gallery::waitFor([this] { return root_->infoCollection()->countOfRootRows() > 0; });
    market_gallery::waitFor([this] { return !root_->isRefreshing(); });
    market_gallery::settle();
  }

  void write(const std::string& name) {
    market_gallery::writePicture(name, GetParam());
  }

  void type(const std::string& text) {
    platform::TextField& field = root_->searchViewManager()->searchBar().textField();
    // insertText adds to what the field holds, so the previous query has to go first: "地图" typed
    // after "tian" would otherwise become "tian地图".
    field.setText("");
    field.becomeFirstResponder();
    field.insertText(text);
    market_gallery::settle();
  }

  // Declared first, so destroyed last: the fixture lets go of its window and controllers while the
  // server still exists.
  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<FreeAppRootViewController> root_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::TabBarController> tabs_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketRootGallery, RootAndItsPlaceholders) {
  show();
  EXPECT_GE(root_->infoCollection()->countOfRootRows(), 9);
  platform::RunLoop::main().advanceBy(6);  // the index's own note has gone
  write("root");
  root_->tableView()->setContentOffset({0, 640});
  market_gallery::settle();
  write("root_lower");
  EXPECT_FALSE(root_->tableView()->isHidden());
}

TEST_P(MarketRootGallery, LoadingAndFailed) {
  platform::testing::HttpTestServer slow;
  // The index is answered with status 500 after 3 seconds, which leaves time to picture the
  // loading state first. The host is switched before show, so that the root's request goes to this
  // server.
  slow.route("/data/v3-index.json", platform::testing::Reply{.status = 500, .delaySeconds = 3});
  platform::ServerHosts::shared().set("market", slow.url(""));
  show(false);
  // Half a second in, the delayed reply is still about 2.5 seconds away, so the table must still
  // be hidden.
  platform::RunLoop::main().advanceBy(0.5);
  write("root_loading");
  EXPECT_TRUE(root_->tableView()->isHidden());
  market_gallery::waitFor([&] { return !root_->isRefreshing(); });
  platform::RunLoop::main().advanceBy(3);
  write("root_failed");
  EXPECT_EQ(root_->wifiFailView()->panel().alpha(), 1);
}

TEST_P(MarketRootGallery, SearchOverlay) {
  show();
  SearchViewManager& search = *root_->searchViewManager();
  // Focusing the field brings up the overlay; the check is fatal because the steps below all
  // depend on it.
  ASSERT_TRUE(search.searchBar().textField().becomeFirstResponder());
  market_gallery::waitFor([&] { return search.searchHotWordsView().labels().size() == 9 && search.suggestionLists(); });
  market_gallery::settle();
  write("search_hotwords");
  EXPECT_EQ(search.searchHotWordsView().labels().size(), 9u);
  type("tian");
  write("search_suggestions");
  EXPECT_GE(search.searchSuggection().size(), 3u);
  type("地图");
  // Calls the handler of the return key directly, with no simulated key press. The results must
  // then number exactly three, whereas the suggestions above need at least three.
  search.kSearchBarShouldReturn(search.searchBar());
  market_gallery::waitFor([&] { return !search.isLoading(); });
  market_gallery::settle();
  write("search_results");
  EXPECT_EQ(search.allSearchResultArray().size(), 3u);
  type("无结果");
  search.kSearchBarShouldReturn(search.searchBar());
  market_gallery::waitFor([&] { return !search.isLoading(); });
  market_gallery::settle();
  write("search_empty");
  // The label of the loading view also carries the empty message, and the same text is expected in
  // both scripts.
  EXPECT_EQ(search.loadingViewLabel().text(), "无搜索结果");
}

// Runs each test once for each entry of kChineseCases; caseName supplies the suffix that tells the
// runs apart.
INSTANTIATE_TEST_SUITE_P(Cases, MarketRootGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

}  // namespace
