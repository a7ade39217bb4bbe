#include "market/screens/widgets/k_app_market_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "common/ports/product_page_test_support.h"
#include "net/net_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/services/chat_app.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"

namespace {

using platform::Dictionary;
using platform::Rect;
using platform::Value;

Value marketRow(Dictionary extra = {}) {
  Dictionary record{{"id", "42"}, {"n", "Tide Clock"}, {"u", "https://apps.example/app/id42"}, {"r", 4.5},
                    {"lf", 0},    {"p", "0.99"},       {"pp", "2.99"},                          {"in", "Know the tide"},
                    {"f", 0},     {"d", "1200"},       {"gn", "Utilities"},                     {"e", "e42"}};
  for (auto& [key, value] : extra) record[key] = value;
  return Value(record);
}

TEST(MarketRow, CountdownShowsWholeHoursAndRoundsMinutesUp) {
  const std::vector<std::pair<std::int64_t, const char*>> cases{
      {1, "00:01"},       {60, "00:01"},       {61, "00:02"},           {3599, "01:00"},
      {3600, "01:00"},    {3601, "01:01"},     {359999, "100:00"},      {360000, "100:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(kAppMarketCell::countdownText(seconds), text) << seconds;
  EXPECT_FALSE(kAppMarketCell::countdownText(0));
}

TEST(MarketRow, DownloadsRatingsAndBadges) {
  EXPECT_EQ(kAppMarketCell::downloadText(100000, "Tools", false), "100000 downloads");
  EXPECT_EQ(kAppMarketCell::downloadText(100001, "Tools", false), "10w+ downloads");
  EXPECT_EQ(kAppMarketCell::downloadText(100001, "工具", true), "工具   10w+人使用");
  EXPECT_EQ(kAppMarketCell::downloadText(99, "工具", true), "工具   99人使用");
  for (const auto& [rating, index] : std::vector<std::pair<double, int>>{
           {0, 0}, {0.4, 0}, {2.5, 5}, {5, 10}, {5.5, 10}, {7, 10}, {-1, 0}, {-0.5, 0}}) {
    EXPECT_EQ(kAppMarketCell::ratingIndex(rating), index) << rating;
  }
  EXPECT_EQ(kAppMarketCell::badgeFor(5, true)->second, Rect(40, 13, 39, 39));
  EXPECT_EQ(kAppMarketCell::badgeFor(5, true)->first, "market_icon_right_corner5.png");
  EXPECT_EQ(kAppMarketCell::badgeFor(2, true)->second, Rect(55, 13, 24, 53));
  EXPECT_EQ(kAppMarketCell::badgeFor(11, true)->second, Rect(44, 0, 45, 45));
  for (int number : {1, 2, 5, 11}) {
    EXPECT_EQ(kAppMarketCell::badgeFor(number, false)->second, Rect(54, 8, 24, 24));
    EXPECT_TRUE(platform::Image::named(kAppMarketCell::badgeFor(number, false)->first)) << number;
    EXPECT_TRUE(platform::Image::named(kAppMarketCell::badgeFor(number, true)->first)) << number;
  }
  EXPECT_FALSE(kAppMarketCell::badgeFor(0, true));
}

// Wherever a row places a corner badge, what its picture draws ends left of the app's name: the
// large ribbon's frame reaches past the icon to the name, and its word must not touch the name's
// first character.
TEST(MarketRow, NoCornerBadgeReachesTheAppsName) {
  const double nameStart = kAppMarketCell::create()->appName().frame().minX();
  for (int number = 1; number <= 11; ++number) {
    for (bool chinese : {true, false}) {
      SCOPED_TRACE(std::to_string(number) + (chinese ? " chinese" : " foreign"));
      const auto [name, frame] = *kAppMarketCell::badgeFor(number, chinese);
      const std::shared_ptr<platform::Image> picture = platform::Image::named(name);
      ASSERT_TRUE(picture && !picture->isPlaceholder());
      const platform::PixelBuffer pixels = picture->pixels();
      int drawnColumns = 0;  // up to the rightmost column with anything drawn in it
      for (int y = 0; y < pixels.height; ++y) {
        for (int x = drawnColumns; x < pixels.width; ++x) {
          if (pixels.at(x, y).alpha > 8) drawnColumns = x + 1;
        }
      }
      ASSERT_GT(drawnColumns, 0);
      const double drawnEnd = frame.minX() + frame.width() * drawnColumns / pixels.width;
      EXPECT_LT(drawnEnd, nameStart);
    }
  }
}

class MarketRowCell : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"en"});
    platform::dropLocalizedStringCache();
  }
  std::shared_ptr<kAppMarketCell> cell = kAppMarketCell::create();
};

