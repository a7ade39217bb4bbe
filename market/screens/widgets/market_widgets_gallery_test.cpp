// A gallery of the shared market widgets for people to look at, in Chinese and in English, on the
// 3.5- and 4-inch screens: app rows (limited free with its countdown, free, paid, corner badges,
// share mode) with the load-more row; the segment bar, album banner, price, tip and recommended-app
// views and the search field; the hot-word panel. Pictures go to gallery/market_widgets_*.png under
// the folder the tests run in. The checks stay on a few facts; the pictures are for the eye.

#include <gtest/gtest.h>

#include <filesystem>

#include "market/screens/detail/price_view.h"
#include "market/screens/older/album_view.h"
#include "market/screens/search/search_widgets.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "market/screens/widgets/market_loading_image_view.h"
#include "market/screens/widgets/market_segment_control.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/label.h"
#include "platform/ui/page_control.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace {

using platform::Color;
using platform::Dictionary;
using platform::Rect;
using platform::Value;
using platform::testing::Reply;

// One run's settings: the preferred language and the screen height in points.
struct GalleryCase {
  const char* language;
  double height;
};

// Two languages by two heights, so each test below runs four times.
const GalleryCase kMarketGalleryCases[] = {{"zh-Hans", 480}, {"zh-Hans", 568}, {"en", 480}, {"en", 568}};

// Wrapped in a string so that the text is compared, not the pointers.
bool galleryChinese(const GalleryCase& c) { return std::string(c.language) == "zh-Hans"; }

// The rows of the gallery list: each record with the look it shows.
std::vector<Value> galleryRecords(bool chinese) {
  // Read at run time so that the first record's "ent" always lies ahead: 5 * 3600 + 1234 is 19234
  // seconds, or 5 h 20 min 34 s from now.
  const double now = platform::nowSince1970();
  // Builds a full record from defaults, then lets the extra keys replace them.
  auto record = [&](const char* zh, const char* en, Dictionary extra) {
    Dictionary row{{"id", "7"},  {"n", chinese ? zh : en}, {"u", "https://apps.example/id7"}, {"r", 4},
                   {"lf", 0},    {"p", "0"},               {"pp", "¥12.00"},                   {"gn", chinese ? "工具" : "Tools"},
                   {"d", "2480"}, {"in", chinese ? "出海前了解潮汐，安心启航" : "Know the tide before you sail"}};
    // Assignment overwrites a default: Leaf Notes ends with "r" 2.5 instead of 4, and keeps "p" as
    // "0".
    for (auto& [key, value] : extra) row[key] = value;
    return Value(row);
  };
  return {record("潮汐时钟", "Tide Clock", {{"lf", 1}, {"itm", 1}, {"ent", now + 5 * 3600 + 1234}, {"f", 5}}),
          record("叶子笔记", "Leaf Notes", {{"d", "250000"}, {"r", 2.5}, {"f", 1}}),
          record("星图", "Star Map", {{"p", "¥6.00"}, {"r", 0}, {"f", 2}}),
          record("雨声电台", "Rain Radio", {{"p", "¥1.00"}, {"r", 5}, {"f", 11}})};
}

class GalleryRows : public platform::TableViewDataSource {
 public:
  std::vector<Value> records;
  // One row more than the records, for the load-more row: four records give five rows.
  int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(records.size()) + 1; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    const auto row = static_cast<std::size_t>(path.row);
    // Must come before records[row] is used, since this row has no record behind it.
    if (row == records.size()) return LastTableViewCell::create();
    // The cast gives null both when nothing can be reused and when the cell is of another class;
    // either way a new one is made.
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(table.dequeueReusableCellWithIdentifier(kAppMarketCell::kReuseIdentifier));
    if (!cell) cell = kAppMarketCell::create();
    cell->updateVew(records[row], row == 1 ? 2 : 0);
    cell->showNew(row == 1);
    cell->appIcon().setImage(platform::Image::named(row % 2 ? "appmodule_weChat.png" : "appmodule_pro.png"));
    // Row 3 is the last record, Rain Radio, and the only one put in share mode.
    if (row == 3) cell->setAppToShare();
    return cell;
  }
};

