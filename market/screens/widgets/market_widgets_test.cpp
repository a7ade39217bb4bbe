// The shared market widgets: segment bar, album banner and its loading covers, price view, search
// history and hot words.

#include <gtest/gtest.h>

#include <algorithm>

#include "market/screens/detail/price_view.h"
#include "market/screens/older/album_view.h"
#include "market/screens/search/search_history_manager.h"
#include "market/screens/search/search_widgets.h"
#include "market/screens/widgets/daily_app_image_view.h"
#include "market/screens/widgets/market_loading_image_view.h"
#include "market/screens/widgets/market_segment_control.h"
#include "net/net_test_support.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/page_control.h"
#include "platform/ui/touch.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"

namespace {

using platform::Rect;
using platform::Value;
using platform::testing::Reply;

// Writes down each call with the selection the bar reports at that moment, so the log shows both
// which call came and that the bar had already moved to the touched segment when it made the call.
struct SegmentListener : MarketSegmentControlDelegate {
  std::vector<std::string> calls;
  void MarketSegmentControlClicked(MarketSegmentControl& bar) override {
    calls.push_back("clicked " + std::to_string(bar.currentSelection()));
  }
  void MarketSegmentControlDoubleClicked(MarketSegmentControl& bar) override {
    calls.push_back("again " + std::to_string(bar.currentSelection()));
  }
};

TEST(MarketSegmentBar, ATouchSelectsAReTouchOnlyReportsAndTheBarHoldsItsPageWeakly) {
  auto bar = MarketSegmentControl::create(Rect(0, 0, 320, 36));
  // This local pointer is the one owner the test keeps, so the expiry check further down can show
  // whether the bar holds a reference of its own.
  auto listener = std::make_shared<SegmentListener>();
  bar->setDelegate(listener);
  EXPECT_EQ(bar->button(0)->titleForState(0), platform::localizedString("limitfree"));
  bar->button(2)->sendActionsForControlEvents(platform::ControlEvent::kTouchDown);
  // The background of the selected button is taken here to be compared after the calls that
  // follow. A re-touch or a refused index that redrew the button as unselected would show up as a
  // different image.
  const auto background = bar->button(2)->backgroundImageForState(0);
  bar->button(2)->sendActionsForControlEvents(platform::ControlEvent::kTouchDown);
  // Neither 3 nor -1 names a segment the bar will select. Both leave the log at its two entries
  // and button 2 with its selected background, so an index out of range is ignored, not clamped.
  bar->setSelectionIndex(3);
  bar->setSelectionIndex(-1);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"clicked 2", "again 2"}));
  EXPECT_EQ(bar->button(2)->backgroundImageForState(0), background);
  EXPECT_EQ(bar->button(0)->backgroundImageForState(0), platform::Image::named("segment_unSelect.png"));
  std::weak_ptr<SegmentListener> gone = listener;
  listener.reset();
  EXPECT_TRUE(gone.expired());
  bar->setSelectionIndex(1);  // no listener left: nothing to tell
  // The selection moves even without a listener: telling the delegate follows from a change and is
  // no condition for it.
  EXPECT_EQ(bar->currentSelection(), 1);
}

// One object plays both data source and delegate. The length of `urls` alone decides how many
// covers the banner is told of, so a test resizes that list and calls reloadAlbumView to make the
// banner look again.
struct Covers : AlbumViewDataSource, AlbumViewDelegate {
  std::vector<std::string> urls;
  std::vector<int> taps;
  int albumViewCounts(AlbumView&) override { return static_cast<int>(urls.size()); }
  std::string albumViewUrlAtIndex(AlbumView&, int index) override { return urls[static_cast<std::size_t>(index)]; }
  std::string albumViewTitleAtIndex(AlbumView&, int index) override { return "Album " + std::to_string(index); }
  void AlbumViewDidSelectedAtIndex(int index) override { taps.push_back(index); }
};

// Counts the covers alone. The scroll view also holds title labels and buttons as direct subviews,
// so its plain subview count would say nothing about how many covers are loaded.
int coverCount(const AlbumView& banner) {
  int covers = 0;
  for (const auto& view : banner.scrollView().subviews()) covers += dynamic_cast<MarketLoadingImageView*>(view.get()) ? 1 : 0;
  return covers;
}

