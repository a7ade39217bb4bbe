#include "market/screens/newer/free_app_root_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "common/helpers/common.h"
#include "common/ports/product_page_test_support.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/newer/function_state_market_data.h"
#include "market/data/older/check_free_limited_count.h"
#include "market/screens/newer/app_categories_view_controller.h"
#include "market/screens/newer/app_download_rank_list_view_controller.h"
#include "market/screens/newer/game_segment_list_view_controller.h"
#include "market/screens/newer/hot_recommend_app_list_view_controller.h"
#include "market/screens/newer/k_web_view.h"
#include "market/screens/newer/necessary_app_view_controller.h"
#include "market/screens/newer/recommend_album_app_list_view_controller.h"
#include "market/screens/newer/time_limit_free_app_lists_view_controller.h"
#include "market/screens/search/k_search_bar_view.h"
#include "market/screens/search/search_history_manager.h"
#include "market/screens/search/search_view_controller.h"
#include "market/screens/search/search_view_manager.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "market/screens/widgets/app_icon_view.h"
#include "market/screens/widgets/cykel_cycle_scroll_view.h"
#include "market/screens/widgets/market_image_view.h"
#include "medals/medals_heard_test_support.h"
#include "net/net_test_support.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/graphics/image.h"
#include "platform/foundation/format.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/user_path.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/context/app_shell_state.h"
#include "shell/context/cvn_app.h"
#include "shell/ports/share_kit_test_support.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "shell/web/k_web_view_controller.h"

namespace {

namespace fx = marketfixture;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

Value rootCustomList(int first) {
  return Value(Dictionary{{"ti", "自选" + std::to_string(first)}, {"url", "http://market.example/data/custom-1-p1.json"},
                          {"data", Value(fx::apps(first, 3, "zh-Hans"))}, {"data_replace", ""}});
}

// The pages as the application's tab bar, in a window of its own, the tab bar the market asks
// for.
struct ShownTabs {
  std::shared_ptr<CvnTabBarController> tabs;
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<AppShellState> application;
};
ShownTabs showInTabs(std::vector<std::shared_ptr<platform::ViewController>> pages) {
  ShownTabs shown{std::make_shared<CvnTabBarController>(), std::make_shared<platform::Window>(),
                  std::make_shared<AppShellState>()};
  shown.tabs->setViewControllers(std::move(pages));
  shown.window->setRootViewController(shown.tabs);
  shown.window->makeKeyAndVisible();
  shown.application->setAppTabBarController(shown.tabs);
  return shown;
}

class MarketRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::pointHostsAt(server_.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Screen::setMainBounds({320, 480});
    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
    server_.route("/data/v3-index.json", [this](const platform::testing::ServedRequest&) {
      return indexStatus_ == 200 ? Reply{.body = fx::json(index_)} : Reply{.status = indexStatus_};
    });
    medalEvents_ = std::make_shared<MedalsHeard>();
    root_ = FreeAppRootViewController::sharedSingleton();
    replies_ = platform::NotificationCenter::defaultCenter().observe(
        AppItemDataSource::kReturnNotification, nullptr, [this](const platform::Notification& note) {
          // Only the index: the icon rows ask for their own pages with the same collection.
          if (note.userInfo.at("collect").object() == root_->infoCollection() && note.userInfo.at("type").integerValue() == 6) {
            ++replyCount_;
          }
        });
    window_->addSubview(root_->view());
  }

  // Shows the root and waits for its index request and the rows it brings.
  void appear() {
    root_->viewWillAppear(false);
    if (root_->isRefreshing()) answered();
  }

  // The index's reply told, then the clock for the rows it brings (shown a second later).
  void answered() {
    const int replies = replyCount_ + 1;
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GE(replyCount_, replies);
    ASSERT_TRUE(platform::testing::settleFor(FreeAppRootViewController::kRefreshUIDelay + 0.5));
  }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<FreeAppRootViewController> root_;
  platform::ScopedObservation replies_;
  int replyCount_ = 0;
  Value index_ = fx::marketIndex();
  int indexStatus_ = 200;
  std::shared_ptr<MedalsHeard> medalEvents_;
};

