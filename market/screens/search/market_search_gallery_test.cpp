// A gallery of the market search screens, the edition pop-up and the plain list for people to look
// at, against the fixture servers, on the 3.5- and 4-inch screens: the newer search screen with its
// hot words and recommended row and with results (both Chinese scripts), the search overlay's
// suggestions from the downloaded lists (Simplified Chinese), the older one with its cloud (also
// while its field is edited), its results and an empty answer (English and Japanese), the pop-up
// and the plain list (Simplified Chinese and English). Each picture is also put through the layout
// audit. Pictures go to gallery/market_<screen>_<height>_<language>.png; the checks stay on a few
// facts.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "common/helpers/web_image_views.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/app_list_view_controller.h"
#include "market/screens/search/k_search_think_app_cell.h"
#include "market/screens/search/search_english_view_controller.h"
#include "market/screens/search/search_view_controller.h"
#include "market/screens/search/search_view_manager.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "market/screens/widgets/recommend_jd_version_pop_view.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/random.h"
#include "platform/net/image_cache.h"
#include "platform/testing/settle.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_audit.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace {

constexpr market_gallery::GalleryCase kSearchGalleryCases[] = {
    {"zh-Hans", 480}, {"zh-Hans", 568}, {"zh-Hant", 480}, {"zh-Hant", 568},
    {"en", 480},      {"en", 568},      {"ja", 480},      {"ja", 568},
};

class MarketSearchGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
    // The hot-word cloud draws its slots and alignments at random: one picture a case.
    platform::random::install(platform::random::makeSeededSource(7));
    if (!isChinese()) {
      platform::Locale::setCurrent(language() == "ja" ? "ja_JP" : "en_US");
      CvnApp::currentApp().initialize();
    }
  }

  std::string language() const { return GetParam().language; }
  bool isChinese() const { return language().starts_with("zh"); }
  bool among(std::initializer_list<const char*> languages) const {
    return std::any_of(languages.begin(), languages.end(), [&](const char* one) { return language() == one; });
  }

  void show(const std::shared_ptr<platform::ViewController>& screen) {
    auto root = std::make_shared<platform::ViewController>();
    root->setTitle("Market");
    navigation_ = std::make_shared<platform::NavigationController>(root);
    tabs_ = std::make_shared<platform::TabBarController>();
    tabs_->setViewControllers({navigation_});
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(screen, false);
    market_gallery::settleAndShow();
  }

  // The picture, and the audit of what it shows; `own` limits the audit to an area of its own.
  void picture(const std::string& name, std::optional<platform::Rect> own = std::nullopt) {
    market_gallery::settleAndShow();
    market_gallery::writePicture(name, GetParam());
    std::vector<platform::Rect> rows;
    collectRows(*window_, rows);
    for (const platform::LayoutFinding& finding : platform::auditLayout(*window_)) {
      if (acceptedHere(finding, rows, own) || inSuggestionRowColours(finding, *window_)) continue;
      ADD_FAILURE() << name << " " << language() << ": " << platform::describeLayoutFinding(finding);
    }
  }

  static void collectRows(platform::View& view, std::vector<platform::Rect>& rows) {
    if (view.isHidden()) return;
    if (dynamic_cast<kAppMarketCell*>(&view)) rows.push_back(view.convertRectToView(view.bounds(), nullptr));
    for (const auto& child : view.subviews()) collectRows(*child, rows);
  }

  // The suggestion rows' colours as the design gives them: the line under the name grey (128, 128,
  // 128) on the dark list (3.2:1), the white "下载" on the green download picture (2.4:1).
  static bool inSuggestionRowColours(const platform::LayoutFinding& finding, platform::View& view) {
    if (finding.kind != platform::LayoutFindingKind::LowContrast || view.isHidden()) return false;
    if (dynamic_cast<kSearchThinkAppCell*>(&view) && view.convertRectToView(view.bounds(), nullptr).contains(finding.rect)) {
      return true;
    }
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [&](const auto& child) { return inSuggestionRowColours(finding, *child); });
  }

  // What this gallery leaves to others, each with its reason.
  bool acceptedHere(const platform::LayoutFinding& finding, const std::vector<platform::Rect>& rows,
                    const std::optional<platform::Rect>& own) const {
    // Beneath the pop-up's mask: the page under it is not the pop-up's.
    if (own && !own->contains(finding.rect)) return true;
    // The market's shared app row, audited with the market's lists.
    if (std::any_of(rows.begin(), rows.end(), [&](const platform::Rect& row) { return row.contains(finding.rect); })) return true;
    // The test's stand-in navigation bar; the application's own bar draws the title.
    if (finding.rect.origin.y + finding.rect.size.height <= 64) return true;
    // The hot words' colours come from the market's server.
    return finding.kind == platform::LayoutFindingKind::LowContrast && hotWordTexts_.count(finding.subject) > 0;
  }

  std::set<std::string> hotWordTexts_;

  // Typed as a person types it, then the keyboard's search key.
  static void search(MarketSearchScreen& screen, const std::string& text) {
    ASSERT_TRUE(screen.searchBar()->becomeFirstResponder());
    screen.searchBar()->searchField().setText("");
    screen.searchBar()->searchField().insertText(text);
    ASSERT_TRUE(platform::testing::settleFor(0.5));
    screen.searchBar()->searchField().insertText("\n");
    ASSERT_TRUE(platform::testing::settle());
    EXPECT_FALSE(screen.isSearching());
  }

  // The apps of a fixture answer, with this server's addresses.
  platform::Value fixtureApps(const std::string& file) const {
    const std::string path = platform::fixtures::FixtureServer::defaultAnswersFolder() + "/market/search/" + file;
    std::string text = platform::files::readText(path).value_or("");
    const std::string placeholder = "$(server:marketimage)";
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder)) {
      text.replace(at, placeholder.size(), server_->baseUrl("marketimage"));
    }
    return platform::parseJSON(text)["data"];
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::TabBarController> tabs_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketSearchGallery, NewerSearchScreen) {
  if (!isChinese()) GTEST_SKIP() << "the newer market is Chinese";
  auto screen = SearchViewController::create();
  show(screen);
  EXPECT_FALSE(screen->searchHotWordsView()->labels().empty());
  for (const auto& label : screen->searchHotWordsView()->labels()) hotWordTexts_.insert(label->text());
  EXPECT_TRUE(screen->vIconScroll());
  picture("search_screen");
  search(*screen, "天气");
  picture("search_screen_results");
  EXPECT_FALSE(screen->appData().empty());
}

