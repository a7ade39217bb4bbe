// A gallery of the older market's screens for people to look at, against the fixture servers, in
// Chinese and in English on the 3.5- and 4-inch screens: the limited-free days with the banner and
// the note, the hot and must-have lists, an album, the lists in share mode. Pictures go to
// gallery/market_*.png under the folder the tests run in. The checks stay on a few facts; the
// pictures are for the eye.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "market/screens/older/album_list_detail_view_controller.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/older/market_paged_list_view_controller.h"
#include "market/screens/older/xsmf_view_controller.h"
#include "market/screens/widgets/k_app_market_cell.h"
#include "messages/share/weixin_share_page.h"
#include "net/fixture_servers.h"
#include "platform/device/device.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/locale.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/time_zone.h"
#include "platform/graphics/text.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

struct MarketScreensCase {
  const char* language;
  double height;
};

const MarketScreensCase kMarketScreensCases[] = {{"zh-Hans", 480}, {"zh-Hans", 568}, {"en", 480}, {"en", 568}};

// 2026-12-13 10:00 UTC, before the fixture's limited-free offers end.
constexpr double kMarketGalleryNow = 1797156000;
// 2023-11-14 22:13:20 UTC, where every test's clock starts.
constexpr double kTestClockStart = 1700000000;

class MarketScreensGallery : public ::testing::TestWithParam<MarketScreensCase> {
 protected:
  void SetUp() override {
    const bool english = std::string(GetParam().language) == "en";
    platform::Languages::setPreferred({GetParam().language});
    platform::dropLocalizedStringCache();
    platform::Locale::setCurrent(english ? "en_US" : "zh_CN");
    platform::TimeZone::setDefault(platform::TimeZone::gmt());
    platform::testing::clock().set(kMarketGalleryNow);
    ASSERT_TRUE(platform::Device::setProfile(GetParam().height > 480 ? "iPhone5,2" : "iPhone3,1"));
    platform::Screen::setMainBounds({320, GetParam().height});
    CvnApp::currentApp().initialize();
    std::string error;
    server_ = startFixtureServers({.logSink = [](const std::string&) {}}, &error);
    ASSERT_TRUE(server_) << error;
  }

  // The market root as the tab bar shows it.
  void show(std::shared_ptr<platform::ViewController> root) {
    navigation_ = std::make_shared<platform::NavigationController>(root);
    tabs_ = std::make_shared<platform::TabBarController>();
    if (auto market = std::dynamic_pointer_cast<AppMarketViewController>(root)) navigation_->setTabBarItem(market->customTabBarItem());
    tabs_->setViewControllers({navigation_});
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(tabs_);
    window_->makeKeyAndVisible();
    settleAndShow();
  }

  // Every request answered and its reply worked in, then the clock for what the screens do on
  // later turns (a list's reload after its answer, its pictures' fade), settling after each step.
  static void settleAndShow() { EXPECT_TRUE(platform::testing::settleFor(3)); }

  platform::Snapshot write(const std::string& name) {
    settleAndShow();
    const std::string file = "market_" + name + "_" + GetParam().language + "_" +
                             std::to_string(static_cast<int>(GetParam().height)) + ".png";
    EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath(file)));
    return platform::snapshotScreen();
  }

  std::unique_ptr<platform::fixtures::FixtureServer> server_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::TabBarController> tabs_;
  std::shared_ptr<platform::Window> window_;
};

TEST_P(MarketScreensGallery, LimitedFreeHotAndMustHave) {
  auto root = AppMarketViewController::create();
  show(root);
  XSMFViewController& limitedFree = *root->xsmfViewController();
  ASSERT_EQ(limitedFree.days().size(), 1u);
  EXPECT_EQ(XSMFViewController::dayTitle(limitedFree.days()[0]["date"].stringValue()), platform::localizedString("updatetoday"));
  ASSERT_TRUE(platform::testing::settleFor(6));  // the first load's own note has gone
  limitedFree.showNoteLabelWithString(XSMFViewController::noteText(3, 2));
  write("limitfree");
  root->segView()->setSelectionIndex(1);
  write("hot");
  EXPECT_EQ(root->rankListViewController()->appData().size(), 30u);
  root->segView()->setSelectionIndex(2);
  write("musthave");
  EXPECT_EQ(root->neskViewController()->appData().size(), 24u);
  EXPECT_FALSE(root->neskViewController()->showsLoadMoreRow());
}