TEST(MarketAlbumBanner, AnOddLastCoverIsLeftOutAndHalfAPageTurnsThePage) {
  auto banner = AlbumView::create(Rect(0, 0, 320, 116));
  auto covers = std::make_shared<Covers>();
  banner->setDataSource(covers);
  banner->setDelegate(covers);
  covers->urls.assign(5, "");
  banner->reloadAlbumView();
  // Two covers make a page, and only full pages count: five covers give 5 / 2 = 2 pages, and 2 *
  // 320 = 640 points of content. The fifth cover would need a third page and gets none.
  EXPECT_EQ(banner->pageControl().numberOfPages(), 2);
  EXPECT_EQ(banner->scrollView().contentSize().width, 640);
  EXPECT_EQ(coverCount(*banner), 4);
  // Both pages were built at the start, so turning to the second must add nothing. A count above 4
  // would mean that paging builds covers a second time.
  banner->scrollView().setContentOffset({320, 0});
  EXPECT_EQ(coverCount(*banner), 4);
  EXPECT_FALSE(banner->scrollView().viewWithTag(4)) << "the fifth cover has no page";
  // Three covers: one page, and the titles of the five are gone with their covers.
  covers->urls.assign(3, "");
  banner->reloadAlbumView();
  EXPECT_EQ(banner->pageControl().numberOfPages(), 1);
  EXPECT_EQ(coverCount(*banner), 2);
  // One title for each of the two covers left. Labels kept from the earlier reload would raise
  // this count although the cover count is right.
  EXPECT_EQ(std::ranges::count_if(banner->scrollView().subviews(),
                                  [](const auto& view) { return dynamic_cast<platform::Label*>(view.get()) != nullptr; }),
            2);
  // A list of thousands keeps three pages of covers, and paging reaches its last.
  covers->urls.assign(8000, "");
  banner->reloadAlbumView();
  // 8000 covers make 4000 pages, yet only the pages next to the current one are built. The first
  // page has no page before it, so two pages of two covers exist.
  EXPECT_EQ(coverCount(*banner), 4);
  // Page 3999 is the last, counted from zero. It has no page after it, so again two pages, 3998
  // and 3999, hold four covers.
  banner->scrollView().setContentOffset({320.0 * 3999, 0});
  EXPECT_EQ(coverCount(*banner), 4);
  const std::vector<std::shared_ptr<platform::View>> shown = banner->scrollView().subviews();
  // Tags follow the index in the list, so the second cover of the last page has 3999 * 2 + 1 =
  // 7999. Finding its button shows that the right covers were built, which the count alone can't.
  EXPECT_TRUE(std::ranges::any_of(shown, [](const auto& view) {
    return view->tag() == 7999 && dynamic_cast<platform::Button*>(view.get()) != nullptr;
  }));
  covers->urls.clear();
  banner->reloadAlbumView();
  EXPECT_EQ(banner->pageControl().numberOfPages(), 0);
  EXPECT_EQ(banner->scrollView().contentSize().width, 0);
  EXPECT_TRUE(banner->scrollView().subviews().empty());
  // The offset is rounded to the nearest page, with a half going up: 159 / 320 is just under 0.5
  // and stays on page 0, 160 / 320 is 0.5 and gives 1, 480 / 320 is 1.5 and gives 2.
  for (const auto& [offset, page] : std::vector<std::pair<double, int>>{{0, 0}, {159, 0}, {160, 1}, {480, 2}}) {
    EXPECT_EQ(AlbumView::pageAt(offset, 320), page) << offset;
  }
  banner->albumSelected(4);
  EXPECT_EQ(covers->taps, std::vector<int>{4});
}