// Feeds the banner from a plain list of addresses. The first cover has its own title and the
// others share one. The address lookup has no range check, so it relies on indexes below
// albumViewCounts.
struct GalleryCovers : AlbumViewDataSource {
  std::vector<std::string> urls;
  bool chinese = true;
  int albumViewCounts(AlbumView&) override { return static_cast<int>(urls.size()); }
  std::string albumViewUrlAtIndex(AlbumView&, int index) override { return urls[static_cast<std::size_t>(index)]; }
  std::string albumViewTitleAtIndex(AlbumView&, int index) override {
    return index == 0 ? (chinese ? "海之日" : "Sea days") : (chinese ? "夜空" : "Night skies");
  }
};

class MarketWidgetsGallery : public ::testing::TestWithParam<GalleryCase> {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({GetParam().language});
    // Strings cached under an earlier case's language would otherwise show up in this one.
    platform::dropLocalizedStringCache();
    // Heights above 480 take the 4-inch model, the rest the 3.5-inch one. A failed assertion in
    // SetUp keeps the test body from running.
    ASSERT_TRUE(platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, GetParam().height});
    // Made last, so that the window and its views come up under this case's language, device and
    // screen size.
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(Color::fromRGB255(48, 50, 58));
    window_->makeKeyAndVisible();
  }

  // Lets the screen settle, saves it as a file such as market_widgets_rows_en_568.png, and returns
  // a snapshot for the checks. Failures here are recorded without stopping the test.
  platform::Snapshot write(const std::string& name) {
    EXPECT_TRUE(platform::testing::settleFor(1));  // pictures fade in
    std::filesystem::path folder = std::filesystem::current_path() / "gallery";
    std::filesystem::create_directories(folder);
    const std::string file = "market_widgets_" + name + "_" + GetParam().language + "_" +
                             std::to_string(static_cast<int>(GetParam().height)) + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG((folder / file).string()));
    return platform::snapshotScreen();
  }

  // Each test gets its own fixture and so its own window; no views carry over from one picture to
  // the next.
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketWidgetsGallery, RowsAndTheLoadMoreRow) {
  auto rows = std::make_shared<GalleryRows>();
  rows->records = galleryRecords(galleryChinese(GetParam()));
  auto table = std::make_shared<platform::TableView>(Rect(0, 20, 320, GetParam().height - 20));
  table->setRowHeight(kAppMarketCell::kRowHeight);
  table->setBackgroundColor(Color::clearColor());
  table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  table->setDataSource(rows);
  window_->addSubview(table);
  table->reloadData();
  platform::Snapshot shot = write("rows");
  // The snapshot is measured in pixels, two to a point: 480 gives 960 and 568 gives 1136.
  EXPECT_EQ(shot.height(), GetParam().height * 2);
}