TEST_F(MarketRoot, OneInstanceWhoseSectionsFollowTheRootTypes) {
  EXPECT_EQ(FreeAppRootViewController::sharedSingleton(), root_);
  index_.set("data_define", Value(Array{rootCustomList(70), rootCustomList(80), rootCustomList(90)}));
  index_.set("data_wallpaper", Value());
  appear();
  platform::TableView& table = *root_->tableView();
  ASSERT_EQ(root_->numberOfSectionsInTableView(table), 10);
  EXPECT_FALSE(table.isHidden());
  const AppInfoDataCollection& model = *root_->infoCollection();
  for (int section = 0; section < 10; ++section) {
    const int type = model.appRootTypeForIndex(section);
    const double row = root_->heightForRowAtIndexPath(table, {section, 0});
    const bool header = root_->viewForHeaderInSection(table, section) != nullptr;
    if (type == 0 || type == 6 || type == 7) {
      EXPECT_EQ(row, common::isIos7() ? 84 : 81) << section;
    }
    if (type == 6 || type == 7 || (type == 0 && section == 0)) {
      EXPECT_FALSE(header) << section;
    }
    if (type == 1 || type == 2 || type == 4 || type == 5) {
      EXPECT_EQ(row, 131);
      EXPECT_TRUE(header);
      EXPECT_EQ(root_->heightForHeaderInSection(table, section), 30);
    }
  }
  EXPECT_EQ(model.appRootTypeForIndex(0), 0);
  // The custom group: rows 0, 1 and 2, headers 1, 2 and 3 (the number their "more" names).
  struct MorePresses : AppSectionHeaderDelegate {
    std::vector<int> numbers;
    void onCustomShowMorePressedForIndex(int number) override { numbers.push_back(number); }
  };
  auto presses = std::make_shared<MorePresses>();
  for (int section = 7; section < 10; ++section) {
    EXPECT_EQ(model.appRootTypeForIndex(section), 8);
    EXPECT_EQ(root_->customListNumberForSection(section), section - 7);
    EXPECT_EQ(root_->heightForRowAtIndexPath(table, {section, 0}), 101);
    auto customHeader = std::dynamic_pointer_cast<AppFreeSectionHeaderView>(root_->viewForHeaderInSection(table, section));
    ASSERT_TRUE(customHeader);
    customHeader->setDelegate1(presses);
    customHeader->showMoreButton()->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  }
  EXPECT_EQ(presses->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(root_->rowViews().size(), 10u);
  EXPECT_EQ(medalEvents_->functions, std::vector<int>{3});
  // Appearing again with rows and no new flag asks nothing; with the flag it asks again.
  const int asked = server_.hits("/data/v3-index.json");
  root_->viewWillAppear(false);
  EXPECT_EQ(server_.hits("/data/v3-index.json"), asked);
  CheckFreeLimitedCount::setMarketHasNew(true);
  appear();
  EXPECT_EQ(server_.hits("/data/v3-index.json"), asked + 1);
  EXPECT_FALSE(CheckFreeLimitedCount::marketHasNew());
}

// Each strip lies in its cell at its own frame: the icon rows 2 points in, the album strips at the
// cell's edge, 2 points above it.
TEST_F(MarketRoot, EachStripLiesInItsCellAtItsOwnFrame) {
  index_.set("data_define", Value(Array{rootCustomList(70)}));
  appear();
  platform::TableView& table = *root_->tableView();
  std::set<int> seen;
  for (int section = 0; section < root_->numberOfSectionsInTableView(table); ++section) {
    const int type = root_->infoCollection()->appRootTypeForIndex(section);
    if (type == 3) continue;
    std::shared_ptr<platform::TableViewCell> cell = root_->cellForRowAtIndexPath(table, {section, 0});
    const std::shared_ptr<platform::View>& strip = root_->rowViews()[static_cast<std::size_t>(section)];
    EXPECT_EQ(strip->superview(), cell) << section;
    const platform::Rect expected = type == 0 || type == 6 || type == 7 ? platform::Rect(0, -2, 320, 107)
                                    : type == 8                         ? platform::Rect(2, 0, 320, 106)
                                                                        : platform::Rect(2, 0, 320, 131);
    EXPECT_EQ(strip->frame(), expected) << section;
    seen.insert(type == 0 || type == 6 || type == 7 ? 0 : type);
  }
  EXPECT_TRUE(seen.contains(0) && seen.contains(8) && seen.contains(1)) << "covers, a custom list and a list";
}

TEST_F(MarketRoot, AnEmptyCustomGroupTakesNoRoom) {
  appear();
  // A custom group without a list behind it: its list number is -1.
  AppInfoDataCollection& model = *root_->infoCollection();
  model.aryRootLists.mutableArray().push_back(Value(Dictionary{{"mrk_type", "8"}, {"data", Value(Array{})}}));
  model.dicRootLists.set("8", Value(Array{}));
  platform::TableView& table = *root_->tableView();
  const int last = root_->numberOfSectionsInTableView(table) - 1;
  ASSERT_EQ(model.appRootTypeForIndex(last), 8);
  EXPECT_EQ(root_->customListNumberForSection(last), -1);
  EXPECT_EQ(root_->viewForHeaderInSection(table, last), nullptr);
  EXPECT_EQ(root_->heightForRowAtIndexPath(table, {last, 0}), 0);
  root_->refreshUI();
  EXPECT_EQ(root_->rowViews().size(), static_cast<std::size_t>(last + 1));
}

TEST_F(MarketRoot, FailureShowsThePlaceholderAndARetryAndEmptyKeepsItLoading) {
  indexStatus_ = 500;
  appear();
  EXPECT_TRUE(root_->tableView()->isHidden());
  EXPECT_EQ(root_->wifiFailView()->panel().alpha(), 1);
  // One toast, the bad data's: the server's error page is told once, and not as a network down.
  kAppToastView& toast = kAppToastView::sharedeInstance();
  ASSERT_TRUE(toast.isDisplayRunning());
  ASSERT_TRUE(toast.view());
  EXPECT_EQ(toast.view()->textView().text(), platform::localizedString("appMarketErrorDataTip"));
  platform::RunLoop::main().advanceBy(kAppToastView::kDefaultShowTime + 0.1);
  EXPECT_EQ(toast.view()->textView().text(), platform::localizedString("appMarketErrorDataTip"));
  platform::RunLoop::main().advanceBy(kAppToastView::kDefaultShowTime);
  EXPECT_FALSE(toast.isDisplayRunning());
  const int asked = server_.hits("/data/v3-index.json");
  indexStatus_ = 200;
  const Value empty(Dictionary{{"data", Value(Array{})}, {"data_replace", ""}});
  index_ = Value(Dictionary{{"errno", "0"}, {"data_nav", empty}, {"data_hot", empty}, {"data_lf", empty}, {"data_app", empty},
                            {"data_game", empty}, {"data_rec", empty}, {"data_define", Value(Array{})}});
  root_->WifiFailViewClicked(*root_->wifiFailView());
  root_->WifiFailViewClicked(*root_->wifiFailView());
  answered();
  EXPECT_EQ(server_.hits("/data/v3-index.json"), asked + 1);
  EXPECT_EQ(root_->infoCollection()->countOfRootRows(), 0);
  EXPECT_TRUE(root_->tableView()->isHidden());
  EXPECT_EQ(root_->wifiFailView()->panel().alpha(), 0);
}

// The loading view is made once and turns only while the index has brought no rows.
TEST_F(MarketRoot, TheLoadingViewTurnsOnlyWhileTheIndexHasNoRows) {
  root_->configLoadingView();
  LoadingView* made = root_->loadingView();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->frame(), platform::Rect(0, 130, 320, 50));
  EXPECT_FALSE(made->isHidden());
  appear();
  ASSERT_GT(root_->infoCollection()->countOfRootRows(), 0);
  root_->configLoadingView();
  EXPECT_EQ(root_->loadingView(), made);
  EXPECT_TRUE(made->isHidden());
}