TEST(MarketLoadingCover, RotationTrafficSavingAndReload) {
  const auto landscape = platform::Image::placeholder({40, 20});
  const auto portrait = platform::Image::placeholder({20, 40});
  // A picture that already has the shape of its frame comes back as the same image. Only one of
  // the other shape is turned, so 20 x 40 becomes 40 x 20 for a frame of 147 x 83.
  EXPECT_EQ(MarketLoadingImageView::orientedFor(landscape, {147, 83}), landscape);
  EXPECT_EQ(MarketLoadingImageView::orientedFor(portrait, {147, 83})->size(), (platform::Size{40, 20}));
  platform::testing::HttpTestServer server;
  // A picture made here has a known size, so a width of 8 further down shows that the served bytes
  // were decoded. At 8 x 4 it is wide like the frame and isn't turned.
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(8, 4))->pngData().value();
  server.route("/cover.png", Reply{.body = std::string(png.begin(), png.end())});
  server.route("/broken.png", Reply{.body = "not a picture"});
  // Traffic saving with nothing cached: the failed state, and the server never asked.
  auto saving = MarketLoadingImageView::create(server.url("/cover.png"), Rect(0, 0, 147, 83), true);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(saving->isFailedShown());
  EXPECT_EQ(server.hits("/cover.png"), 0);
  // A cover that is not a picture fails; a tap on the reload area asks again.
  auto broken = MarketLoadingImageView::create(server.url("/broken.png"), Rect(0, 0, 147, 83), false);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(broken->isFailedShown());
  EXPECT_EQ(broken->image(), platform::Image::named("albumCoverFailed.png"));
  // The lookup by tag gives a plain view, so it's cast to the button it is before the touch is
  // sent to it.
  std::static_pointer_cast<platform::Button>(broken->viewWithTag(MarketLoadingImageView::kReloadButtonTag))
      ->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  // The failed state goes away with the tap itself, before any answer has come. After the server
  // answers with the same bytes again, the hit count of 2 stands for the first load and this
  // reload.
  EXPECT_FALSE(broken->isFailedShown());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/broken.png"), 2);
  auto good = MarketLoadingImageView::create(server.url("/cover.png"), Rect(0, 0, 147, 83), false);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(good->image());
  EXPECT_EQ(good->image()->size().width, 8);
  EXPECT_FALSE(good->isFailedShown());
  // Now cached: traffic saving shows it without the network.
  auto cached = MarketLoadingImageView::create(server.url("/cover.png"), Rect(0, 0, 147, 83), true);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(cached->isFailedShown());
  ASSERT_TRUE(cached->image());
  EXPECT_EQ(cached->image()->size().width, 8);
  // Three views asked for this address and the server saw one request: the first view did not ask,
  // the second fetched the picture, and the third took it from the cache.
  EXPECT_EQ(server.hits("/cover.png"), 1);
}

TEST(MarketPriceView, LooksAndOneStrikeLine) {
  auto price = PriceView::create(Rect(200, 44, 120, 57));
  // With no old price and no limited offer the price is shown as given, and the label for the old
  // price stays hidden.
  price->refreshViewWithPrice("0.99", "", false);
  EXPECT_EQ(price->downloadLabel().text(), "0.99");
  EXPECT_TRUE(price->showPriceLabel().isHidden());
  EXPECT_EQ(price->downloadBtn().backgroundImageForState(0)->size().height,
            platform::Image::named("appdetail_notFree.png")->size().height);
  price->refreshViewWithPrice("0", "", false);
  EXPECT_EQ(price->downloadLabel().text(), platform::localizedString("appfree"));
  // The same refresh runs twice on purpose: each one has to replace the strike line of the one
  // before. Lines that piled up would make the count below 2.
  price->refreshViewWithPrice("0.99", "¥12.00", true);
  price->refreshViewWithPrice("0.99", "¥12.00", true);
  EXPECT_EQ(price->downloadLabel().text(), platform::localizedString("applimitfree"));
  ASSERT_EQ(price->strikeLines().size(), 1u);
  EXPECT_EQ(price->strikeLines()[0]->frame(), Rect(24, 10, 47, 1));
  // The line's frame goes with the length of the old price. Five, six and seven characters give
  // widths of 41, 47 and 53, each centred at 47.5, as in 27 + 41 / 2 and 21 + 53 / 2. The prices
  // of four and eight characters get an empty frame, so no line is seen.
  for (const auto& [old, frame] : std::vector<std::pair<std::string, Rect>>{
           {"¥128.00", Rect(21, 10, 53, 1)}, {"¥1288.00", Rect()}, {"¥6.0", Rect()}, {"¥6.00", Rect(27, 10, 41, 1)}}) {
    price->refreshViewWithPrice("0", old, true);
    EXPECT_EQ(price->strikeLines().back()->frame(), frame) << old;
  }
}

