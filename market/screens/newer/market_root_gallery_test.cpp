// A gallery of the newer market's root and its search overlay for people to look at, against the
// fixture servers, in both Chinese scripts on the 3.5- and 4-inch screens: the root with its
// sections, its loading and failed placeholders, and the overlay's hot words, suggestions, results
// and empty result. Pictures go to gallery/market_*.png; the checks stay on a few facts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <string>

#include "appearance/wallpapers/wallpapers_module.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/cykel_cycle_scroll_view.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/text.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

class MarketRootGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
  }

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
    // The rows come with the index's reply; the running flag clears and the sections show on later
    // turns of the clock.
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_GT(root_->infoCollection()->countOfRootRows(), 0);
    market_gallery::settleAndShow();
    EXPECT_FALSE(root_->isRefreshing());
  }

  void write(const std::string& name, const std::vector<market_gallery::AcceptedFinding>& accepted = {}) {
    market_gallery::writePicture(name, GetParam());
    std::vector<market_gallery::AcceptedFinding> table = kAcceptedOnEveryPicture;
    table.insert(table.end(), accepted.begin(), accepted.end());
    std::vector<platform::Rect> parts;
    // Inside a market row of the results, as for every list of market rows: its grey detail
    // texts, list price and button captions are the design's colours and its download line's label
    // is a few points narrower than its text.
    for (const auto& cell : root_->searchViewManager()->searchResultTableView().visibleCells()) {
      parts.push_back(cell->convertRectToView(cell->bounds(), nullptr));
    }
    market_gallery::auditWindow(name, *window_, parts, table);
  }

  // The design's colours, kept as given.
  static inline const std::vector<market_gallery::AcceptedFinding> kAcceptedOnEveryPicture = {
      {"low-contrast", "下载", "the download captions of the tiles (grey 178, 4.2:1) and of the suggestion rows on their "
                               "button pictures"},
  };

  void type(const std::string& text) {
    platform::TextField& field = root_->searchViewManager()->searchBar().textField();
    field.setText("");
    field.becomeFirstResponder();
    field.insertText(text);
    market_gallery::settleAndShow();
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<FreeAppRootViewController> root_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::TabBarController> tabs_;
  std::shared_ptr<platform::Window> window_;
};

// The titles of the section headers the view holds now.
void collectHeaderTitles(const platform::View& view, std::set<std::string>& titles) {
  if (const auto* header = dynamic_cast<const AppFreeSectionHeaderView*>(&view); header && header->titleLabel()) {
    titles.insert(header->titleLabel()->text());
  }
  for (const auto& subview : view.subviews()) collectHeaderTitles(*subview, titles);
}

TEST_P(MarketRootGallery, RootAndItsPlaceholders) {
  show();
  EXPECT_GE(root_->infoCollection()->countOfRootRows(), 9);
  ASSERT_TRUE(platform::testing::settleFor(6));  // the index's own note has gone
  write("root");
  root_->tableView()->setContentOffset({0, 640});
  market_gallery::settleAndShow();
  write("root_lower");
  EXPECT_FALSE(root_->tableView()->isHidden());
  // Down the whole list, half a screen at a time.
  std::set<std::string> titles;
  platform::TableView& table = *root_->tableView();
  const double bottom = table.contentSize().height - table.bounds().size.height;
  for (double offset = 0; offset < bottom + table.bounds().size.height / 2; offset += table.bounds().size.height / 2) {
    table.setContentOffset({0, std::min(offset, bottom)});
    market_gallery::settleAndShow();
    collectHeaderTitles(table, titles);
  }
  // The index names its own lists (their headers were blank), in the reader's script.
  const bool traditional = std::string_view(GetParam().language) == "zh-Hant";
  EXPECT_TRUE(titles.contains(traditional ? "編輯精選" : "编辑精选"));
  EXPECT_TRUE(titles.contains(traditional ? "週末玩什麼" : "周末玩什么"));
}