// Before system 6 a list taller than 900 points is 20 points longer; a second refresh leaves it so.
TEST_F(MarketRoot, BeforeSystem6ALongListIsTwentyPointsLongerOnce) {
  appear();
  platform::TableView& table = *root_->tableView();
  const double base = 480 - 159;
  ASSERT_TRUE(common::isIos6Later());
  EXPECT_DOUBLE_EQ(table.frame().size.height, base);
  ASSERT_GT(table.contentSize().height, 900);
  const platform::DeviceProfile phone = platform::Device::current().profile();
  platform::DeviceProfile older = phone;
  older.systemVersion = "5.1.1";
  platform::Device::setProfile(older);
  root_->refreshUI();
  EXPECT_DOUBLE_EQ(table.frame().size.height, base + 20);
  root_->refreshUI();
  EXPECT_DOUBLE_EQ(table.frame().size.height, base + 20);
  platform::Device::setProfile(phone);
}

TEST_F(MarketRoot, RefreshingTheRowsClearsTheMarketBadgeAndTheNewFlag) {
  appear();
  // The market tab in the application's tab bar.
  const ShownTabs shown = showInTabs({std::make_shared<platform::NavigationController>(root_)});
  platform::RunLoop::main().advanceBy(1);
  AppTabBar::setBadge(FreeAppRootViewController::kPageName, "3");
  CheckFreeLimitedCount::setMarketHasNew(true);
  ASSERT_TRUE(AppTabBar::isShowingBadge(FreeAppRootViewController::kPageName));
  root_->refreshUI();
  EXPECT_FALSE(AppTabBar::isShowingBadge(FreeAppRootViewController::kPageName));
  EXPECT_FALSE(CheckFreeLimitedCount::marketHasNew());
}

// The search panel opens over the whole tab interface from just under the navigation bar: the
// interface begins under the status bar, and the panel must not start a status bar lower and
// cut the header buttons' titles in half.
TEST_F(MarketRoot, TheSearchPanelOpensRightUnderTheNavigationBar) {
  appear();
  const ShownTabs shown = showInTabs({std::make_shared<platform::NavigationController>(root_)});
  const std::shared_ptr<CvnTabBarController>& tabs = shown.tabs;
  ASSERT_TRUE(platform::testing::settleFor(1));
  SearchViewManager& search = *root_->searchViewManager();
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(search.searchBar().textField()));
  ASSERT_TRUE(platform::testing::settleFor(1));
  ASSERT_TRUE(search.isShowSearchView());
  const platform::View& panel = search.baseView();
  ASSERT_EQ(panel.superview(), tabs->view());
  const platform::Rect onScreen = panel.convertRectToView(panel.bounds(), nullptr);
  EXPECT_EQ(onScreen.origin.y, SearchViewManager::kPanelTop);
  EXPECT_EQ(onScreen.maxY(), 480);
  search.searchBar().cancelButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(platform::testing::settleFor(1));
}

TEST_F(MarketRoot, NotesLeavingAndOtherCollections) {
  appear();
  // The index's own note has come and gone.
  platform::RunLoop::main().advanceBy(6);
  // The notice may come from a worker: the text is shown on the main loop.
  std::thread worker([] {
    platform::NotificationCenter::defaultCenter().post(FreeAppRootViewController::kChangeNotification, nullptr,
                                                       Dictionary{{"NewFree", 3}, {"UpDate", 0}});
  });
  worker.join();
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(root_->noteLabel()->text(), platform::format(platform::localizedString("newappcount"), {3, 0}));
  EXPECT_GT(root_->noteLabel()->alpha(), 0);
  for (const auto& button : root_->headerButtons()->subviews()) {
    const platform::Rect place = button->convertRectToView(button->bounds(), root_->view().get());
    EXPECT_FALSE(place.intersects(root_->noteLabel()->frame())) << "the note leaves the header buttons uncovered";
  }
  root_->changeNotification(Dictionary{{"NewFree", 0}, {"UpDate", 2}});
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(root_->noteLabel()->text(), platform::format(platform::localizedString("newappcount"), {3, 0}));
  platform::RunLoop::main().advanceBy(6);
  root_->changeNotification(Dictionary{{"NewFree", 0}, {"UpDate", 2}});
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(root_->noteLabel()->text(), platform::format(platform::localizedString("updateappcount"), {2, 0}));
  int removes = 0;
  platform::ScopedObservation removed = platform::NotificationCenter::defaultCenter().observe(
      FreeAppRootViewController::kRemoveNewNotification, nullptr, [&](const platform::Notification&) { ++removes; });
  root_->viewWillDisappear(false);
  EXPECT_EQ(removes, 1);
  const std::size_t sections = root_->rowViews().size();
  platform::NotificationCenter::defaultCenter().post(
      AppItemDataSource::kReturnNotification, nullptr,
      Dictionary{{"status", 0}, {"type", 6}, {"collect", Value(AppInfoDataCollection::create())}});
  platform::RunLoop::main().advanceBy(2);
  EXPECT_EQ(root_->rowViews().size(), sections);
}

// The label's lock goes as its fade starts: a note that comes while the last one fades shows.
TEST_F(MarketRoot, ANoteArrivingWhileTheLastOneFadesShows) {
  appear();
  platform::RunLoop::main().advanceBy(6);
  root_->changeNotification(Dictionary{{"NewFree", 3}, {"UpDate", 0}});
  platform::RunLoop::main().advanceBy(FreeAppRootViewController::kNoteShownSeconds + 0.3);
  ASSERT_LT(root_->noteLabel()->alpha(), 1) << "the first note fades";
  root_->changeNotification(Dictionary{{"NewFree", 0}, {"UpDate", 2}});
  platform::RunLoop::main().advanceBy(FreeAppRootViewController::kNoteFadeSeconds + 0.1);
  EXPECT_EQ(root_->noteLabel()->text(), platform::format(platform::localizedString("updateappcount"), {2, 0}));
  EXPECT_EQ(root_->noteLabel()->alpha(), 1);
  EXPECT_TRUE(root_->isNoteShowing());
}