// A recommended app opens by its scheme when it is installed, else its store page; a tap on the
// tile opens it as a tap on its title does.
TEST(MarketRecommendedApp, TheTileAndItsTitleOpenTheAppOrItsStorePage) {
  // "sail" is left out of the installed schemes, so the second case has to fall back to the store
  // page, whose address carries the tile's id 7.
  platform::UrlOpener::shared().setInstalledSchemes({"tide", "itms-apps"});
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  const struct {
    const char* scheme;
    const char* opened;
  } cases[] = {{"tide://", "tide://"}, {"sail://", "itms-apps://itunes.apple.com/cn/app/id7?mt=8"}};
  for (const auto& c : cases) {
    auto tile = AppRecommendItemView::create({"Tide", platform::Image::named("appmodule_pro.png"), c.scheme, "7"},
                                             Rect(10, 10, 70, 80));
    window->addSubview(tile);
    std::shared_ptr<platform::Button> title;
    // The tile gives no direct access to its title, so the button is picked out of the subviews by
    // its type.
    for (const auto& view : tile->subviews()) {
      if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) title = button;
    }
    ASSERT_TRUE(title);
    platform::UrlOpener& opener = platform::UrlOpener::shared();
    // The opener is shared and keeps the addresses from earlier cases, so each check counts from
    // the number found here. Without that, `back()` could show an address opened before.
    const std::size_t before = opener.openedURLs().size();
    // The point is in window coordinates: (45, 25) lies 35 across and 15 down inside the tile at
    // (10, 10). The touch must be taken by the tile itself and not by its title, or both halves of
    // this case would test the same path.
    ASSERT_EQ(platform::TouchDispatcher::shared().touch({45, 25}, platform::TouchPhase::Began), tile) << c.scheme;
    platform::TouchDispatcher::shared().touch({45, 25}, platform::TouchPhase::Ended);
    ASSERT_EQ(opener.openedURLs().size(), before + 1) << c.scheme;
    EXPECT_EQ(opener.openedURLs().back(), c.opened) << "the tile";
    ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*title));
    ASSERT_EQ(opener.openedURLs().size(), before + 2) << c.scheme;
    EXPECT_EQ(opener.openedURLs().back(), c.opened) << "the title";
    // Both cases place their tile in the same frame, so the first one is taken off before the next
    // is put there.
    tile->removeFromSuperview();
  }
}

// The tests of this fixture work on one file path. The first goes through the shared manager,
// while the other two make managers of their own to control when the file is read and when the
// manager ends.
class MarketSearchHistory : public ::testing::Test {
 protected:
  kAppMarketSearchHistroryManager& history = kAppMarketSearchHistroryManager::defaultManager();
  std::string path = kAppMarketSearchHistroryManager::filePath();
};

TEST_F(MarketSearchHistory, NewestFirstWithoutRepeatsAtMostAHundred) {
  // An empty keyword is dropped before anything is stored, so not even an empty list is written.
  history.addKeyword("");
  EXPECT_FALSE(platform::files::exists(path));
  // Newest words stand first and the list is cut at 100, so adding the last of the 101 words
  // pushes the oldest off the end.
  for (int i = 0; i < 101; ++i) history.addKeyword("word " + std::to_string(i));
  EXPECT_EQ(history.searchHistoryArray().size(), 100u);
  EXPECT_EQ(history.searchHistoryArray().back(), "word 1");  // "word 0" dropped
  // A word that is already in the list moves to the front. It is not added again, so the list
  // stays at 100 and loses no other word.
  history.addKeyword("word 50");
  EXPECT_EQ(history.searchHistoryArray().front(), "word 50");
  EXPECT_EQ(history.searchHistoryArray().size(), 100u);
  // With 100 entries the last index is 99. Both 100 and -1 fall outside and change nothing.
  history.deleteHistoryItemAtIndex(100);
  history.deleteHistoryItemAtIndex(-1);
  EXPECT_EQ(history.searchHistoryArray().size(), 100u);
  // This takes out "word 50", which was moved to the front above, and leaves "word 100" first.
  // Reading the file directly shows that the deletion was written at once and not just made in
  // memory.
  history.deleteHistoryItemAtIndex(0);
  const Value stored = platform::readPropertyList(path);
  ASSERT_EQ(stored.count(), 99u);
  EXPECT_EQ(stored[0], Value("word 100"));
  EXPECT_EQ(history.historyForKeyword("word 10").size(), 2u);  // "word 100" and "word 10"
}

