#include "market/screens/search/search_view_manager.h"

#include <gtest/gtest.h>

#include "market/data/market_data_test_fixtures.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/search/k_search_think_app_cell.h"
#include "net/net_test_support.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/screen.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

namespace fx = marketfixture;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using platform::testing::Reply;

std::string overlayHotWords(int count) {
  Array words;
  for (int i = 0; i < count; ++i) {
    words.push_back(Value(Dictionary{{"kw", "词" + std::to_string(i)}, {"kcl", "A4E02C"}, {"id", std::to_string(i)}}));
  }
  return fx::json(Value(Dictionary{{"errno", "0"}, {"hot_data", Value(words)}, {"rec_data", Value(fx::apps(1, 2, "zh-Hans"))}}));
}

class SearchOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::pointHostsAt(server_.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::Languages::setPreferred({"zh-Hans"});
    platform::Screen::setMainBounds({320, 480});
    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
    owner_ = std::make_shared<platform::ViewController>();
    window_->addSubview(owner_->view());
    server_.route("/data/web-search-index.json", [this](const platform::testing::ServedRequest&) {
      return hotWordsFail_ ? Reply{.status = 500} : Reply{.body = overlayHotWords(hotWordCount_)};
    });
    server_.route("/data/v3-searchmore.json", Reply{.body = fx::listReply(fx::apps(10, 4, "zh-Hans"))});
    server_.route("/search", [this](const platform::testing::ServedRequest&) {
      return Reply{.body = fx::listReply(searchResults_)};
    });
  }

  void make() {
    replies_ = platform::NotificationCenter::defaultCenter().observe(
        AppItemDataSource::kReturnNotification, nullptr, [this](const platform::Notification& note) {
          if (manager_ && note.userInfo.at("collect").object() == manager_->infoCollection()) ++replyCount_;
        });
    manager_ = SearchViewManager::create(owner_, false);
    answered(2);
  }

  // Lets every answer out come back, checks that the overlay's collection has had that many in
  // all, then half a second for what they show.
  void answered(int replies) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_GE(replyCount_, replies);
    ASSERT_TRUE(platform::testing::settleFor(0.5));
  }

  void open() {
    ASSERT_TRUE(manager_->searchBar().textField().becomeFirstResponder());
    ASSERT_TRUE(platform::testing::settleFor(1));
  }

  void type(const std::string& text) {
    manager_->searchBar().textField().insertText(text);
    ASSERT_TRUE(platform::testing::settleFor(0.1));
  }

  // Lets every answer out come back and be worked in; whether they brought the outcome.
  static bool settledWith(const std::function<bool()>& outcome) { return platform::testing::settle() && outcome(); }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::ViewController> owner_;
  std::shared_ptr<SearchViewManager> manager_;
  platform::ScopedObservation replies_;
  int replyCount_ = 0;
  int hotWordCount_ = 9;
  bool hotWordsFail_ = false;
  Array searchResults_ = fx::apps(100, 3, "zh-Hans");
};

TEST_F(SearchOverlay, OpensOnceAndClosesWithTheirFades) {
  make();
  EXPECT_EQ(manager_->searchBar().textField().greyPlaceholder(), "大家都在搜：词0");
  open();
  ASSERT_TRUE(manager_->isShowSearchView());
  EXPECT_EQ(manager_->baseView().superview().get(), window_.get());
  EXPECT_FALSE(manager_->searchHotWordsView().isHidden());
  EXPECT_EQ(manager_->searchHotWordsView().labels().size(), 9u);
  const int indexAsks = server_.hits("/data/web-search-index.json");
  // A second tap while open changes nothing and asks for nothing.
  EXPECT_TRUE(manager_->kSearchBarShouldBeginEditing(manager_->searchBar()));
  EXPECT_EQ(server_.hits("/data/web-search-index.json"), indexAsks);
  // Cancel: 0.1 s; the panel has left at 0.1 s and the text is gone.
  type("地图");
  manager_->searchBar().cancelButton().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_TRUE(manager_->searchBar().textField().text().empty());
  platform::RunLoop::main().advanceBy(0.12);
  EXPECT_FALSE(manager_->isShowSearchView());
  EXPECT_EQ(manager_->baseView().superview(), nullptr);
  // A right swipe: still there after 0.2 s, gone after 0.3 s.
  open();
  manager_->kSearchBarCancelButtonClickedWithAnimation();
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(manager_->isShowSearchView());
  platform::RunLoop::main().advanceBy(0.12);
  EXPECT_FALSE(manager_->isShowSearchView());
  platform::RunLoop::main().advanceBy(0.5);
  EXPECT_FALSE(platform::TouchDispatcher::shared().isIgnoringInteractionEvents());
}