// The market's search overlay proposing apps as a person types, from the lists the market server
// gives (both downloaded at launch for Simplified Chinese, and kept for hours): a keyword's apps
// ("天气") and the popular apps whose pinyin begins with the text ("xing"). Its app rows show the
// app's icon and its line under the name, in a later run too, whose server listens elsewhere.
TEST_P(MarketSearchGallery, SuggestionOverlay) {
  if (language() != "zh-Hans") GTEST_SKIP() << "the suggestion lists are downloaded for Simplified Chinese";
  AppItemDataSource::sharedSingleton().synAppCompetePlist();
  AppItemDataSource::sharedSingleton().synSearchNewTop3000File();
  ASSERT_TRUE(platform::testing::settle());
  std::unique_ptr<platform::fixtures::FixtureServer> laterRun = market_gallery::prepare(GetParam());
  ASSERT_TRUE(laterRun);
  server_ = std::move(laterRun);
  auto page = std::make_shared<platform::ViewController>();
  auto overlay = SearchViewManager::create(page, false);
  page->navigationItem().setTitleView(overlay->searchBarView());  // as the market root places it
  show(page);
  ASSERT_TRUE(overlay->searchBar().textField().becomeFirstResponder());
  ASSERT_TRUE(platform::testing::settleFor(1));
  for (const char* text : {"xing", "天气"}) {
    overlay->searchBar().textField().setText("");
    overlay->searchBar().textField().insertText(text);
    picture(std::string("search_suggestions_") + (text[0] == 'x' ? "pinyin" : "keyword"));
    ASSERT_FALSE(overlay->searchSuggection().empty()) << text;
    platform::TableView& table = overlay->searchTableView();
    for (int row = 0; row < std::min<int>(2, static_cast<int>(overlay->searchSuggection().size())); ++row) {
      auto cell = std::dynamic_pointer_cast<kSearchThinkAppCell>(overlay->cellForRowAtIndexPath(table, {0, row}));
      ASSERT_TRUE(cell) << text << " " << row;
      EXPECT_FALSE(cell->appDetail().text().empty()) << cell->appName().text();
      const std::string icon = overlay->searchSuggection()[static_cast<std::size_t>(row)]["lic"].stringValue();
      ASSERT_FALSE(icon.empty()) << cell->appName().text() << " names no icon";
      ASSERT_TRUE(cell->appIcon().image()) << cell->appName().text();
      const platform::PixelSides drawn = UIImageView_MyWebCache::pixelsShown(cell->appIcon());
      EXPECT_EQ(cell->appIcon().image(), platform::ImageCache::shared().cachedImage(icon, drawn))
          << "the app's icon, not the empty frame";
    }
  }
}