struct CarouselPages : CykelCycleScrollViewDatasource {
  int pages = 0;
  int numberOfPages() override { return pages; }
  std::shared_ptr<platform::View> pageAtIndex(int index) override {
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 81));
    view->setTag(index);
    return view;
  }
};

std::vector<int> carouselTags(const CykelCycleScrollView& carousel) {
  std::vector<int> tags;
  for (const auto& view : carousel.curViews()) tags.push_back(view ? view->tag() : -9);
  return tags;
}

TEST(MarketCarousel, PagesWrapAndTheTimerRunsOnlyForMoreThanOne) {
  auto pages = std::make_shared<CarouselPages>();
  auto carousel = CykelCycleScrollView::create(platform::Rect(0, 0, 320, 81));
  carousel->setDataource(pages);
  EXPECT_EQ(carousel->curViews()[1], nullptr);
  EXPECT_FALSE(carousel->isTimerRunning());
  pages->pages = 1;
  carousel->reloadData();
  EXPECT_EQ(carouselTags(*carousel), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(carousel->isTimerRunning());
  pages->pages = 3;
  carousel->setCurrentPage(2);
  carousel->reloadData();
  EXPECT_EQ(carouselTags(*carousel), (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(carousel->isTimerRunning());
  carousel->scrollView().setContentOffset({640, 0});
  EXPECT_EQ(carousel->currentPage(), 0);
  EXPECT_EQ(carouselTags(*carousel), (std::vector<int>{2, 0, 1}));
  carousel->scrollView().setContentOffset({0, 0});
  EXPECT_EQ(carousel->currentPage(), 2);
  // The timer moves on by itself after 10 s.
  carousel->beginTimer();
  platform::RunLoop::main().advanceBy(10.5);
  EXPECT_EQ(carousel->currentPage(), 0);
}

// The offset the step sets is one value for every carousel: each call sets it and moves it on a
// point, and from 640 it starts again at 320.
TEST(MarketCarousel, TheStepOffsetIsSharedByEveryCarouselAndWrapsAt640) {
  auto pages = std::make_shared<CarouselPages>();
  pages->pages = 3;
  auto first = CykelCycleScrollView::create(platform::Rect(0, 0, 320, 81));
  auto second = CykelCycleScrollView::create(platform::Rect(0, 0, 320, 81));
  first->setDataource(pages);
  second->setDataource(pages);
  first->scrollNextPage();
  EXPECT_DOUBLE_EQ(first->scrollView().contentOffset().x, 320);
  first->scrollNextPage();
  EXPECT_DOUBLE_EQ(first->scrollView().contentOffset().x, 321);
  second->scrollNextPage();
  EXPECT_DOUBLE_EQ(second->scrollView().contentOffset().x, 322);
  for (int step = 323; step < 640; ++step) second->scrollNextPage();
  EXPECT_EQ(second->currentPage(), 0);
  second->scrollNextPage();  // 640: two page widths, so the carousel moves on and centres again
  EXPECT_EQ(second->currentPage(), 1);
  EXPECT_DOUBLE_EQ(second->scrollView().contentOffset().x, 320);
  first->scrollNextPage();
  EXPECT_DOUBLE_EQ(first->scrollView().contentOffset().x, 320);
}

TEST_F(MarketRoot, TheCarouselPageBeyondTheTopRowIsPageZero) {
  appear();
  const int pages = root_->numberOfPages();
  ASSERT_GT(pages, 0);
  std::shared_ptr<platform::View> page = root_->pageAtIndex(pages + 3);
  ASSERT_FALSE(page->subviews().empty());
  EXPECT_EQ(page->subviews().front(), root_->coverPage(0));
  // A cover is a server picture across the screen, 81 high, that shows the placeholder until its
  // picture comes (this server has none to give).
  auto cover = std::dynamic_pointer_cast<MarketImageView>(root_->coverPage(0));
  ASSERT_TRUE(cover);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(cover->frame(), platform::Rect(0, 0, 320, 81));
  EXPECT_TRUE(cover->isUserInteractionEnabled());
  ASSERT_TRUE(cover->image());
  EXPECT_EQ(cover->image(), UIImage_Skin::imageForName("placeholderImage"));
}

// A list answer of thousands of entries costs what the screen shows: the cover row and an album row
// ask for the pictures in sight and one either side, the carousel for its three pages, each address
// many entries share is fetched once, and scrolling reaches the last entry.
TEST_F(MarketRoot, LongCoverAndAlbumListsAskOnlyForThePicturesNearSight) {
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(8, 4))->pngData().value();
  // The covers' pictures; every other address is still unknown.
  server_.setFallback([body = std::string(png.begin(), png.end())](const platform::testing::ServedRequest& request) {
    const bool cover = request.path.starts_with("/n/") || request.path.starts_with("/a/");
    return cover ? Reply{.body = body} : Reply{.status = 404};
  });
  struct Row {
    std::string folder;  // of its pictures' addresses
    const char* key;
    int type;
    int entries;
  };
  const Row rows[] = {{"/n/", "data_nav", 0, 8000}, {"/a/", "data_rec", 6, 2000}};
  std::vector<std::pair<int, Value>> sections;
  for (const Row& row : rows) {
    Array entries;
    for (int i = 0; i < row.entries; ++i) {
      // Two entries a picture, as a long answer repeats its addresses.
      entries.push_back(Value(Dictionary{
          {"t", "album"}, {"id", i + 100}, {"c", server_.url(row.folder + std::to_string(i % (row.entries / 2)) + ".png")}}));
    }
    sections.emplace_back(row.type, Value(Dictionary{{"data", Value(entries)}}));
  }
  // The pictures asked for under a row's folder, and the most any one address was asked.
  auto asked = [this](const std::string& folder) {
    std::map<std::string, int> hits;
    for (const auto& request : server_.requests()) {
      if (request.path.rfind(folder, 0) == 0) ++hits[request.path];
    }
    int most = 0;
    for (const auto& [path, count] : hits) most = std::max(most, count);
    return std::pair<std::size_t, int>{hits.size(), most};
  };
  appear();
  // The index's rows as such an answer leaves them.
  for (const auto& [type, section] : sections) root_->infoCollection()->setSectionForType(type, section);
  root_->refreshUI();
  ASSERT_TRUE(platform::testing::settle());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    auto& strip = const_cast<FreeRootAlbumView&>(*root_->albumStrip(row.type));
    EXPECT_EQ(strip.coverCount(), row.entries);
    EXPECT_EQ(strip.covers().size(), 3u);
    EXPECT_EQ(asked(row.folder), (std::pair<std::size_t, int>{3, 1}));
    // Scrolled to its end, the last entries are there to tap.
    strip.scrollView().setContentOffset({strip.scrollView().contentSize().width - 320, 0});
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_FALSE(strip.covers().empty());
    EXPECT_DOUBLE_EQ(strip.covers().back()->frame().origin.x, 4 + FreeRootAlbumView::kCoverStep * (row.entries - 1));
    EXPECT_LE(strip.covers().size(), 3u);
    EXPECT_EQ(asked(row.folder).second, 1);
  }
  // The carousel's three pages: the cover before the first, the first and the second.
  EXPECT_EQ(root_->coverUrls().size(), 8000u);
  for (int page : {7999, 0, 1}) EXPECT_EQ(root_->pageAtIndex(page)->subviews().size(), 2u);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(asked("/n/").second, 1);
}

// --- Actions and entry points ----------------------------------------------------------------------

// The root inside the market tab's navigation, with downloadable rows: hot (type 2), limited free
// (type 1) and a custom list whose id is 57.
class MarketRootActions : public MarketRoot {
 protected:
  void SetUp() override {
    MarketRoot::SetUp();
    auto downloadable = [](Array records, const char* ju) {
      for (Value& record : records) {
        record.set("u", "https://apps.example/app/id" + record["id"].stringValue());
        record.set("ju", ju);
        record.set("e", "1");
      }
      return Value(Dictionary{{"data", Value(std::move(records))}, {"data_replace", ""}});
    };
    index_.set("data_hot", downloadable(fx::apps(10, 2, "zh-Hans"), "1"));
    index_.set("data_lf", downloadable(fx::apps(20, 2, "zh-Hans"), "0"));
    Value custom = rootCustomList(70);
    custom.set("id", "57");
    custom.set("data", downloadable(fx::apps(70, 2, "zh-Hans"), "1")["data"]);
    index_.set("data_define", Value(Array{custom}));
    server_.route("/count", Reply{.body = "{}"});
    notices_ = platform::NotificationCenter::defaultCenter().observe(
        FreeAppRootViewController::kDownloadNotification, nullptr,
        [this](const platform::Notification& note) { notices_seen_.push_back(note.userInfo.at("downloadApp_id").stringValue()); });
    // Other subsystems' pages, as their modules register them.
    KPageDirectory::shared().registerPage("WallpaperViewController", [this] { return wallpapers_; });
    navigation_ = std::make_shared<platform::NavigationController>(root_);
    window_->addSubview(navigation_->view());
    appear();
  }

  int sectionOfType(int type) const {
    const AppInfoDataCollection& model = *root_->infoCollection();
    for (int section = 0; section < model.countOfRootRows(); ++section) {
      if (model.appRootTypeForIndex(section) == type) return section;
    }
    return -1;
  }

  // The position of the download reports that reached the server, in order.
  std::vector<std::string> reportedPositions() const {
    std::vector<std::string> positions;
    for (const platform::testing::ServedRequest& request : server_.requests()) {
      if (request.path != "/count") continue;
      const std::size_t at = request.query.find("pos=");
      positions.push_back(at == std::string::npos ? "?" : request.query.substr(at + 4));
    }
    return positions;
  }

  std::size_t pushed() const { return navigation_->viewControllers().size() - 1; }

  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::ViewController> wallpapers_ = std::make_shared<platform::ViewController>();
  platform::ScopedObservation notices_;
  std::vector<std::string> notices_seen_;
};

TEST_F(MarketRootActions, DownloadsReportTheirListsPositionAndOpenTheStoreOrTheLink) {
  const int custom = 0;
  ASSERT_EQ(root_->infoCollection()->idForCustomAppList(custom).stringValue(), "57");
  root_->onAppItemDownloadPressedInList(2, 0);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://apps.example/app/id10");
  EXPECT_EQ(notices_seen_, std::vector<std::string>{"10"});
  root_->onAppItemDownloadPressedInCustomListNum(custom, 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://apps.example/app/id71");
  // "ju" "0": the store page inside the application, the medals told 0.5 s after it closes.
  root_->onAppItemDownloadPressedInList(1, 1);
  platform::RunLoop::main().advanceBy(0.1);
  auto page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->itemId(), "21");
  EXPECT_EQ(root_->currentShowAppStoreViewWithAppId(), "21");
  page->pressDone();
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(notices_seen_.size(), 2u);
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_EQ(notices_seen_.back(), "21");
  page->dismiss(false);
  ASSERT_TRUE(platform::testing::settle());
  std::vector<std::string> positions = reportedPositions();
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<std::string>{"1001", "1002", "1007_57"}));
  // An app without an id: its link opens, and the medals hear of a download all the same.
  AppInfoDataCollection& model = *root_->infoCollection();
  Array hot = model.appRootListItemsForType(2).arrayItems();
  hot[1].set("id", Value());
  model.setSectionForType(2, Value(Dictionary{{"data", Value(hot)}}));
  const std::size_t told = notices_seen_.size();
  root_->onAppItemDownloadPressedInList(2, 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://apps.example/app/id11");
  EXPECT_EQ(notices_seen_.size(), told + 1);
  EXPECT_EQ(notices_seen_.back(), "");
}