TEST_F(MarketRowCell, NameNumberingPriceLooksAndRatingEntries) {
  for (const auto& [index, name] : std::vector<std::pair<int, const char*>>{
           {3, "3.Tide Clock"}, {0, "Tide Clock"}, {-1, "Tide Clock"}, {-2, "Tide Clock"}}) {
    cell->updateVew(marketRow(), index);
    EXPECT_EQ(cell->appName().text(), name);
  }
  cell->updateVew(marketRow({{"lf", 1}, {"p", "0"}, {"r", 0.4}}), 0);
  EXPECT_FALSE(cell->appOringinalPrize().isHidden());
  EXPECT_EQ(cell->appOringinalPrize().text(), "2.99");
  EXPECT_FALSE(cell->sleshImageView().isHidden());
  EXPECT_EQ(cell->btnDownLoadApp().titleForState(0), platform::localizedString("applimitfree"));
  EXPECT_EQ(cell->appRankLabel().text(), platform::localizedString("norating"));
  EXPECT_FALSE(cell->appRankView().image());
  cell->updateVew(marketRow({{"p", "1.99"}, {"r", 2.5}}), 0);
  EXPECT_TRUE(cell->sleshImageView().isHidden());
  EXPECT_EQ(cell->btnDownLoadApp().titleForState(0), "1.99");
  EXPECT_EQ(cell->appRankView().image(), platform::Image::named("Star5.png"));
  EXPECT_EQ(cell->appRankLabel().text(), "");
}

TEST_F(MarketRowCell, CountdownFromTheRecordAndAReusedRowHidesIt) {
  const double now = platform::nowSince1970();
  cell->updateVew(marketRow({{"itm", 1}, {"ent", now + 3601}}), 0);
  EXPECT_FALSE(cell->imageCountDown().isHidden());
  EXPECT_EQ(cell->labelShowTime().text(), "01:01");
  cell->updateVew(marketRow(), 0);
  EXPECT_TRUE(cell->imageCountDown().isHidden());
  cell->updateVew(marketRow({{"itm", 3}, {"ent", now + 600}}), 0);
  EXPECT_TRUE(cell->imageCountDown().isHidden());
  cell->updateVew(marketRow({{"itm", 2}, {"ent", now - 1}}), 0);
  EXPECT_TRUE(cell->imageCountDown().isHidden());
}

// An offer that ends thousands of hours off (the fixture's end seen from an early clock) keeps all
// its hours and still fits its badge: drawn smaller where it must, clear of the clock, inside the
// badge. A countdown of hours is drawn at its own size.
TEST_F(MarketRowCell, ALongCountdownFitsItsBadgeBesideTheClock) {
  const double now = platform::nowSince1970();
  const struct {
    double secondsLeft;
    const char* text;
  } cases[] = {{3601, "01:01"}, {360000, "100:00"}, {27007 * 3600 + 46 * 60 + 30, "27007:47"}};
  for (const auto& c : cases) {
    cell->updateVew(marketRow({{"itm", 1}, {"ent", now + c.secondsLeft}}), 0);
    const platform::Label& label = cell->labelShowTime();
    const platform::ImageView& badge = cell->imageCountDown();
    ASSERT_FALSE(badge.isHidden()) << c.text;
    EXPECT_EQ(label.text(), c.text);
    std::shared_ptr<platform::View> clock;
    for (const auto& view : badge.subviews()) {
      if (view.get() != &label) clock = view;
    }
    ASSERT_TRUE(clock);
    const double width = platform::measureText(label.text(), label.fontForDrawing()).width;
    EXPECT_LE(width, label.bounds().size.width) << c.text;
    EXPECT_GE(label.frame().midX() - width / 2, clock->frame().maxX()) << c.text << " runs under the clock";
    EXPECT_LE(label.frame().midX() + width / 2, badge.bounds().size.width) << c.text << " runs off the badge";
  }
  cell->updateVew(marketRow({{"itm", 1}, {"ent", now + 3601}}), 0);
  EXPECT_DOUBLE_EQ(cell->labelShowTime().fontForDrawing().pointSize(), 12);
}

TEST_F(MarketRowCell, BadgesFollowTheLanguage) {
  cell->updateVew(marketRow({{"f", 5}}), 0);
  EXPECT_EQ(cell->appRecommend().frame(), Rect(54, 8, 24, 24));
  platform::Languages::setPreferred({"zh-Hans"});
  cell->updateVew(marketRow({{"f", 5}}), 0);
  EXPECT_EQ(cell->appRecommend().frame(), Rect(40, 13, 39, 39));
  EXPECT_FALSE(cell->appRecommend().isHidden());
  cell->updateVew(marketRow({{"f", 0}}), 0);
  EXPECT_TRUE(cell->appRecommend().isHidden());
}