TEST_F(MarketSearchHistory, AnUnreadableFileIsMovedAsideNotWrittenOver) {
  // The bad file is put in place before the manager is made, so the manager meets it on its first
  // read.
  ASSERT_TRUE(platform::files::writeFile(path, "not a property list"));
  kAppMarketSearchHistroryManager fresh;
  EXPECT_TRUE(fresh.searchHistoryArray().empty());
  EXPECT_TRUE(platform::files::exists(path + ".damaged"));
  fresh.addKeyword("tide");
  EXPECT_EQ(platform::readPropertyList(path)[0], Value("tide"));
}

// A change the file could not take stays in the list, and the history writes it as it goes.
TEST_F(MarketSearchHistory, AChangeThatCouldNotBeWrittenIsWrittenWhenTheHistoryGoes) {
  {
    // The inner scope ends this manager before the file is checked, as its destruction is what
    // triggers the late write.
    kAppMarketSearchHistroryManager held;
    ASSERT_TRUE(platform::files::createDirectories(path));  // a folder where the file goes
    held.addKeyword("tide");
    EXPECT_EQ(held.searchHistoryArray(), std::vector<std::string>{"tide"});
    // The folder has to go while the manager is still alive. Left in place, it would block the
    // write at the end just as it blocked the first one.
    ASSERT_TRUE(platform::files::remove(path));
  }
  EXPECT_EQ(platform::readPropertyList(path), Value(platform::Array{Value("tide")}));
}

// Both kinds of call go into one list, so their order can be checked as well as their number.
struct HotWordListener : SearchHotWordViewDelegate {
  std::vector<std::string> calls;
  void showActivityWhenSearch() override { calls.push_back("activity"); }
  void userSelectedHotword(const std::string& word) override { calls.push_back("search " + word); }
};

// Builds rows that differ where the panel has to cope: even rows give the colour without "#", odd
// rows with it, and each id holds a space that has to be encoded when it is sent.
platform::Value hotWords(int count) {
  platform::Array words;
  for (int i = 0; i < count; ++i) {
    words.push_back(Value(platform::Dictionary{
        {"kw", "w" + std::to_string(i)}, {"kcl", i % 2 ? "#1E90FF" : "1E90FF"}, {"id", "id " + std::to_string(i)}}));
  }
  return Value(words);
}