TEST_P(MarketRootGallery, LoadingAndFailed) {
  // The index answers 500 once the loading picture is taken; declared after the server, the gate
  // goes first, so an early end of the test lets the held answer go as well.
  platform::testing::HttpTestServer held;
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  held.route("/data/v3-index.json", [opened](const platform::testing::ServedRequest&) {
    opened.wait_for(std::chrono::seconds(30));
    return platform::testing::Reply{.status = 500};
  });
  platform::ServerHosts::shared().set("market", held.url(""));
  int failures = 0;
  platform::ScopedObservation replies = platform::NotificationCenter::defaultCenter().observe(
      AppItemDataSource::kReturnNotification, nullptr, [&](const platform::Notification& note) {
        if (platform::valueFor(note.userInfo, "type").integerValue() == FreeAppRootViewController::kIndexType &&
            platform::valueFor(note.userInfo, "status").integerValue() != 0) {
          ++failures;
        }
      });
  show(false);
  platform::RunLoop::main().advanceBy(0.5);
  write("root_loading", {{"cut-text", "", "the placeholder's loading line is a few points narrower than its text, "
                                          "which shows whole"}});
  EXPECT_TRUE(root_->tableView()->isHidden());
  gate.set_value();
  // The failed reply itself, then the clock for the running flag and the placeholder's fade.
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_GT(failures, 0);
  ASSERT_TRUE(platform::testing::settleFor(FreeAppRootViewController::kDoneLoadingDelay + 3));
  EXPECT_FALSE(root_->isRefreshing());
  write("root_failed", {{"low-contrast", "", "the failed placeholder's text is black at half opacity"}});
  EXPECT_EQ(root_->wifiFailView()->panel().alpha(), 1);
}

TEST_P(MarketRootGallery, SearchOverlay) {
  show();
  SearchViewManager& search = *root_->searchViewManager();
  ASSERT_TRUE(search.searchBar().textField().becomeFirstResponder());
  market_gallery::settleAndShow();
  EXPECT_TRUE(search.suggestionLists());
  write("search_hotwords", {{"low-contrast", "", "each hot word takes the colour the server gives it (\"kcl\")"}});
  EXPECT_EQ(search.searchHotWordsView().labels().size(), 9u);
  type("tian");
  write("search_suggestions");
  EXPECT_GE(search.searchSuggection().size(), 3u);
  type("地图");
  search.kSearchBarShouldReturn(search.searchBar());
  market_gallery::settleAndShow();
  EXPECT_FALSE(search.isLoading());
  write("search_results");
  ASSERT_FALSE(search.allSearchResultArray().empty());
  std::set<std::string> names;
  for (const platform::Value& app : search.allSearchResultArray()) {
    EXPECT_TRUE(names.insert(app["n"].stringValue()).second) << "each app once: " << app["n"].stringValue();
  }
  type("无结果");
  search.kSearchBarShouldReturn(search.searchBar());
  market_gallery::settleAndShow();
  EXPECT_FALSE(search.isLoading());
  write("search_empty");
  EXPECT_EQ(search.loadingViewLabel().text(), "无搜索结果");
}