TEST_P(MarketWidgetsGallery, BarBannerPriceTipRecommendedAndField) {
  const bool chinese = galleryChinese(GetParam());
  platform::testing::HttpTestServer server;
  // Only these two pictures get a route, so the address ending in missing.jpg below has nothing to
  // serve.
  for (const char* name : {"1@2x.jpg", "4@2x.jpg"}) {
    std::optional<platform::Data> bytes = platform::files::readFile(platform::testing::resourcesPath() + "/" + name);
    // Stops the test here, as the next line dereferences the bytes.
    ASSERT_TRUE(bytes);
    server.route(std::string("/") + name, Reply{.body = std::string(bytes->begin(), bytes->end())});
  }
  auto bar = MarketSegmentControl::create(Rect(0, 20, 320, 36));
  // Moves the selection off the first button, so the picture shows the state btnClicked paints
  // rather than the one build leaves.
  bar->setSelectionIndex(1);
  window_->addSubview(bar);
  auto banner = AlbumView::create(Rect(0, 56, 320, 116));
  auto covers = std::make_shared<GalleryCovers>();
  covers->chinese = chinese;
  // Two pages: the second's first cover fails.
  covers->urls = {server.url("/1@2x.jpg"), server.url("/4@2x.jpg"), server.url("/missing.jpg"), server.url("/1@2x.jpg")};
  // The addresses are filled in before this, because reloading asks the source for its count and
  // covers.
  banner->setDataSource(covers);
  banner->reloadAlbumView();
  window_->addSubview(banner);
  // Every cover has come in or failed.
  ASSERT_TRUE(platform::testing::settle());
  int failedCovers = 0;
  // The scroll view may hold other views, which the cast passes over. A stopped indicator shows
  // that a cover has finished, whether it loaded or failed.
  for (const auto& view : banner->scrollView().subviews()) {
    if (auto cover = std::dynamic_pointer_cast<MarketLoadingImageView>(view)) {
      EXPECT_FALSE(cover->activityIndicatorView().isAnimating());
      failedCovers += cover->isFailedShown() ? 1 : 0;
    }
  }
  // Exactly the one address without a route; the repeated first picture must load both times.
  EXPECT_EQ(failedCovers, 1);
  // The three looks of a price: limited free with the old price, plain free, and paid.
  const struct {
    const char* price;
    const char* old;
    bool limited;
  } prices[] = {{"0", "¥12.00", true}, {"0", "", false}, {"¥6.00", "", false}};
  for (int i = 0; i < 3; ++i) {
    // Left edges at 5, 110 and 215, so the last view ends at the screen's 320 points.
    auto price = PriceView::create(Rect(5 + 105 * i, 186, 105, 57));
    price->refreshViewWithPrice(prices[i].price, prices[i].old, prices[i].limited);
    window_->addSubview(price);
  }
  auto tip = TipView::create(Rect(10, 250, 140, 70));
  tip->setImage(platform::Image::named("kAppMarketAlbumBg"));
  window_->addSubview(tip);
  for (int i = 0; i < 2; ++i) {
    // Star Map comes first at x 170 and Rain Radio second at 245, ending at 315.
    RecommendAppItem item{chinese ? (i ? "雨声电台" : "星图") : (i ? "Rain Radio" : "Star Map"),
                          platform::Image::named(i ? "appmodule_weChat.png" : "appmodule_pro.png"), "", "7"};
    window_->addSubview(AppRecommendItemView::create(item, Rect(170 + 75 * i, 250, 70, 80)));
  }
  auto field = std::make_shared<CustomTextField>(Rect(10, 340, 300, 30));
  field->setBackgroundColor(Color::whiteColor());
  field->setGreyPlaceholder(chinese ? "搜索应用" : "Search apps");
  window_->addSubview(field);
  platform::Snapshot shot = write("widgets");
  // Four covers fill two pages, so a failed cover still keeps its place.
  EXPECT_EQ(banner->pageControl().numberOfPages(), 2);
}

TEST_P(MarketWidgetsGallery, HotWords) {
  const bool chinese = galleryChinese(GetParam());
  // Ten words, one more than the nine labels expected at the end.
  const char* const zh[] = {"天气", "闹钟", "省电", "相机", "音乐", "地图", "笔记", "翻译", "健身", "多余"};
  const char* const en[] = {"weather", "alarm", "battery", "camera", "music", "maps", "notes", "translate", "fitness", "extra"};
  // Colours come with and without the leading "#", so the panel is fed both spellings.
  const char* const colours[] = {"#A4E02C", "F2C960", "#569CE0", "E5534B", "#FFFFFF", "A4E02C", "#F2C960", "569CE0", "#E5534B", "000000"};
  platform::Array words;
  for (int i = 0; i < 10; ++i) {
    words.push_back(Value(Dictionary{{"kw", chinese ? zh[i] : en[i]}, {"kcl", colours[i]}, {"id", std::to_string(i)}}));
  }
  auto field = std::make_shared<CustomTextField>(Rect(10, 28, 300, 30));
  field->setBackgroundColor(Color::whiteColor());
  field->setGreyPlaceholder(chinese ? "搜索应用" : "Search apps");
  window_->addSubview(field);
  auto panel = std::make_shared<SearchHotWordView>(Rect(0, 70, 320, 170));
  panel->setHotWordsArray(Value(words), true);
  window_->addSubview(panel);
  write("hotwords");
  EXPECT_EQ(panel->labels().size(), 9u);
  // write has already let a second pass, so the last label must be fully opaque by now.
  EXPECT_EQ(panel->labels().back()->alpha(), 1);
}

// Runs the suite over the four cases, named zh480, zh568, en480 and en568. The language code can't
// be used as it stands, because googletest allows only letters, digits and underscores in these
// names and "zh-Hans" has a hyphen.
INSTANTIATE_TEST_SUITE_P(Screens, MarketWidgetsGallery, ::testing::ValuesIn(kMarketGalleryCases),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                           return std::string(info.param.language[0] == 'z' ? "zh" : "en") +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