TEST_F(MarketRowCell, DownloadTapReportsTheRecordShownAndOpensOnlyStoreLinks) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  std::vector<std::string> opened;
  int downloads = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, "notify_medal_downloadapp", nullptr,
                                                            [&](const platform::Notification&) { ++downloads; });
  cell->updateVew(marketRow({{"u", "https://apps.example/app/id42"}}), 0, "1004");
  cell->downloadApp();
  cell->updateVew(marketRow({{"id", "43"}, {"e", "e43"}}), 0);  // reused before the report is built
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/count"), 1);
  EXPECT_NE(server.lastRequest().query.find("appid=42&"), std::string::npos);
  EXPECT_NE(server.lastRequest().query.find("enable=e42&"), std::string::npos);
  EXPECT_NE(server.lastRequest().query.find("&pos=1004"), std::string::npos);
  EXPECT_EQ(downloads, 1);
  // A link that is neither web nor store is not opened.
  cell->updateVew(marketRow({{"u", "file:///etc/passwd"}}), 0);
  cell->downloadApp();
  EXPECT_EQ(downloads, 1);
  EXPECT_TRUE(kAppMarketCell::isOpenableStoreLink("itms-apps://itunes.example/app/id1"));
  EXPECT_FALSE(kAppMarketCell::isOpenableStoreLink("javascript:alert(1)"));
  // No report position: "r.pos" is the empty string.
  EXPECT_EQ(kAppMarketCell::downloadReportFor(marketRow(), Value(Dictionary{{"aid", "42"}}))["r.pos"], Value(""));
  // The report without position takes the shown record's "e", or empty without one. (The refused
  // link above still sent its download report.)
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/count"), 2);
  cell->updateVew(marketRow({{"e", "e&44"}}), 0);
  cell->postDownloadCountByAppId("44");
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/count"), 3);
  EXPECT_NE(server.lastRequest().query.find("appid=44&source=corvaneList&"), std::string::npos);
  EXPECT_NE(server.lastRequest().query.find("&enable=e%2644&"), std::string::npos);
  EXPECT_EQ(server.lastRequest().query.find("pos="), std::string::npos);
  cell->updateVew(marketRow({{"e", Value()}}), 0);
  cell->postDownloadCountByAppId("45");
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/count"), 4);
  EXPECT_NE(server.lastRequest().query.find("&enable=&"), std::string::npos);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A row that opens the store page in the program ("ju" 0) opens it only for a plain decimal id that
// fits 64 bits; any other id the server sends opens nothing and is reported once.
TEST_F(MarketRowCell, DownloadTapOpensTheStorePageOnlyForAPlainDecimalStoreId) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  std::shared_ptr<RecordingProductPages> pages = recordProductPages();
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  cell->setFrame(Rect(0, 0, 320, kAppMarketCell::kRowHeight));
  window->addSubview(cell);
  const auto& cases = serverStoreIdCases();
  for (const auto& [id, storeId] : cases) {
    pages->presented.clear();
    platform::LogCapture log;
    cell->updateVew(marketRow({{"id", id}, {"ju", "0"}}), 0);
    const std::shared_ptr<platform::View> touched = platform::TouchDispatcher::shared().tap(cell->btnDownLoadApp());
    ASSERT_EQ(touched.get(), &cell->btnDownLoadApp()) << id;
    const long refusals = refusedStorePages(log);
    if (storeId) {
      EXPECT_EQ(pages->presented, std::vector<std::uint64_t>{*storeId}) << id;
      EXPECT_EQ(refusals, 0) << id;
    } else {
      EXPECT_TRUE(pages->presented.empty()) << id;
      EXPECT_EQ(refusals, 1) << id;
    }
  }
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/count"), static_cast<int>(cases.size())) << "every tap still reports its download";

  // Before system 6 there is no store page in the program: "ju" "0" opens the record's link and the
  // medals hear of it at once.
  int downloads = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, "notify_medal_downloadapp", nullptr,
                                                            [&](const platform::Notification&) { ++downloads; });
  const platform::DeviceProfile phone = platform::Device::current().profile();
  platform::DeviceProfile older = phone;
  older.systemVersion = "5.1.1";
  platform::Device::setProfile(older);
  pages->presented.clear();
  cell->updateVew(marketRow({{"ju", "0"}}), 0);
  platform::TouchDispatcher::shared().tap(cell->btnDownLoadApp());
  EXPECT_TRUE(pages->presented.empty());
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://apps.example/app/id42");
  EXPECT_EQ(downloads, 1);
  platform::Device::setProfile(phone);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(MarketRowCell, ShareModeAnswersTheChatAppWithTheApp) {
  platform::ChatApp& chat = platform::ChatApp::shared();
  chat.registerApp("wxmarket");
  chat.setInstalled(true);
  chat.setAPISupported(true);
  chat.requestContent();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(chat.isContentRequestPending());
  cell->updateVew(marketRow(), 2);
  cell->appIcon().setImage(platform::Image::placeholder({57, 57}));
  cell->setAppToShare();
  EXPECT_EQ(cell->btnDownLoadApp().titleForState(0), platform::localizedString("分享"));
  const platform::ChatMediaMessage message = cell->shareMessage();
  EXPECT_EQ(message.title, platform::localizedString("weixin_share_title"));
  EXPECT_NE(message.description.find("2.Tide Clock"), std::string::npos);
  EXPECT_FALSE(message.thumbnail.empty());
  const auto* link = std::get_if<platform::ChatAppExtendObject>(&message.object);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->url, "https://apps.example/app/id42");
  cell->btnDownLoadApp().sendActionsForControlEvents(platform::ControlEvent::kTouchUpInside);
  EXPECT_FALSE(chat.isContentRequestPending());
}

}  // namespace