TEST_F(MarketRootActions, ADownloadWithoutALinkOrWithAForeignOneOpensNothing) {
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  AppInfoDataCollection& model = *root_->infoCollection();
  Array hot = model.appRootListItemsForType(2).arrayItems();
  hot[0].set("u", Value());
  hot[1].set("u", "javascript:alert(1)");
  model.setSectionForType(2, Value(Dictionary{{"data", Value(hot)}}));
  root_->onAppItemDownloadPressedInList(2, 0);
  root_->onAppItemDownloadPressedInList(2, 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  EXPECT_TRUE(notices_seen_.empty());
  // Only the foreign link's press was reported: a record without "u" sends nothing at all.
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_EQ(reportedPositions(), std::vector<std::string>{"1001"});
}

// The limited-free row opens the store page in the program ("ju" "0"): only for a plain decimal id
// within 64 bits; any other id opens nothing and is logged once. Every press still reports.
TEST_F(MarketRootActions, ADownloadTapOpensTheStorePageOnlyForAPlainDecimalStoreId) {
  const std::shared_ptr<RecordingProductPages> pages = recordProductPages();
  const int section = sectionOfType(1);
  ASSERT_GE(section, 0);
  root_->tableView()->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
  ASSERT_TRUE(platform::testing::settle());
  auto row = std::dynamic_pointer_cast<AppIconScrollView>(root_->rowViews()[static_cast<std::size_t>(section)]);
  ASSERT_TRUE(row);
  std::shared_ptr<AppIconView> tile = row->visibleTileViewForIndex(0);
  ASSERT_TRUE(tile && tile->downloadButton());
  AppInfoDataCollection& model = *root_->infoCollection();
  Array limitedFree = model.appRootListItemsForType(1).arrayItems();
  std::string lastOpened;  // what the medals hear of when the store page closes
  for (const auto& [id, storeId] : serverStoreIdCases()) {
    limitedFree[0].set("id", id);
    model.setSectionForType(1, Value(Dictionary{{"data", Value(limitedFree)}}));
    pages->presented.clear();
    platform::LogCapture log;
    EXPECT_EQ(platform::TouchDispatcher::shared().tap(*tile->downloadButton()).get(), tile->downloadButton()) << id;
    EXPECT_EQ(pages->presented, storeId ? std::vector<std::uint64_t>{*storeId} : std::vector<std::uint64_t>{}) << id;
    EXPECT_EQ(refusedStorePages(log), storeId ? 0 : 1) << id;
    if (storeId) lastOpened = id;
    EXPECT_EQ(root_->currentShowAppStoreViewWithAppId(), lastOpened) << id;
  }
  EXPECT_TRUE(notices_seen_.empty()) << "the medals hear of a download only when its store page closes";
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_EQ(reportedPositions(), std::vector<std::string>(serverStoreIdCases().size(), "1002"));
}

TEST_F(MarketRootActions, WallpaperMarksGoAsTheirEntriesAreUsed) {
  auto showMarks = [&] {
    WallpaperUtility::setWallpaperGridViewFirstDisplayTime();
    WallpaperUtility::refreshWallpaperGridViewDisplayTime();
    platform::UserDefaults::standard().setBool(false, WallpaperUtility::kAlreadyDisplayKey);
    platform::RunLoop::main().advanceBy(2);
    root_->viewWillAppear(false);
  };
  showMarks();
  ASSERT_TRUE(root_->hasWallpaperNewMark());
  ASSERT_TRUE(root_->hasWallpaperUpdateMark());
  // The section's "more" takes only the update mark.
  root_->onShowMorePressedOnType(3);
  EXPECT_TRUE(root_->hasWallpaperNewMark());
  EXPECT_FALSE(root_->hasWallpaperUpdateMark());
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey(FreeAppRootViewController::kWallpaperCheckKey), 0);
  navigation_->popToRootViewControllerAnimated(false);
  showMarks();
  ASSERT_TRUE(root_->hasWallpaperUpdateMark());
  root_->onHeaderButton4Pressed();
  EXPECT_FALSE(root_->hasWallpaperNewMark());
  EXPECT_FALSE(root_->hasWallpaperUpdateMark());
  EXPECT_EQ(platform::UserDefaults::standard().integerForKey(FreeAppRootViewController::kWallpaperCheckKey), 1);
  EXPECT_EQ(pushed(), 1u);
  EXPECT_EQ(navigation_->topViewController(), wallpapers_);
}