TEST_F(SearchOverlay, SuggestionRowsTwoAppRowsThenNameRows) {
  make();
  Array top;
  for (const char* name : {"地图甲", "地图乙", "地图丙"}) top.push_back(Value(Dictionary{{"n", name}, {"py", "ditu"}, {"id", "5"}}));
  open();
  for (std::size_t count : {2u, 3u}) {
    manager_->setSuggestionLists(std::make_shared<SearchSuggestionLists>(Array(top.begin(), top.begin() + count), Array{}));
    manager_->searchBar().textField().setText("");
    type("地图");
    ASSERT_EQ(manager_->searchSuggection().size(), count);
    EXPECT_FALSE(manager_->searchTableView().isHidden());
    platform::TableView& table = manager_->searchTableView();
    EXPECT_EQ(manager_->heightForRowAtIndexPath(table, {0, 0}), 76);
    EXPECT_EQ(manager_->heightForRowAtIndexPath(table, {0, 1}), 76);
    EXPECT_TRUE(std::dynamic_pointer_cast<kSearchThinkAppCell>(manager_->cellForRowAtIndexPath(table, {0, 1})));
    if (count == 3) {
      EXPECT_EQ(manager_->heightForRowAtIndexPath(table, {0, 2}), 44);
      EXPECT_EQ(manager_->cellForRowAtIndexPath(table, {0, 2})->textLabel()->text(), "  地图丙");
    }
  }
}

TEST_F(SearchOverlay, SearchesResultsEmptyAndFailure) {
  make();
  open();
  type("地图");
  EXPECT_TRUE(manager_->kSearchBarShouldReturn(manager_->searchBar()));
  ASSERT_TRUE(settledWith([&] { return !manager_->isLoading(); }));
  EXPECT_EQ(manager_->allSearchResultArray().size(), 3u);
  EXPECT_FALSE(manager_->searchResultTableView().isHidden());
  EXPECT_EQ(manager_->searchResultTableView().numberOfRowsInSection(0), 3);
  // A blank text does not search.
  manager_->searchBar().textField().setText("  ");
  EXPECT_FALSE(manager_->kSearchBarShouldReturn(manager_->searchBar()));
  searchResults_.clear();
  manager_->searchBar().textField().setText("无");
  manager_->kSearchBarSearchButtonClicked();
  ASSERT_TRUE(settledWith([&] { return !manager_->isLoading(); }));
  EXPECT_EQ(manager_->loadingViewLabel().text(), "无搜索结果");
  EXPECT_FALSE(manager_->loadingView().isHidden());
  // A hot word while a search is loading starts no second search.
  const int searches = server_.hits("/search");
  manager_->kSearchBarSearchButtonClicked();
  manager_->userSelectedHotword("词1");
  ASSERT_TRUE(settledWith([&] { return !manager_->isLoading(); }));
  EXPECT_EQ(server_.hits("/search"), searches + 1);
}

