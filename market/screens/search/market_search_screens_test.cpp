// The two pushed search screens against the fixture servers: stale answers, values in URLs,
// failures, click reports and their counter, share mode, the older screen's hot words and the
// suggestions, whose kept list shows its icons in a later run too.

#include <gtest/gtest.h>

#include <mutex>

#include "market/data/newer/app_item_data_source.h"
#include "market/screens/search/k_search_think_app_cell.h"
#include "market/screens/search/search_english_view_controller.h"
#include "market/screens/search/search_history_manager.h"
#include "market/screens/search/search_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "messages/share/weixin_share_page.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/net/server_hosts.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

namespace {

enum class SearchScreenKind { kOlder, kNewer };

// What the server saw, from its request log.
class SearchServerLog {
 public:
  void add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  int count(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class MarketSearchScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    platform::Screen::setMainBounds({320, 480});
    ASSERT_TRUE(platform::Device::setProfile("iPhone3,1"));
    useLanguage("en");
    std::string error;
    server_ = startFixtureServers({.logSink = [log = log_](const std::string& line) { log->add(line); }}, &error);
    ASSERT_TRUE(server_) << error;
  }

  static void useLanguage(const char* language) {
    platform::Languages::setPreferred({language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(std::string(language) == "en" ? "en_US" : "zh_CN");
    CvnApp::currentApp().initialize();
  }

  // A navigation stack with the root given (the chat app's share page for share mode).
  void show(std::shared_ptr<platform::ViewController> screen, std::shared_ptr<platform::ViewController> root = nullptr) {
    if (!root) root = std::make_shared<platform::ViewController>();
    navigation_ = std::make_shared<platform::NavigationController>(root);
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(screen, false);
    settle();
  }

  // Every answer in, then a second of the clock, settling after each half: a screen fades its
  // results in and lets a tap through again half a second after the last.
  static void settle() { EXPECT_TRUE(platform::testing::settleFor(1)); }

  std::shared_ptr<MarketSearchScreen> make(SearchScreenKind kind) {
    if (kind == SearchScreenKind::kOlder) return SearchEnglishViewController::create();
    useLanguage("zh-Hans");
    return SearchViewController::create();
  }

  static void search(MarketSearchScreen& screen, const std::string& text) {
    screen.searchBar()->setText(text);
    screen.searchBarSearchButtonClicked(*screen.searchBar());
  }

  static void tapResult(MarketSearchScreen& screen, int row) {
    screen.didSelectRowAtIndexPath(*screen.tableView(), platform::IndexPath{0, row});
  }

  std::shared_ptr<SearchServerLog> log_ = std::make_shared<SearchServerLog>();
  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

// "slow" is answered half a second late: first, its answer comes after the second search's; second,
// the first search's answer comes while the late one is still out.
TEST_F(MarketSearchScreens, OnlyTheLatestSearchesAnswerFillsTheListOnBothScreens) {
  const std::tuple<SearchScreenKind, const char*, const char*, std::size_t, const char*> cases[] = {
      {SearchScreenKind::kOlder, "slow", "weather", 4, "Weather Lens"},
      {SearchScreenKind::kOlder, "weather", "slow", 1, "Slow Snail"},
      {SearchScreenKind::kNewer, "slow", "地图", 3, "地图导航"},
      {SearchScreenKind::kNewer, "地图", "slow", 1, "Slow Snail"}};
  for (const auto& [kind, first, second, rows, firstName] : cases) {
    std::shared_ptr<MarketSearchScreen> screen = make(kind);
    show(screen);
    search(*screen, first);
    search(*screen, second);
    settle();
    ASSERT_EQ(screen->appData().size(), rows) << first << " then " << second;
    EXPECT_EQ(screen->appData()[0]["n"].stringValue(), firstName);
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_FALSE(screen->isSearching());
    EXPECT_FALSE(screen->isInWeixinShare());
  }
  EXPECT_EQ(log_->count("keywords=slow"), 4);
}

TEST_F(MarketSearchScreens, SearchTextAndClickReportValuesReachTheServerAsOneValueEach) {
  std::shared_ptr<MarketSearchScreen> screen = make(SearchScreenKind::kOlder);
  show(screen);
  search(*screen, "a&b=c");
  settle();
  EXPECT_EQ(log_->count("/search?keywords=a%26b%3Dc&source=corvane "), 1);
  search(*screen, "weather");
  settle();
  screen->searchBar()->setText("weather&clickCount=9#x");
  tapResult(*screen, 0);
  settle();
  EXPECT_EQ(log_->count("/search/newClick?appid=3101&clickCount=1&keyword=weather%26clickCount%3D9%23x "), 1);
}

// No network stops the indicator and says so; a failed request or a rejected answer changes
// nothing, the indicator turning until the next search; an answer without apps says "No matches".
TEST_F(MarketSearchScreens, NoNetworkSaysSoAFailedRequestChangesNothingAndAnEmptyAnswerSaysNoMatches) {
  struct Case {
    SearchScreenKind kind;
    const char* keyword;
    bool offline;
    const char* message;  // "" for a screen the answer left as the search made it
  };
  const Case cases[] = {
      {SearchScreenKind::kOlder, "broken", false, ""},         {SearchScreenKind::kOlder, "huge", false, ""},
      {SearchScreenKind::kOlder, "weather", true, "Network Failed"}, {SearchScreenKind::kOlder, "nothing", false, "No matches"},
      {SearchScreenKind::kOlder, "list", false, "No matches"},  {SearchScreenKind::kNewer, "broken", false, ""},
      {SearchScreenKind::kNewer, "地图", true, "网络错误"},      {SearchScreenKind::kNewer, "nothing", false, "无搜索结果"},
      {SearchScreenKind::kNewer, "list", false, "无搜索结果"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    std::shared_ptr<MarketSearchScreen> screen = make(c.kind);
    show(screen);
    if (c.offline) platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
    search(*screen, c.keyword);
    settle();
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    const bool unchanged = std::string(c.message).empty();
    EXPECT_EQ(screen->loadingViewLabel()->text(), c.message);
    EXPECT_EQ(screen->batteryLoadingView()->isHidden(), !unchanged) << "the indicator turns on only while unanswered";
    EXPECT_EQ(screen->isSearching(), unchanged);
    EXPECT_TRUE(screen->tableView()->isHidden());
    if (!unchanged) {
      EXPECT_FALSE(screen->loadingView()->isHidden());
    }
  }
}

// An earlier search whose request fails first leaves the later one to its answer.
TEST_F(MarketSearchScreens, AnEarlierSearchsFailureLeavesTheLatestSearchItsAnswer) {
  for (SearchScreenKind kind : {SearchScreenKind::kOlder, SearchScreenKind::kNewer}) {
    std::shared_ptr<MarketSearchScreen> screen = make(kind);
    show(screen);
    search(*screen, "broken");
    search(*screen, "slow");
    settle();
    ASSERT_EQ(screen->appData().size(), 1u);
    EXPECT_EQ(screen->appData()[0]["n"].stringValue(), "Slow Snail");
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->loadingViewLabel()->text(), "");
  }
}

// Results only un-hide their list on both screens: the message panel fades out under them and
// comes back, with its last message, when a text change empties them.
TEST_F(MarketSearchScreens, TheMessagePanelGoesAndComesByItsAlphaOnBothScreens) {
  const std::tuple<SearchScreenKind, const char*, const char*> cases[] = {
      {SearchScreenKind::kOlder, "weather", "No matches"}, {SearchScreenKind::kNewer, "地图", "无搜索结果"}};
  for (const auto& [kind, found, noMatches] : cases) {
    std::shared_ptr<MarketSearchScreen> screen = make(kind);
    show(screen);
    search(*screen, "nothing");
    settle();
    ASSERT_EQ(screen->loadingViewLabel()->text(), noMatches);
    search(*screen, found);
    settle();
    ASSERT_FALSE(screen->tableView()->isHidden()) << found;
    EXPECT_FALSE(screen->loadingView()->isHidden()) << found;
    EXPECT_EQ(screen->loadingView()->alpha(), 0);
    ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
    screen->searchBar()->searchField().insertText("s");
    settle();
    EXPECT_TRUE(screen->appData().empty());
    EXPECT_FALSE(screen->loadingView()->isHidden()) << found;
    EXPECT_EQ(screen->loadingView()->alpha(), 1);
    EXPECT_EQ(screen->loadingViewLabel()->text(), noMatches);
  }
}

// The newer screen's recommendation panel, shown by a search index that comes during a search,
// gives way to the results.
TEST_F(MarketSearchScreens, TheNewerScreensResultsHideTheRecommendationPanel) {
  std::shared_ptr<MarketSearchScreen> screen = make(SearchScreenKind::kNewer);
  auto newer = std::static_pointer_cast<SearchViewController>(screen);
  show(screen);
  search(*screen, "地图");
  newer->appSearchResultIsNotNull();
  ASSERT_FALSE(newer->vIconScrollBk()->isHidden());
  settle();
  ASSERT_FALSE(screen->appData().empty());
  EXPECT_TRUE(newer->vIconScrollBk()->isHidden());
  EXPECT_TRUE(screen->tableView()->isUserInteractionEnabled());
}

// The newer screen's recommendation panel: shown when the search index comes, on either path, and
// when editing ends with no text, with or without a recommended row; the index's spinner turns
// from the view's load, also on the keyword path, until a search starts.
TEST_F(MarketSearchScreens, TheNewerScreensPanelAndSpinnerFollowTheIndexAndTheBar) {
  useLanguage("zh-Hans");
  auto keyword = std::make_shared<SearchViewController>(std::string("天气"));
  keyword->view();
  EXPECT_FALSE(keyword->searchLoadingView()->isHidden()) << "the view's load starts the index's spinner";
  keyword->searchKeyWord("天气");
  EXPECT_TRUE(keyword->searchLoadingView()->isHidden());
  EXPECT_FALSE(keyword->batteryLoadingView()->isHidden());
  settle();
  keyword->appSearchResultIsNotNull();
  EXPECT_FALSE(keyword->vIconScrollBk()->isHidden());
  // Before its index comes the screen has no recommended row; editing that ends shows the panel.
  std::shared_ptr<SearchViewController> own = SearchViewController::create();
  own->view();
  ASSERT_EQ(own->vIconScroll(), nullptr);
  own->searchBarShouldEndEditing(*own->searchBar());
  EXPECT_FALSE(own->vIconScrollBk()->isHidden());
  own->vIconScrollBk()->setHidden(true);
  own->searchHotWordsView()->setHidden(true);
  own->appSearchResultIsNotNull();
  EXPECT_FALSE(own->vIconScrollBk()->isHidden());
  settle();
}

// The request source tells every screen that listens of a failed search, with no stamp: a screen
// with no search of its own out keeps the results it shows.
TEST_F(MarketSearchScreens, AnotherScreensFailedSearchLeavesTheResultsShown) {
  std::shared_ptr<MarketSearchScreen> shown = make(SearchScreenKind::kOlder);
  show(shown);
  search(*shown, "weather");
  settle();
  ASSERT_FALSE(shown->tableView()->isHidden());
  std::shared_ptr<MarketSearchScreen> other = make(SearchScreenKind::kOlder);
  other->view();
  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  search(*other, "maps");
  settle();
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
  ASSERT_EQ(other->loadingViewLabel()->text(), "Network Failed");
  EXPECT_FALSE(shown->tableView()->isHidden());
  EXPECT_EQ(shown->loadingViewLabel()->text(), "");
  EXPECT_EQ(shown->appData().size(), 4u);
}

TEST_F(MarketSearchScreens, AKeywordScreenHidesItsBarAndCountsEveryTapWhileTapsWithinHalfASecondDoNothing) {
  useLanguage("zh-Hans");
  std::shared_ptr<SearchViewController> screen = SearchViewController::initWithKeyWord("天气");
  show(screen);
  EXPECT_TRUE(screen->isFromRoot());
  EXPECT_TRUE(screen->searchBar()->isHidden());
  EXPECT_EQ(screen->tableView()->frame().origin.y, 0);
  ASSERT_EQ(screen->appData().size(), 6u) << "the market's six weather apps";
  for (int tap = 1; tap <= 3; ++tap) {
    tapResult(*screen, tap - 1);
    tapResult(*screen, 0);  // within half a second: nothing
    settle();
  }
  EXPECT_EQ(log_->count("/search/newClick?"), 3);
  for (const char* count : {"clickCount=1&keyword= ", "clickCount=2&keyword= ", "clickCount=3&keyword= "}) {
    EXPECT_EQ(log_->count(count), 1) << count;
  }
  // On the screen with its own bar, beginning an edit starts the count again.
  std::shared_ptr<MarketSearchScreen> own = make(SearchScreenKind::kNewer);
  show(own);
  search(*own, "地图");
  settle();
  tapResult(*own, 0);
  settle();
  ASSERT_TRUE(own->searchBar()->becomeFirstResponder());
  own->searchBar()->resignFirstResponder();
  tapResult(*own, 1);
  settle();
  EXPECT_EQ(log_->count("clickCount=1&keyword=%E5%9C%B0%E5%9B%BE "), 2);
}

TEST_F(MarketSearchScreens, UnderASharePageEveryRowSharesAndTheDetailOpensInShareMode) {
  useLanguage("zh-Hans");
  std::shared_ptr<SearchViewController> screen = SearchViewController::initWithKeyWord("天气");
  show(screen, WeixinSharePage::create());
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
  for (int row = 0; row < 3; ++row) {
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(screen->cellForRowAtIndexPath(*screen->tableView(), {0, row}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSharing()) << row;
  }
  EXPECT_TRUE(screen->isInWeixinShare());
}

TEST_F(MarketSearchScreens, TheOlderScreenAsksForHotWordsOnceAtItsFirstAppearanceAndShowsFourteen) {
  std::shared_ptr<SearchEnglishViewController> screen = SearchEnglishViewController::create();
  EXPECT_EQ(log_->count("/data/hotsearch.json"), 0);
  show(screen);
  EXPECT_EQ(log_->count("/data/hotsearch.json"), 1);
  EXPECT_EQ(screen->searchHotWordsView()->labels().size(), 14u);
  navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
  navigation_->popViewControllerAnimated(false);
  settle();
  EXPECT_EQ(log_->count("/data/hotsearch.json"), 1);
  show(SearchEnglishViewController::create());
  EXPECT_EQ(log_->count("/data/hotsearch.json"), 2);
  // An answer with a word that has no text fails the source's check: the cloud stays empty.
  for (const char* host : {"market", "market-intl"}) {
    platform::ServerHosts::shared().set(host, server_->baseUrl("market") + "/hostile/nokw");
  }
  auto rejected = SearchEnglishViewController::create();
  show(rejected);
  EXPECT_EQ(log_->count("/hostile/nokw/data/hotsearch.json"), 1);
  EXPECT_TRUE(rejected->searchHotWordsView()->labels().empty());
}

// The older screen opens on its hot words with the keyboard down. A tap on the field brings the
// mask (and the suggestion list, empty while the words show) as editing begins; the words stay
// above the mask, so a tap on one closes the keyboard and searches it.
TEST_F(MarketSearchScreens, TheOlderScreensMaskComesAsItsTappedFieldBeginsEditingUnderTheHotWords) {
  std::shared_ptr<SearchEnglishViewController> screen = SearchEnglishViewController::create();
  show(screen);
  EXPECT_EQ(platform::Keyboard::shared().activeInput(), nullptr);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(screen->maskButton()->alpha(), 0);
  EXPECT_FALSE(screen->maskButton()->isUserInteractionEnabled());
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();
  ASSERT_TRUE(touches.tap(screen->searchBar()->searchField()));
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  ASSERT_NE(platform::Keyboard::shared().activeInput(), nullptr);
  EXPECT_EQ(screen->maskButton()->alpha(), 1);
  EXPECT_TRUE(screen->maskButton()->isUserInteractionEnabled());
  EXPECT_EQ(screen->searchTableView()->alpha(), 1);
  EXPECT_TRUE(screen->searchTableView()->isHidden()) << "no suggestions while the words show";

  ASSERT_FALSE(screen->searchHotWordsView()->labels().empty());
  const std::shared_ptr<platform::Label> word = screen->searchHotWordsView()->labels().front();
  const std::shared_ptr<platform::View> hit = touches.tap(*word);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->isDescendantOf(*screen->searchHotWordsView())) << "the word, not the mask";
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(screen->searchBar()->text(), word->text());
  EXPECT_EQ(log_->count("/search?keywords="), 1);
  EXPECT_TRUE(screen->searchHotWordsView()->isHidden());
}

// By the system: the older bar takes the bar colour from system 7 on and before system 5, the
// skin's bar picture on 5 and 6; the newer bar takes the picture from system 5 on. Both screens
// follow the keyboard's frame changes from system 5 on, its showing on every system.
TEST_F(MarketSearchScreens, TheBarsLookAndTheKeyboardNoticesFollowTheSystem) {
  const platform::DeviceProfile phone = platform::Device::current().profile();
  const platform::Color slate = platform::Color::fromRGB255(48, 50, 58);
  struct Case {
    const char* system;
    bool olderPicture;
    bool newerPicture;
    bool followsFrameChanges;
  };
  for (const Case& c : {Case{"4.3.5", false, false, false}, Case{"5.1.1", true, true, true},
                        Case{"6.1.3", true, true, true}, Case{"7.0.4", false, true, true}}) {
    platform::DeviceProfile profile = phone;
    profile.systemVersion = c.system;
    platform::Device::setProfile(profile);
    for (SearchScreenKind kind : {SearchScreenKind::kOlder, SearchScreenKind::kNewer}) {
      std::shared_ptr<MarketSearchScreen> screen = make(kind);
      show(screen);
      const bool older = kind == SearchScreenKind::kOlder;
      const std::string which = std::string(c.system) + (older ? " older" : " newer");
      platform::SearchBar& bar = *screen->searchBar();
      EXPECT_EQ(bar.backgroundImage() != nullptr, older ? c.olderPicture : c.newerPicture) << which;
      if (older) {
        EXPECT_EQ(bar.tintColor(), c.olderPicture ? platform::Color::clearColor() : slate) << which;
      }
      const double before = screen->maxSearchTableViewHeight();
      platform::NotificationCenter::defaultCenter().post(
          platform::kKeyboardWillChangeFrameNotification, nullptr,
          {{platform::kKeyboardFrameEndUserInfoKey, platform::RectValue::make(platform::Rect(0, 200, 320, 280))}});
      EXPECT_DOUBLE_EQ(screen->maxSearchTableViewHeight(), c.followsFrameChanges ? 372 - 280 : before) << which;
      platform::NotificationCenter::defaultCenter().post(
          platform::kKeyboardWillShowNotification, nullptr,
          {{platform::kKeyboardFrameEndUserInfoKey, platform::RectValue::make(platform::Rect(0, 220, 320, 260))}});
      EXPECT_DOUBLE_EQ(screen->maxSearchTableViewHeight(), 372 - 260) << which;
    }
  }
  platform::Device::setProfile(phone);
}

TEST_F(MarketSearchScreens, SuggestionsAreTheHistoryForNoTextAndListWordsOtherwiseAtMostTenAboveTheKeyboard) {
  for (const char* keyword : {"maps", "tide", "stars"}) kAppMarketSearchHistroryManager::defaultManager().addKeyword(keyword);
  std::shared_ptr<SearchEnglishViewController> screen = SearchEnglishViewController::create();
  show(screen);
  ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_DOUBLE_EQ(screen->maxSearchTableViewHeight(), 372 - platform::Keyboard::kHeight);
  screen->searchBar()->searchField().insertText("e");
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_TRUE(screen->searchHotWordsView()->isHidden());
  EXPECT_GT(screen->searchSuggection().size(), 10u);
  EXPECT_EQ(screen->searchTableView()->numberOfRowsInSection(0), 10);
  EXPECT_LE(screen->searchTableView()->frame().size.height, 372 - platform::Keyboard::kHeight);
  EXPECT_FALSE(screen->searchTableView()->isHidden());
  screen->searchBar()->searchField().deleteBackward();
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  EXPECT_EQ(screen->searchSuggection(), (std::vector<std::string>{"stars", "tide", "maps"}));
  EXPECT_EQ(screen->searchTableView()->frame().size.height, 3 * 44);
  screen->commitEditingStyle(*screen->searchTableView(), platform::TableViewCellEditingStyle::Delete, {0, 1});
  EXPECT_EQ(kAppMarketSearchHistroryManager::defaultManager().searchHistoryArray(), (std::vector<std::string>{"stars", "maps"}));
  EXPECT_EQ(screen->searchSuggection().size(), 2u);
  // Choosing a row searches it.
  screen->didSelectRowAtIndexPath(*screen->searchTableView(), {0, 0});
  EXPECT_EQ(screen->searchBar()->text(), "stars");
  settle();
  EXPECT_EQ(log_->count("keywords=stars&"), 1);
}

// The suggestion list is kept for hours with the picture addresses of the server that gave it; the
// next run of the same home has its own server on another port, which answers them.
TEST_F(MarketSearchScreens, ASecondRunOfTheSameHomeShowsTheKeptSuggestionsIcon) {
  useLanguage("zh-Hans");
  AppItemDataSource::sharedSingleton().synSearchNewTop3000File();
  ASSERT_TRUE(platform::testing::settle());
  const platform::Value kept = AppItemDataSource::configTop3000Array()[std::size_t{0}];
  ASSERT_EQ(kept["lic"].stringValue().rfind(server_->baseUrl("marketimage"), 0), 0u) << kept["lic"].stringValue();
  std::string error;
  std::unique_ptr<platform::fixtures::FixtureServer> nextRun =
      startFixtureServers({.logSink = [log = log_](const std::string& line) { log->add(line); }}, &error);
  ASSERT_TRUE(nextRun) << error;
  ASSERT_NE(nextRun->port(), server_->port());
  server_.reset();
  std::shared_ptr<kSearchThinkAppCell> row = kSearchThinkAppCell::create();
  row->updateVew(kept);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(row->appIcon().image());
  EXPECT_EQ(log_->count("marketimage GET /icons/app-1@2x.png 200"), 1);
  // Reused for an entry of the built-in lists, which names no icon: the icon place is left empty.
  platform::Value plain = kept;
  plain.set("lic", platform::Value());
  row->updateVew(plain);
  EXPECT_FALSE(row->appIcon().image());
}

}  // namespace