TEST(MarketHotWords, NineOfTwelveColoursAndOneSearchPerRebuild) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  auto panel = std::make_shared<SearchHotWordView>(Rect(0, 0, 320, 160));
  auto listener = std::make_shared<HotWordListener>();
  panel->setDelegate(listener);
  // Eight words are too few for the panel, which shows nine or none. Of twelve it takes the first
  // nine, so its last label is "w8".
  panel->setHotWordsArray(hotWords(8), false);
  EXPECT_TRUE(panel->labels().empty());
  panel->setHotWordsArray(hotWords(12), false);
  ASSERT_EQ(panel->labels().size(), 9u);
  EXPECT_EQ(panel->labels()[8]->text(), "w8");
  // Label 0 got its colour without "#" and label 1 with it, and both read the same. The digits are
  // pairs of hex: 1E is 30, 90 is 144 and FF is 255. Text that is no colour gives black.
  EXPECT_EQ(panel->labels()[0]->textColor(), panel->labels()[1]->textColor());
  EXPECT_EQ(SearchHotWordView::colorFromHex("#1E90FF"), platform::Color::fromRGB255(30, 144, 255));
  EXPECT_EQ(SearchHotWordView::colorFromHex("zz"), platform::Color::fromRGB255(0, 0, 0));
  // Two taps come without a rebuild between them. Only the first counts, so "w4" is searched and
  // "w5" appears neither in the listener's log nor in the server's hits.
  panel->hotWordButtonClick(SearchHotWordView::kButtonTagBase + 4);
  panel->hotWordButtonClick(SearchHotWordView::kButtonTagBase + 5);
  // The tapped word keeps its size for the first quarter of the zoom, then grows a scale a quarter;
  // the search is named when the zoom has played.
  const platform::Layer& zoomed = panel->labels()[4]->layer();
  // The presentation layer holds the values of the running animation, while the layer itself would
  // give the word's resting size all along.
  const auto scaleNow = [&] { return zoomed.presentation().transform.a; };
  // Scale 2 at 0.125 seconds puts a quarter of the zoom at 0.0625. At 0.05 the word is still in
  // the first quarter with scale 1, and 0.125 is the end of the second. The whole zoom takes 0.25,
  // so the later wait of 0.2 goes past its end.
  platform::RunLoop::main().advanceBy(0.05);
  EXPECT_NEAR(scaleNow(), 1, 1e-6);
  platform::RunLoop::main().advanceBy(0.075);
  EXPECT_NEAR(scaleNow(), 2, 1e-6);
  EXPECT_EQ(listener->calls, std::vector<std::string>{"activity"});
  ASSERT_TRUE(platform::testing::settleFor(0.2));
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"activity", "search w4"}));
  EXPECT_NEAR(scaleNow(), 1, 1e-6) << "played once, the zoom leaves the word's own size";
  ASSERT_EQ(server.hits("/HotSearchClick"), 1);
  // The id is encoded twice: "id 4" first becomes "id%204", then its percent sign becomes "%25",
  // which gives "id%25204".
  EXPECT_EQ(server.lastRequest().query, "id=id%25204");
  panel->setHidden(true);
  panel->setHidden(false);  // shown again: rebuilt, accepting a touch
  EXPECT_TRUE(panel->isEnable());
}

// A text placed over the panel's word cells moves aside: right of a cell's start to 300 less its
// width; left of it to 0 when the cell starts past the text's width, else beside the cell.
TEST(MarketHotWords, APlaceOverTheWordCellsMovesAsideOfThem) {
  auto panel = std::make_shared<SearchHotWordView>(Rect(0, 0, 320, 160));
  const std::string narrow = "ab";
  const std::string wide = "MMMMMM";
  const double w = platform::measureText(narrow, platform::Font::systemFont(18)).width;
  const double W = platform::measureText(wide, platform::Font::systemFont(18)).width;
  // The cases below hold only for text widths in these ranges. If a font measures differently, the
  // test stops here and does not report wrong positions.
  ASSERT_LT(w, 72.5);
  ASSERT_GT(W, 72.5);
  ASSERT_LT(W, 107.5);
  EXPECT_EQ(panel->reCalcRectFrame(Rect(120, 50, 1, 1), narrow, 18).origin.x, 120) << "no cells before a rebuild";
  // Nine words are the fewest that give the panel cells, so this call is what makes the places
  // below collide with something.
  panel->setHotWordsArray(hotWords(9), false);
  struct Case {
    Rect place;
    std::string text;
    double x;
  };
  const Case cases[] = {
      {Rect(0, 0, 1, 1), narrow, 0},         // above the cells
      {Rect(120, 50, 1, 1), narrow, 300 - w},  // right of the second cell's start
      {Rect(1, 50, 1, 1), narrow, 300 - w},    // beside the first cell, then right of the second's start
      {Rect(1, 50, 1, 1), wide, 0},            // beside the first cell, then left of the second, which starts past it
  };
  // Only the horizontal position may move. The height on the panel stays as asked, and the size
  // becomes that of the measured text, whatever size the place came with.
  for (const Case& c : cases) {
    const Rect frame = panel->reCalcRectFrame(c.place, c.text, 18);
    EXPECT_DOUBLE_EQ(frame.origin.x, c.x) << c.text << " at " << c.place.origin.x << "," << c.place.origin.y;
    EXPECT_EQ(frame.origin.y, c.place.origin.y);
    EXPECT_EQ(frame.size, platform::measureText(c.text, platform::Font::systemFont(18)));
  }
}

