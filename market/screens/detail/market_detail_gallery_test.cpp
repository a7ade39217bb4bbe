// A gallery of the newer market's rows and the app detail page, against the fixture servers, in
// both Chinese interfaces on the 3.5- and 4-inch screens: the detail page folded, unfolded and with
// a screenshot full screen, the icon rows with the album strip and headers, and the category
// tiles and rows. Pictures go to gallery/market_*.png. The checks stay on a few facts; the
// pictures are for the eye.

#include <gtest/gtest.h>

#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/detail/new_application_detail_view_controller.h"
#include "market/screens/market_gallery_test_support.h"
#include "market/screens/newer/free_root_album_view.h"
#include "market/screens/widgets/app_free_section_header_view.h"
#include "market/screens/widgets/app_icon_scroll_view.h"
#include "market/screens/widgets/k_app_category_cell.h"
#include "market/screens/widgets/market_image_view.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/text.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Dictionary;
using platform::Rect;
using platform::Value;

struct DetailGalleryCovers : FreeRootAlbumViewDataSource {
  std::vector<std::string> urls;
  int albumViewCounts(FreeRootAlbumView&) override { return static_cast<int>(urls.size()); }
  std::string albumViewUrlAtIndex(FreeRootAlbumView&, int index) override { return urls[static_cast<std::size_t>(index)]; }
};

class MarketDetailGallery : public ::testing::TestWithParam<market_gallery::GalleryCase> {
 protected:
  void SetUp() override {
    server_ = market_gallery::prepare(GetParam());
    ASSERT_TRUE(server_);
    root_ = std::make_shared<platform::ViewController>();
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    root_->view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  }
  void TearDown() override {
    if (page_) page_->gobackButton();
    // The page lets go of itself a while after it went back.
    EXPECT_TRUE(platform::testing::settleFor(NewApplicationDetailViewController::kReleaseDelay + 1));
  }

  // The detail page of that app as the older market opens it, over the root.
  void openDetail(const std::string& appId) {
    page_ = NewApplicationDetailViewController::create();
    page_->setAppInfoModel(Value(Dictionary{{"id", appId}}), 5, "1002");
    page_->updateUIDataRefreshCommend(true);
    page_->setParentFullScreen(true);
    page_->showAppDetailViewAninationOver(root_->view());
  }

  void write(const std::string& name) {
    market_gallery::settleAndShow(3);
    market_gallery::writePicture(name, GetParam());
    market_gallery::auditWindow(name, *window_, acceptedParts(), kAcceptedOnTheDetailPage);
  }

  // Pictures the description unfolded.
  void unfoldTheDescription() {
    page_->showDetailTextView();
    ASSERT_TRUE(platform::testing::settleFor(1.5));  // the text unfolds
    write("detail_unfolded");
  }

  // Folds the description again and pictures the screenshots pulled to full screen.
  void foldAndPullToFullScreen() {
    page_->showDetailTextView();
    ASSERT_TRUE(platform::testing::settleFor(1.5));  // the text folds
    page_->baseScrollView().setContentOffset({0, -70});
    ASSERT_TRUE(platform::testing::settleFor(1));  // the screenshots slide to full screen
    write("detail_fullscreen");
    EXPECT_TRUE(page_->isFullScreen());
  }

  // What a person accepts on these pictures, part by part, as the design gives it: the
  // description folded to three lines in its box, the white countdown on the icon's orange strip,
  // the white caption on the green price button and the genre's grey badge.
  std::vector<Rect> acceptedParts() const {
    if (!page_) return {};
    std::vector<Rect> parts;
    for (platform::View* part : std::initializer_list<platform::View*>{&page_->countdownStrip(), &page_->priceView(),
                                                                      &page_->genreLabel()}) {
      parts.push_back(part->convertRectToView(part->bounds(), nullptr));
    }
    if (!page_->isPicked()) parts.push_back(page_->textLabel().convertRectToView(page_->textLabel().bounds(), nullptr));
    return parts;
  }