// The wallpaper button's "new" mark names it new without hiding its title.
TEST_F(MarketRootActions, TheNewMarkLeavesTheWallpaperTitleToBeRead) {
  auto pictureWithMark = [&](int checked) {
    platform::UserDefaults::standard().setInteger(checked, FreeAppRootViewController::kWallpaperCheckKey);
    root_->viewWillAppear(false);
    return platform::snapshot(*root_->wallpaperButton());
  };
  const platform::Snapshot marked = pictureWithMark(0);
  ASSERT_TRUE(root_->hasWallpaperNewMark());
  ASSERT_FALSE(root_->hasWallpaperUpdateMark());
  const platform::Snapshot plain = pictureWithMark(1);
  ASSERT_FALSE(root_->hasWallpaperNewMark());
  const platform::Rect title = root_->wallpaperButton()->titleLabel().frame();
  ASSERT_GT(title.size.width, 0);
  int covered = 0;
  for (double y = title.origin.y; y < title.maxY(); y += 0.5) {
    for (double x = title.origin.x; x < title.maxX(); x += 0.5) {
      if (marked.at({x, y}) != plain.at({x, y})) ++covered;
    }
  }
  EXPECT_EQ(covered, 0) << "the mark covers the title at " << covered << " points";
}

TEST_F(MarketRootActions, MoreOnCoversAndCustomSectionsDoesNothing) {
  for (int type : {0, 6, 7, 8}) root_->onShowMorePressedOnType(type);
  EXPECT_EQ(pushed(), 0u);
  root_->onCustomShowMorePressedForIndex(1);
  EXPECT_EQ(pushed(), 1u);
}