TEST(MarketSearchField, RightViewSitsAtTheRightEdge) {
  CustomTextField field(Rect(0, 0, 200, 30));
  // The view is a square of 15 points: 200 - 15 = 185 puts it at the right edge, and (30 - 15) / 2
  // = 7.5 centres it in the height.
  EXPECT_EQ(field.rightViewRectForBounds(Rect(0, 0, 200, 30)), Rect(185, 7.5, 15, 15));
}

}  // namespace

namespace {

TEST(MarketDailyImage, AFailedPictureOffersAReloadThatAsksAgain) {
  platform::testing::HttpTestServer server;
  server.route("/daily.png", platform::testing::Reply{.status = 404});
  // Declared before the view, the queue is destroyed after it, so it outlives the view that loads
  // through it.
  platform::OperationQueue queue(1);
  auto view = kDailyAppImageView::create(platform::Rect(0, 0, 300, 150));
  // Made, the view's spinner waits, stopped and hidden, centred; a load shows and starts it.
  platform::ActivityIndicatorView& spinner = *view->activityIndicatorView();
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_FALSE(spinner.isAnimating());
  EXPECT_EQ(spinner.center(), platform::Point(150, 75));
  view->loadImageUrl(server.url("/daily.png"), queue);
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_TRUE(spinner.isAnimating());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(view->viewWithTag(kDailyAppImageView::kFailedLabelTag), nullptr);
  EXPECT_FALSE(view->activityIndicatorView()->isAnimating());
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(10, 20))->pngData().value();
  // The same address now answers with a picture. The reload asks for that address again, so it can
  // succeed without the view being given a new one.
  server.route("/daily.png", platform::testing::Reply{.body = std::string(png.begin(), png.end())});
  std::static_pointer_cast<platform::Button>(view->viewWithTag(kDailyAppImageView::kReloadButtonTag))
      ->sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_NE(view->image(), nullptr);
  EXPECT_EQ(view->viewWithTag(kDailyAppImageView::kFailedLabelTag), nullptr);
  EXPECT_EQ(server.hits("/daily.png"), 2);
  EXPECT_EQ(view->image()->size(), (platform::Size{20, 10}));  // portrait picture, landscape view: turned
  view->reloadButtonDidClicked(false);  // no failure shown: nothing happens
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/daily.png"), 2);
}

// The picture was decoded whole for its view: a cover of 2000 x 1000 for a view of 600 x 300 pixels.
// Asked for at the view's longer side both ways, as it may be turned, it keeps its size in points.
TEST(MarketDailyImage, ThePictureIsDecodedForTheViewsPixels) {
  platform::testing::HttpTestServer server;
  struct Case {
    const char* path;
    int width, height;
    platform::Size shown;  // a picture of the other shape is turned
  };
  // The two pictures have opposite shapes but must end with the same size, since the tall one is
  // turned to fit the wide view.
  for (const Case& c : {Case{"/wide.png", 2000, 1000, {2000, 1000}}, Case{"/tall.png", 1000, 2000, {2000, 1000}}}) {
    server.route(c.path, platform::testing::Reply{.body = platform::testing::greyPng(c.width, c.height)});
    platform::OperationQueue queue(1);
    auto view = kDailyAppImageView::create(server.url(c.path), platform::Rect(0, 0, 300, 150), queue);
    EXPECT_TRUE(view->activityIndicatorView()->isAnimating()) << c.path;
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_NE(view->image(), nullptr) << c.path;
    // The view's longer side, 300 points, is required of both sides of the picture, so it still
    // covers the view after a turn. At a scale of 2 the shorter side becomes 600 pixels, and 2000
    // x 1000 is decoded as 1200 x 600.
    EXPECT_EQ(std::min(view->image()->pixelWidth(), view->image()->pixelHeight()), 300 * platform::Screen::main().scale())
        << c.path;
    EXPECT_EQ(view->image()->size(), c.shown) << c.path;
  }
}

}  // namespace