  // The share button stands at x 274, 50 points wide, as the design places it: its frame passes the
  // right edge by 4 points while its drawn circle lies inside. Full screen, the screenshot's tap
  // area is the page's height from the strip's top, so it passes the bottom edge unseen.
  static inline const std::vector<market_gallery::AcceptedFinding> kAcceptedOnTheDetailPage = {
      {"outside-window", "platform::Button", "the share button's and the full-screen tap area's frames, not their pictures"},
      {"low-contrast", "下载", "the row tiles' download caption is grey 178 on its button picture (4.2:1)"},
  };

  std::string image(const std::string& path) const { return server_->baseUrl("marketimage") + path; }

  Value rowItems(int first, int count) const {
    static const char* const names[] = {"潮汐时钟", "叶子笔记", "星图", "雨声电台", "月相日历", "风向标"};
    platform::Array items;
    for (int i = 0; i < count; ++i) {
      items.push_back(Value(Dictionary{{"id", 1001 + first + i},
                                       {"n", names[(first + i) % 6]},
                                       {"lic", image("/icons/app-" + std::to_string(1 + (first + i) % 12) + "@2x.png")},
                                       {"f", i == 1 ? 1 : (i == 3 ? 2 : 0)},
                                       {"mrk_app_isnew", i == 0}}));
    }
    return Value(items);
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::ViewController> root_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<NewApplicationDetailViewController> page_;
};

TEST_P(MarketDetailGallery, DetailFoldedUnfoldedAndFullScreen) {
  page_ = NewApplicationDetailViewController::create();
  // The tide clock, as the older market lists it (1001) and as the newer one does (2001).
  const std::string appId = std::string(GetParam().language) == "zh-Hant" ? "2001" : "1001";
  page_->setAppInfoModel(Value(Dictionary{{"id", appId}}), 5, "1002");
  page_->updateUIDataRefreshCommend(true);
  page_->setParentFullScreen(true);
  page_->showAppDetailViewAninationOver(root_->view());
  write("detail");
  EXPECT_TRUE(page_->isEnabled());
  EXPECT_FALSE(page_->countdownStrip().isHidden());
  EXPECT_FALSE(page_->recommendTitle(3).text().empty());
  unfoldTheDescription();
  EXPECT_TRUE(page_->isPicked());
  foldAndPullToFullScreen();
}

// A genre wider than the icon (Pocket Lens: 摄影与录像, 攝影與錄影; Leaf Notes: Productivity) on its
// widened badge.
TEST_P(MarketDetailGallery, ALongGenreOnItsWidenedBadge) {
  openDetail("1006");
  write("detail_genre");
  const platform::Label& genre = page_->genreLabel();
  EXPECT_GT(genre.bounds().size.width, 78) << genre.text();
  EXPECT_LE(platform::measureText(genre.text(), genre.fontForDrawing()).width, genre.bounds().size.width) << genre.text();
}

TEST_P(MarketDetailGallery, RowsStripAndHeaders) {
  auto collection = AppInfoDataCollection::create();
  platform::View& view = *root_->view();
  auto strip = FreeRootAlbumView::create(Rect(0, 20, 320, 101));
  auto covers = std::make_shared<DetailGalleryCovers>();
  for (const char* name : {"sea", "night", "calm", "tools"}) covers->urls.push_back(image(std::string("/covers/") + name + "@2x.png"));
  strip->setDataSource(covers);
  strip->reloadAlbumView();
  view.addSubview(strip);
  double y = 121;
  const std::pair<const char*, int> sections[] = {{"market_timelimit_free", 1}, {"market_hot_recommend", 2}};
  for (const auto& [title, type] : sections) {
    auto header = AppFreeSectionHeaderView::initWithTitle(platform::localizedString(title), type);
    header->setFrame(Rect(0, y, 320, 30));
    view.addSubview(header);
    auto row = AppIconScrollView::initWithDicsArray(rowItems(type * 3, 8), type, collection);
    row->setFrame(Rect(0, y + 30, 320, 131));
    view.addSubview(row);
    y += 161;
  }
  auto custom = AppIconScrollView::initCustomWithDicsArray(rowItems(5, 6), 0, collection);
  custom->setFrame(Rect(0, y, 320, 106));
  view.addSubview(custom);
  write("rows");
  // The two covers in sight and the one after them; the fourth is made when scrolling nears it.
  EXPECT_EQ(strip->covers().size(), 3u);
}

TEST_P(MarketDetailGallery, CategoryTilesAndRows) {
  platform::View& view = *root_->view();
  const char* const titles[] = {"效率", "游戏"};
  const char* const coverNames[] = {"writing", "night"};
  for (int i = 0; i < 2; ++i) {
    auto tile = RecommendCategoryItemView::initWithFrame(
        Rect(10, 30 + 151 * i, 300, 141),
        Value(Dictionary{{"c", image(std::string("/covers/") + coverNames[i] + "@2x.png")}, {"ti", titles[i]}, {"count", "86"}}));
    view.addSubview(tile);
  }
  const char* const rows[] = {"工具", "教育", "摄影"};
  for (int i = 0; i < 3; ++i) {
    auto cell = kAppCategoryCell::create();
    cell->setFrame(Rect(0, 332 + 84 * i, 320, 84));
    cell->updateCellWithDic(Value(Dictionary{
        {"name", rows[i]}, {"total", std::to_string(120 + i * 37)}, {"logo", image("/icons/app-" + std::to_string(4 + i) + "@2x.png")}}));
    view.addSubview(cell);
  }
  write("categories");
  page_.reset();
}

INSTANTIATE_TEST_SUITE_P(Languages, MarketDetailGallery, ::testing::ValuesIn(market_gallery::kChineseCases),
                         market_gallery::caseName);

// The detail page as an English user opens it from the older market: the header's figures read in
// English ("234w+ downloads") and must fit beside the price view, on both screens.
class MarketDetailEnglishGallery : public MarketDetailGallery {};

TEST_P(MarketDetailEnglishGallery, HeaderFiguresReadWholeBesideThePrice) {
  page_ = NewApplicationDetailViewController::create();
  page_->setAppInfoModel(Value(Dictionary{{"id", "1001"}}), 5, "1002");
  page_->updateUIDataRefreshCommend(true);
  page_->setParentFullScreen(true);
  page_->showAppDetailViewAninationOver(root_->view());
  write("detail");  // the layout audit fails on cut text
  EXPECT_EQ(page_->downloadsLabel().text(), "234w+ downloads");
  EXPECT_EQ(page_->recommendTitle(0).text(), "Wake") << "the apps guessed for an English reader are named in English";
  for (const platform::Label* figure : {&page_->sizeLabel(), &page_->downloadsLabel()}) {
    const platform::Rect onPage = figure->convertRectToView(figure->bounds(), &page_->priceView());
    EXPECT_LE(onPage.origin.x + onPage.size.width, 0) << figure->text() << " runs under the price view";
  }
}

TEST_P(MarketDetailEnglishGallery, ALongGenreOnItsWidenedBadge) {
  openDetail("1002");
  write("detail_genre");
  EXPECT_EQ(page_->genreLabel().text(), "Productivity");
}

// The screenshot strip pulled to full screen, and the description unfolded, for an English reader.
TEST_P(MarketDetailEnglishGallery, ScreenshotsFullScreenAndTheDescriptionUnfolded) {
  openDetail("1001");
  unfoldTheDescription();
  foldAndPullToFullScreen();
}

constexpr market_gallery::GalleryCase kEnglishCases[] = {{"en", 480}, {"en", 568}};
INSTANTIATE_TEST_SUITE_P(English, MarketDetailEnglishGallery, ::testing::ValuesIn(kEnglishCases), market_gallery::caseName);

}  // namespace