// Seen from the test clock's own start, three years before the fixture's offers end, a limited-free
// countdown runs to thousands of hours: each badge keeps them all and stays whole beside its clock.
TEST_P(MarketScreensGallery, LimitedFreeCountdownsThousandsOfHoursLong) {
  platform::testing::clock().set(kTestClockStart);
  auto root = AppMarketViewController::create();
  show(root);
  platform::TableView& table = *root->xsmfViewController()->tableView();
  std::optional<platform::IndexPath> first;
  for (const auto& row : table.visibleCells()) {
    auto cell = std::dynamic_pointer_cast<kAppMarketCell>(row);
    if (!cell || cell->imageCountDown().isHidden()) continue;
    if (!first) first = table.indexPathForCell(*cell);
    const platform::Label& label = cell->labelShowTime();
    EXPECT_GE(label.text().size(), 8u) << label.text();
    EXPECT_LE(platform::measureText(label.text(), label.fontForDrawing()).width, label.bounds().size.width)
        << label.text();
  }
  ASSERT_TRUE(first) << "no row shows a countdown";
  const platform::Value& firstDay = root->xsmfViewController()->days()[0];
  EXPECT_EQ(XSMFViewController::dayTitle(firstDay["date"].stringValue()), platform::localizedString("updatetoday"))
      << "the list's first day is today on any day";
  // The first of them in the middle of the picture, on the short screen too.
  table.scrollToRowAtIndexPath(*first, platform::TableViewScrollPosition::Middle, false);
  write("limitfree_far_end");
}

TEST_P(MarketScreensGallery, OlderDaysAnAlbumAndShareMode) {
  auto root = AppMarketViewController::create();
  show(root);
  platform::TableView& table = *root->xsmfViewController()->tableView();
  for (int day = 1; day <= 3; ++day) {
    table.scrollToRowAtIndexPath({day - 1, table.numberOfRowsInSection(day - 1) - 1}, platform::TableViewScrollPosition::Bottom, false);
    settleAndShow();
  }
  const std::vector<platform::Value>& days = root->xsmfViewController()->days();
  EXPECT_GE(days.size(), 3u);
  // Each day shows apps of its own, under its own date.
  std::set<std::string> shown;
  platform::DateFormatter dayWriter("yyyy-MM-dd");
  for (std::size_t day = 0; day < days.size(); ++day) {
    const double dayAt = kMarketGalleryNow - 86400.0 * static_cast<double>(day);
    EXPECT_EQ(days[day]["date"].stringValue(), dayWriter.stringFromDate(platform::Date::fromSince1970(dayAt)));
    for (const platform::Value& app : days[day]["data"].arrayItems()) {
      EXPECT_TRUE(shown.insert(app["n"].stringValue()).second) << app["n"].stringValue() << " again on day " << day;
    }
  }
  write("limitfree_days");
  root->showAppListWithListID("7", "corvaneMsg");
  settleAndShow();
  auto album = std::dynamic_pointer_cast<AlbumListDetailViewController>(navigation_->topViewController());
  ASSERT_TRUE(album);
  // The album's answer is read off the main thread and handed back to it.
  EXPECT_FALSE(album->appData().empty());
  write("album");
  EXPECT_FALSE(marketPageIsInWeixinShare(album.get()));
  EXPECT_EQ(album->appData().size(), 8u);
  // Under a first page that is no share page, a root is in no share mode.
  show(std::make_shared<platform::ViewController>());
  auto plain = AppMarketViewController::create();
  navigation_->pushViewController(plain, false);
  EXPECT_FALSE(marketPageIsInWeixinShare(plain.get()));
  // The share page pushes a second market root; its rows show share buttons.
  show(WeixinSharePage::create());
  auto second = AppMarketViewController::create();
  navigation_->pushViewController(second, false);
  settleAndShow();
  write("share");
  EXPECT_DOUBLE_EQ(second->listBaseHeight(), root->listBaseHeight() + 49) << "no tab bar under the share page";
}

// The album made with its segment bar ("最新", "最热", "装机必备"), which no page opens yet.
TEST_P(MarketScreensGallery, AnAlbumWithItsSegmentBar) {
  show(AppMarketViewController::create());
  auto album = AlbumListDetailViewController::create(7, platform::localizedString("market_album_title"), "corvaneRec", true);
  navigation_->pushViewController(album, false);
  write("album_segment");
  EXPECT_EQ(album->appData().size(), 8u);
  ASSERT_TRUE(album->segControl());
  EXPECT_EQ(album->segControl()->superview(), album->view());
}

INSTANTIATE_TEST_SUITE_P(Screens, MarketScreensGallery, ::testing::ValuesIn(kMarketScreensCases),
                         [](const ::testing::TestParamInfo<MarketScreensCase>& info) {
                           return std::string(info.param.language[0] == 'z' ? "zh" : "en") +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