TEST_F(SearchOverlay, EightHotWordsAreNotShownAndAFailureIsAskedAgainOnClose) {
  hotWordCount_ = 8;
  hotWordsFail_ = true;
  make();
  EXPECT_EQ(manager_->loadingViewLabel().text(), "网络错误");
  EXPECT_EQ(manager_->searchBar().textField().greyPlaceholder(), "搜索");
  open();
  const int asks = server_.hits("/data/web-search-index.json");
  hotWordsFail_ = false;
  const int replies = replyCount_;
  manager_->kSearchBarCancelButtonClicked(manager_->searchBar());
  answered(replies + 1);
  EXPECT_EQ(server_.hits("/data/web-search-index.json"), asks + 1);
  EXPECT_TRUE(manager_->searchHotWordsView().labels().empty());
  // The eight words are kept, and the stored first word is the placeholder from now on.
  EXPECT_EQ(manager_->searchBar().textField().greyPlaceholder(), "大家都在搜：词0");
}

TEST_F(SearchOverlay, TheBatchButtonSendsOnePairASecondAndTheIndexKeepsTypedText) {
  make();
  open();
  const int index = server_.hits("/data/web-search-index.json");
  const int more = server_.hits("/data/v3-searchmore.json");
  ASSERT_TRUE(platform::testing::settleFor(1));
  const int replies = replyCount_;
  manager_->changeInfoButtonWasClick();
  manager_->changeInfoButtonWasClick();
  answered(replies + 2);
  EXPECT_EQ(server_.hits("/data/web-search-index.json"), index + 1);
  EXPECT_EQ(server_.hits("/data/v3-searchmore.json"), more + 1);
  EXPECT_FALSE(manager_->isShowLabelAnimation());
  type("天");
  ASSERT_TRUE(platform::testing::settleFor(1));
  manager_->changeInfoButtonWasClick();
  answered(replies + 4);
  EXPECT_EQ(manager_->searchBar().textField().text(), "天");
}

TEST_F(SearchOverlay, AnswersForAnotherCollectionChangeNothing) {
  make();
  open();
  platform::NotificationCenter::defaultCenter().post(
      AppItemDataSource::kReturnNotification, nullptr,
      Dictionary{{"status", 1}, {"type", 31}, {"collect", Value(AppInfoDataCollection::create())}});
  EXPECT_TRUE(manager_->loadingView().isHidden());
}

TEST_F(SearchOverlay, TheSuggestionRowsDownloadOpensTheStorePageOrOnlyAWebLink) {
  server_.route("/count", Reply{.body = "{}"});
  std::vector<std::string> notices;
  platform::ScopedObservation downloaded = platform::NotificationCenter::defaultCenter().observe(
      "notify_medal_downloadapp", nullptr,
      [&](const platform::Notification& note) { notices.push_back(platform::valueFor(note.userInfo, "downloadApp_id").stringValue()); });
  auto press = [](const char* ju, const char* link) {
    auto cell = kSearchThinkAppCell::create();
    cell->updateVew(Value(Dictionary{{"id", "21"}, {"n", "潮汐时钟"}, {"ju", ju}, {"u", link}}));
    cell->btnDownLoadApp().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    return cell;
  };
  // The store page: reported as a search download, the medals told 0.5 s after it closes.
  auto storeRow = press("0", "https://apps.example/app/id21");
  platform::RunLoop::main().advanceBy(0.1);
  auto page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->itemId(), "21");
  ASSERT_TRUE(settledWith([&] { return server_.hits("/count") == 1; }));
  EXPECT_NE(server_.lastRequest().query.find("pos=1006"), std::string::npos);
  page->pressDone();
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_TRUE(notices.empty());
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(notices, std::vector<std::string>{"21"});
  page->dismiss(false);
  // The store address: a web or store link is opened, anything else is not; neither is reported.
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  press("1", "https://apps.example/app/id21");
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
  press("1", "javascript:alert(1)");
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(server_.hits("/count"), 1);
  // An id that is no whole number: the press is reported, nothing opens, the log says why.
  {
    const platform::LogCapture log;
    auto cell = kSearchThinkAppCell::create();
    cell->updateVew(Value(Dictionary{{"id", "21abc"}, {"n", "潮汐时钟"}, {"ju", "0"}, {"u", "https://apps.example/app/id21"}}));
    cell->btnDownLoadApp().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
    ASSERT_TRUE(settledWith([&] { return server_.hits("/count") == 2; }));
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
    EXPECT_FALSE(platform::StoreProductPage::presented());
    EXPECT_TRUE(log.contains("market: suggestion store page not opened for the id 21abc"));
  }
  EXPECT_EQ(notices.size(), 1u);
}