TEST_F(MarketRootActions, HeaderButtonsAndMoreOpenTheirLists) {
  auto top = [&] { return navigation_->topViewController().get(); };
  const std::vector<std::pair<std::function<void()>, std::function<bool()>>> cases = {
      {[&] { root_->onHeaderButton1Pressed(); }, [&] { return dynamic_cast<AppDownloadRankListViewController*>(top()); }},
      {[&] { root_->onHeaderButton2Pressed(); }, [&] { return dynamic_cast<AppCategoriesViewController*>(top()); }},
      {[&] { root_->onHeaderButton3Pressed(); }, [&] { return dynamic_cast<NecessaryAppViewController*>(top()); }},
      {[&] { root_->onShowMorePressedOnType(1); }, [&] { return dynamic_cast<TimeLimitFreeAppListsViewController*>(top()); }},
      {[&] { root_->onShowMorePressedOnType(2); }, [&] { return dynamic_cast<HotRecommendAppListViewController*>(top()); }},
      {[&] { root_->onShowMorePressedOnType(4); },
       [&] { auto* list = dynamic_cast<GameSegmentListViewController*>(top()); return list && list->listType() == 4; }},
      {[&] { root_->onShowMorePressedOnType(5); },
       [&] { auto* list = dynamic_cast<GameSegmentListViewController*>(top()); return list && list->listType() == 5; }},
  };
  for (std::size_t index = 0; index < cases.size(); ++index) {
    cases[index].first();
    EXPECT_EQ(pushed(), 1u) << index;
    EXPECT_TRUE(cases[index].second()) << index;
    navigation_->popToRootViewControllerAnimated(false);
  }
}

// The four header buttons as a finger presses them: hit-tested from the window down, each opens
// its list, in a Chinese and an English interface.
TEST_F(MarketRootActions, EachHeaderButtonTappedOpensItsList) {
  auto top = [&] { return navigation_->topViewController(); };
  const std::vector<std::function<bool()>> opened = {
      [&] { return std::dynamic_pointer_cast<AppDownloadRankListViewController>(top()) != nullptr; },
      [&] { return std::dynamic_pointer_cast<AppCategoriesViewController>(top()) != nullptr; },
      [&] { return std::dynamic_pointer_cast<NecessaryAppViewController>(top()) != nullptr; },
      [&] { return top() == wallpapers_; },
  };
  ASSERT_TRUE(root_->headerButtons());
  const std::vector<std::shared_ptr<platform::View>> buttons = root_->headerButtons()->subviews();
  ASSERT_EQ(buttons.size(), opened.size());
  for (const char* language : {"en", "zh-Hans"}) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
      EXPECT_EQ(platform::TouchDispatcher::shared().tap(*buttons[index]), buttons[index]) << language << " " << index;
      EXPECT_EQ(pushed(), 1u) << language << " " << index;
      EXPECT_TRUE(opened[index]()) << language << " " << index;
      navigation_->popToRootViewControllerAnimated(false);
      ASSERT_TRUE(platform::testing::settle());
    }
  }
}

TEST_F(MarketRootActions, ThePlainSearchBarCatchesTapsAndOpensTheSearchScreenOnItsText) {
  ASSERT_NE(root_->plainSearchBar(), nullptr);
  EXPECT_FALSE(root_->plainSearchBar()->superview()) << "never on screen";
  EXPECT_TRUE(root_->searchBarShouldBeginEditing(*root_->plainSearchBar()));
  ASSERT_NE(root_->searchTapCatcher(), nullptr);
  EXPECT_EQ(root_->searchTapCatcher()->superview(), root_->view());
  root_->backgroundTap();
  EXPECT_FALSE(root_->searchTapCatcher()->superview());
  root_->searchAction();
  EXPECT_EQ(pushed(), 0u);
  root_->plainSearchBar()->setText("潮汐");
  root_->searchBarSearchButtonClicked(*root_->plainSearchBar());
  auto search = std::dynamic_pointer_cast<SearchViewController>(navigation_->topViewController());
  ASSERT_TRUE(search) << "the search screen opens without being registered by name";
  EXPECT_TRUE(search->isFromRoot()) << "made with the bar's keyword";
  const std::vector<std::string>& history = kAppMarketSearchHistroryManager::defaultManager().searchHistoryArray();
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.front(), "潮汐") << "the keyword searched at once";
  ASSERT_TRUE(platform::testing::settle());
}

TEST_F(MarketRootActions, AnAlbumCoverOpensItsListEvenWithApps) {
  FreeRootAlbumView& strip = const_cast<FreeRootAlbumView&>(*root_->albumStrip(6));
  ASSERT_GT(root_->infoCollection()->appDicInType(6, 0)["data"].count(), 0u);
  root_->AlbumViewDidSelectedAtIndex(0, strip);
  auto* album = dynamic_cast<RecommendAlbumAppListViewController*>(navigation_->topViewController().get());
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->album().nId, 5);
  navigation_->popToRootViewControllerAnimated(false);
  // An entry point's album: the record's id, titled by the theme when it has no title.
  root_->showRecommendAlbumList(Value(Dictionary{{"id", "12"}}));
  album = dynamic_cast<RecommendAlbumAppListViewController*>(navigation_->topViewController().get());
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->album().nId, 12);
  EXPECT_EQ(album->album().strTitle, platform::localizedString("market_theme"));
}

TEST_F(MarketRootActions, ACoverPageOpensOnlyAWebLink) {
  AppInfoDataCollection& model = *root_->infoCollection();
  model.setSectionForType(6, Value(Dictionary{{"data", Value::array({Value(Dictionary{{"p", 1}, {"u", "https://pages.example/topic"}, {"ti", "专题"}}),
                                                                    Value(Dictionary{{"p", 1}, {"u", "file:///etc/passwd"}, {"ti", "坏"}})})}}));
  FreeRootAlbumView& strip = const_cast<FreeRootAlbumView&>(*root_->albumStrip(6));
  root_->AlbumViewDidSelectedAtIndex(1, strip);
  EXPECT_EQ(pushed(), 0u);
  root_->AlbumViewDidSelectedAtIndex(0, strip);
  ASSERT_EQ(pushed(), 1u);
  auto* page = dynamic_cast<kWebViewController*>(navigation_->topViewController().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->url(), "https://pages.example/topic");
}