TEST_P(MarketSearchGallery, OlderSearchScreen) {
  if (!among({"en", "ja"})) GTEST_SKIP() << "the older market is for other languages";
  auto screen = SearchEnglishViewController::create();
  show(screen);
  EXPECT_EQ(screen->searchHotWordsView()->labels().size(), 14u);
  for (const auto& label : screen->searchHotWordsView()->labels()) hotWordTexts_.insert(label->text());
  picture("search_english");
  // Editing: the mask comes over the results, under the cloud, whose words can still be picked.
  ASSERT_TRUE(screen->searchBar()->becomeFirstResponder());
  ASSERT_TRUE(platform::testing::settleFor(0.5));
  picture("search_english_editing");
  EXPECT_EQ(screen->maskButton()->alpha(), 1);
  search(*screen, language() == "ja" ? "天気" : "weather");
  picture("search_english_results");
  EXPECT_FALSE(screen->appData().empty());
  search(*screen, "nothing");
  picture("search_english_empty");
  EXPECT_EQ(screen->loadingViewLabel()->text(), "No matches");
}

// The message panels: the older screen's "No matches" come back as a typed letter empties the
// results, the newer screen's keyword results and its "无搜索结果".
TEST_P(MarketSearchGallery, MessagePanelsAfterResults) {
  if (!among({"zh-Hans", "en"})) GTEST_SKIP() << "pictured in Simplified Chinese and English";
  auto older = SearchEnglishViewController::create();
  show(older);
  search(*older, "nothing");
  search(*older, "weather");
  ASSERT_TRUE(older->searchBar()->becomeFirstResponder());
  older->searchBar()->searchField().insertText("s");
  older->searchBar()->resignFirstResponder();
  picture("search_english_panel_back");
  EXPECT_EQ(older->loadingView()->alpha(), 1);
  EXPECT_EQ(older->loadingViewLabel()->text(), "No matches");
  auto keyword = SearchViewController::initWithKeyWord(isChinese() ? "天气" : "weather");
  show(keyword);
  picture("search_keyword_results");
  EXPECT_FALSE(keyword->appData().empty());
  auto none = SearchViewController::initWithKeyWord("nothing");
  show(none);
  picture("search_keyword_empty");
  EXPECT_EQ(none->loadingViewLabel()->text(), SearchViewController::kNoResultText);
}

TEST_P(MarketSearchGallery, EditionPopupAndPlainList) {
  if (!among({"zh-Hans", "en"})) GTEST_SKIP() << "pictured in Simplified Chinese and English";
  auto list = AppListViewController::initWithAppArray(fixtureApps("search-weather-en.json"), false);
  list->setTitle(platform::localizedString("market_title"));
  show(list);
  picture("plain_list");
  auto popup = RecommendJDVersionPopView::create(window_->bounds());
  popup->updatePopView(1);
  popup->showView();
  picture("popup", popup->imageView().convertRectToView(popup->imageView().bounds(), nullptr));
}

INSTANTIATE_TEST_SUITE_P(Screens, MarketSearchGallery, ::testing::ValuesIn(kSearchGalleryCases), market_gallery::caseName);

}  // namespace