TEST(SearchBar, PlaceholderCancelAndBackItem) {
  platform::UserDefaults::standard().removeObjectForKey(kSearchBarView::kHotWordPlaceKey);
  auto collection = AppInfoDataCollection::create();
  auto bar = kSearchBarView::create(platform::Rect(0, 0, 320, 50), true, collection);
  EXPECT_EQ(bar->textField().greyPlaceholder(), "搜索");
  collection->aryHotWordDics = Value(Array{Value(Dictionary{{"kw", "天气"}})});
  bar->resetTextField();
  EXPECT_EQ(bar->textField().greyPlaceholder(), "大家都在搜：天气");
  // A word without a usable "kw" leaves the placeholder alone; the stored word outlives the list.
  collection->aryHotWordDics = Value(Array{Value(Dictionary{{"kcl", "FFFFFF"}})});
  bar->resetTextField();
  EXPECT_EQ(bar->textField().greyPlaceholder(), "大家都在搜：天气");
  collection->aryHotWordDics = Value(Array{});
  auto fresh = kSearchBarView::create(platform::Rect(0, 0, 320, 50), false, collection);
  EXPECT_EQ(fresh->textField().greyPlaceholder(), "大家都在搜：天气");
  // Cancel empties the text before the delegate hears of it.
  struct Listener : kSearchBarViewDelegate {
    kSearchBarView* bar = nullptr;
    std::string textAtCancel = "unset";
    void kSearchBarCancelButtonClicked(kSearchBarView& from) override { textAtCancel = from.textField().text(); }
  };
  auto listener = std::make_shared<Listener>();
  bar->setDelegate(listener);
  bar->textField().setText("abc");
  bar->cancelButtonClicked();
  EXPECT_EQ(listener->textAtCancel, "");
  // With the back item: opening fades it out, closing restores it and the 255-point text area.
  bar->setShowCancelButton(false, false);
  bar->setShowCancelButton(true, false);
  EXPECT_EQ(bar->backButton().alpha(), 0);
  EXPECT_EQ(bar->cancelButton().alpha(), 1);
  bar->setShowCancelButton(false, false);
  EXPECT_EQ(bar->backButton().alpha(), 1);
  EXPECT_EQ(bar->textFieldCtrl().frame(), platform::Rect(35, 14, 255, 22));
}

}  // namespace

namespace {

TEST(SearchAppMarketCell, TheMarketRowWithItsRightHandControlsFiftyPointsLeft) {
  const std::shared_ptr<kAppMarketCell> plain = kAppMarketCell::create();
  const std::shared_ptr<kAppMarketCell> moved = kSearchAppMarketCell::create();
  const auto x = [](const platform::View& view) { return view.frame().origin.x; };
  EXPECT_EQ(x(moved->btnDownLoadApp()), x(plain->btnDownLoadApp()) - 50);
  EXPECT_EQ(x(moved->appOringinalPrize()), x(plain->appOringinalPrize()) - 50);
  EXPECT_EQ(x(moved->sleshImageView()), x(plain->sleshImageView()) - 50);
  EXPECT_EQ(moved->frame(), plain->frame());
  EXPECT_EQ(moved->reuseIdentifier(), kAppMarketCell::kReuseIdentifier);
}

}  // namespace
