// Pictures of the newer market's limited-free, download rank and hot recommendation screens
// against the fixture servers, in simplified and traditional Chinese on the 3.5- and 4-inch screens
// (gallery/market_list_<screen>_<height>_<language>.png), each audited for cut, overlapping and
// faint text as it is drawn.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/app_download_rank_list_view_controller.h"
#include "market/screens/newer/hot_recommend_app_list_view_controller.h"
#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace {

class MarketListGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
    // The market tab's root under the lists, so their back button reads as in the application.
    auto root = std::make_shared<platform::ViewController>();
    root->setTitle(platform::localizedString("market_title"));
    navigation_ = std::make_shared<platform::NavigationController>(root);
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  // Pushes the screen and waits for its first rows and their icons.
  void show(const std::shared_ptr<NewMarketAppListViewController>& screen, int list = 0) {
    navigation_->pushViewController(screen, false);
    screen->view();
    // The list's running flag clears and its icons fade in on later turns of the clock.
    market_gallery::settleAndShow(3);
    EXPECT_FALSE(screen->bRefreshing(list));
    EXPECT_GT(screen->nPage(list), 1);
  }

  void writeAndAudit(const std::string& name, NewMarketAppListViewController& screen) {
    market_gallery::writePicture(name, GetParam());
    market_gallery::auditListScreen(name, *window_, *navigation_, screen);
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketListGallery, LimitedFree) {
  auto screen = TimeLimitFreeAppListsViewController::create();
  show(screen);
  writeAndAudit("list_limitfree", *screen);
}

TEST_P(MarketListGallery, DownloadRank) {
  auto screen = AppDownloadRankListViewController::create();
  show(screen);
  writeAndAudit("list_rank", *screen);
}

TEST_P(MarketListGallery, HotRecommendations) {
  auto screen = HotRecommendAppListViewController::create();
  show(screen);
  writeAndAudit("list_hot", *screen);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScreens, MarketListGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

}  // namespace