TEST_F(MarketRootActions, RefreshOnDemandAsksOnlyWhenNothingElseWill) {
  const int asked = server_.hits("/data/v3-index.json");
  CheckFreeLimitedCount::setMarketHasNew(true);
  root_->needRefreshData();
  EXPECT_FALSE(root_->isRefreshing());
  CheckFreeLimitedCount::setMarketHasNew(false);
  root_->needRefreshData();
  root_->needRefreshData();
  EXPECT_TRUE(root_->isRefreshing());
  answered();
  EXPECT_EQ(server_.hits("/data/v3-index.json"), asked + 1);
}

TEST_F(MarketRootActions, EntryPointsWaitWhileTheWebPageStandsInForTheMarket) {
  platform::LogCapture log;
  WebMarketSwitch::setWebViewDisplayFlag(true);
  root_->showRecommendAlbumList(Value(Dictionary{{"id", "9"}}));
  root_->showAppDetailWithAppId("77");
  EXPECT_EQ(pushed(), 0u);
  EXPECT_FALSE(log.contains("app detail page for app 77"));
  WebMarketSwitch::setWebViewDisplayFlag(false);
  root_->showAppDetailWithAppId("77");
  EXPECT_TRUE(log.contains("app detail page for app 77"));
}

// The page the application's tab bar knows as "charge".
class ChargeTabPage final : public platform::ViewController, public KViewControllerProtocol {
 public:
  std::shared_ptr<KTabBarItem> customTabBarItem() override {
    return KTabBarItem::createWithTitle("charge", "tab_icon_charge.png", "tab_icon_charge_selected.png");
  }
  std::string name() const override { return "charge"; }
};

TEST_F(MarketRootActions, TheWebMarketSharesOverTheRootAndJumpsFromItsRoot) {
  const ShownTabs shown = showInTabs({navigation_, std::make_shared<ChargeTabPage>()});
  const std::shared_ptr<CvnTabBarController>& tabs = shown.tabs;
  std::vector<std::string> shares;
  const platform::ViewController* presenter = nullptr;
  forwardWebPageShares([&](const ShareKitPort::WebPageShare& share, platform::ViewController& over) {
    shares.push_back(share.title + "|" + share.body);
    presenter = &over;
  });
  server_.route("/web/market.html", Reply{.body = "<html><body>market</body></html>"});
  auto web = kWebView::create(platform::Rect(0, 20, 320, 411));
  web->startLoadWithURL(server_.url("/web/market.html"));
  ASSERT_TRUE(platform::testing::settle());
  const auto click = [&web](const std::string& url) {
    platform::URLRequest request;
    request.url = url;
    return web->shouldStartLoadWithRequest(*web, request, platform::WebViewNavigationType::LinkClicked);
  };

  EXPECT_FALSE(click("corvaneinvoke://share?title=T&context=C&url=https%3A%2F%2Fx"));
  EXPECT_EQ(shares, std::vector<std::string>{"T|C  https://x"});
  EXPECT_EQ(presenter, root_.get());

  navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
  platform::RunLoop::main().advanceBy(1);
  ASSERT_EQ(pushed(), 1u);
  EXPECT_FALSE(click("corvaneinvoke://jump?name=charge"));
  EXPECT_EQ(pushed(), 0u) << "the market's stack is back at its root";
  EXPECT_EQ(tabs->tabName(tabs->selectedIndex()), "charge");
}

// The home's tab, which the market's back item leads to.
class HomeTabPage final : public platform::ViewController, public KViewControllerProtocol {
 public:
  std::shared_ptr<KTabBarItem> customTabBarItem() override {
    return KTabBarItem::createWithTitle("state", "tab_icon_state.png", "tab_icon_state_selected.png");
  }
  std::string name() const override { return "state"; }
};

// The home's jump into the market marks the root for a back item at its next appearance; the item
// shows, and a tap on it leads to the home's tab. The root leaving the screen (the app's detail
// pushed over it) clears the mark, so back from the detail the root shows no back item.
TEST_F(MarketRootActions, TheHomesJumpGivesTheRootABackItemToTheHomeUntilItLeaves) {
  const ShownTabs shown = showInTabs({std::make_shared<HomeTabPage>(), navigation_});
  const std::shared_ptr<CvnTabBarController>& tabs = shown.tabs;
  ASSERT_EQ(tabs->selectedIndex(), 0u);
  ASSERT_TRUE(root_->searchViewManager());
  const platform::Button& back = root_->searchViewManager()->searchBar().backButton();
  const platform::testing::UserPath person;

  root_->setIsShowBackButton(true);  // what the home asks through the market's port before it jumps
  ASSERT_TRUE(AppTabBar::switchTo(tabs->tabName(1)));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_DOUBLE_EQ(back.alpha(), 1);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath("market_root_back_item_480_zh-Hans.png")));
  ASSERT_TRUE(person.tap(back));
  EXPECT_EQ(tabs->tabName(tabs->selectedIndex()), "state");

  root_->setIsShowBackButton(true);
  ASSERT_TRUE(AppTabBar::switchTo(tabs->tabName(1)));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_DOUBLE_EQ(back.alpha(), 1);
  navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
  ASSERT_TRUE(platform::testing::settle());
  navigation_->popViewControllerAnimated(false);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(root_->isShowBackButton());
  EXPECT_DOUBLE_EQ(back.alpha(), 0);
}

TEST_F(MarketRootActions, TheRatingPromptIsRememberedAndOnlyItsRatingButtonActs) {
  platform::NotificationCenter::defaultCenter().post(WallpaperDetailViewController::kScoreAlertNotification);
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());
  platform::RunLoop::main().advanceBy(0.2);
  ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey(FreeAppRootViewController::kScoreSavedKey)["wp_score"].integerValue(), 1);
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  std::shared_ptr<platform::AlertView> alert = platform::AlertView::visibleAlerts().front();
  root_->clickedButtonAtIndex(*alert, 0);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  root_->clickedButtonAtIndex(*alert, 1);
  ASSERT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
  const std::string link = platform::UrlOpener::shared().openedURLs().back();
  EXPECT_EQ(link.rfind("itms-apps://", 0), 0u) << link;
  EXPECT_NE(link.find("id" + std::to_string(CvnApp::currentApp().appId())), std::string::npos) << link;
}

}  // namespace