// A note that comes while the last one fades shows under the header bar.
TEST_P(MarketRootGallery, ANoteThatComesAsTheLastFades) {
  show();
  ASSERT_TRUE(platform::testing::settleFor(6));  // the index's own note has gone
  root_->changeNotification(platform::Dictionary{{"NewFree", 3}, {"UpDate", 0}});
  ASSERT_TRUE(platform::testing::settleFor(FreeAppRootViewController::kNoteShownSeconds + 0.5));
  root_->changeNotification(platform::Dictionary{{"NewFree", 0}, {"UpDate", 2}});
  ASSERT_TRUE(platform::testing::settleFor(FreeAppRootViewController::kNoteFadeSeconds + 0.2));
  write("root_note", {{"low-contrast", "更新了", "the note's brown text lies on its own yellow strip, a pattern picture the audit does "
                                                "not read"}});
  EXPECT_EQ(root_->noteLabel()->alpha(), 1);
  EXPECT_EQ(root_->noteLabel()->text(), platform::format(platform::localizedString("updateappcount"), {2, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, MarketRootGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

// The root's rows and tiles and the banner carousel over the covers of its top row, in Chinese and
// English: gallery/market_root_rows_*.png and market_root_carousel_*.png.
class MarketRootRowsGallery : public MarketRootGallery {};

TEST_P(MarketRootRowsGallery, RowsTilesAndTheCarouselsCovers) {
  // The tab bar builds this root for a Chinese interface only; shown to an English reader, a list's
  // English title runs past the header's 100-point title.
  const std::vector<market_gallery::AcceptedFinding> english = {
      {"cut-text", "Free for a limited time", "an English list title on the Chinese interface's root"}};
  const auto write = [this, &english](const std::string& name) {
    MarketRootGallery::write(name, std::string(GetParam().language) == "en" ? english
                                                                             : std::vector<market_gallery::AcceptedFinding>{});
  };
  show();
  ASSERT_TRUE(platform::testing::settleFor(6));  // the index's own note has gone
  root_->tableView()->setContentOffset({0, 90});
  market_gallery::settleAndShow();
  write("root_rows");
  // The carousel laid over the top row's album strip, whose covers it shows.
  root_->tableView()->setContentOffset({0, 0});
  auto carousel = CykelCycleScrollView::create(platform::Rect(0, 4, 320, 81));
  carousel->setDataource(root_);
  root_->tableView()->addSubview(carousel);
  write("root_carousel_waiting");
  market_gallery::settleAndShow();
  write("root_carousel");
  ASSERT_GT(root_->numberOfPages(), 0);
  carousel->removeFromSuperview();
}

constexpr market_gallery::GalleryCase kRowsCases[] = {{"zh-Hans", 480}, {"zh-Hans", 568}, {"en", 480}, {"en", 568}};

INSTANTIATE_TEST_SUITE_P(Cases, MarketRootRowsGallery, ::testing::ValuesIn(kRowsCases), market_gallery::caseName);

// The lists the four header buttons open: gallery/market_header_<n>_*.png, in Chinese and English.
// The buttons are pressed by their touch-up-inside action: the cases change the screen's size under
// the process's one root, whose view then stays blocked by an interrupted push animation, so taps
// through the window are left to the root's own tests at one size.
class MarketHeaderButtonsGallery : public MarketRootGallery {};

TEST_P(MarketHeaderButtonsGallery, EachButtonOpensItsList) {
  installWallpapersModule();
  // The four titles are set at one size, and each reads whole in its tile.
  show();
  std::set<double> titleSizes;
  for (const auto& view : root_->headerButtons()->subviews()) {
    auto* button = dynamic_cast<platform::Button*>(view.get());
    ASSERT_TRUE(button);
    const platform::Label& title = button->titleLabel();
    titleSizes.insert(title.fontForDrawing().pointSize());
    EXPECT_LE(platform::measureText(title.text(), title.fontForDrawing()).width, title.bounds().size.width) << title.text();
  }
  EXPECT_EQ(titleSizes.size(), 1u);
  for (std::size_t index = 0; index < 4; ++index) {
    show();
    ASSERT_TRUE(root_->headerButtons());
    const std::vector<std::shared_ptr<platform::View>> buttons = root_->headerButtons()->subviews();
    ASSERT_EQ(buttons.size(), 4u);
    auto* button = dynamic_cast<platform::Button*>(buttons[index].get());
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    market_gallery::settleAndShow();
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << index;
    market_gallery::writePicture("header_" + std::to_string(index + 1), GetParam());
  }
}

constexpr market_gallery::GalleryCase kHeaderCases[] = {{"zh-Hans", 480}, {"zh-Hans", 568}, {"en", 480}, {"en", 568}};

INSTANTIATE_TEST_SUITE_P(Cases, MarketHeaderButtonsGallery, ::testing::ValuesIn(kHeaderCases), market_gallery::caseName);

}  // namespace
