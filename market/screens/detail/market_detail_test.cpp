// The app detail page and its screenshot viewer.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/helpers/common.h"
#include "common/ports/product_page_test_support.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/market_data_test_fixtures.h"
#include "market/data/older/data_source.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/detail/new_application_detail_view_controller.h"
#include "market/screens/detail/new_big_image_view_controller.h"
#include "market/screens/market_screens_module.h"
#include "messages/share/share_data.h"
#include "net/net_test_support.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/device.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/json.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text.h"
#include "platform/net/image_cache.h"
#include "platform/services/service_journal.h"
#include "platform/services/store_product_page.h"
#include "platform/testing/gallery_path.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/url_opener.h"
#include "platform/ui/window.h"
#include "shell/ports/shell_ports.h"

namespace {

using platform::Dictionary;
using platform::Rect;
using platform::Value;
using platform::testing::Reply;
namespace fx = marketfixture;
using Page = NewApplicationDetailViewController;

std::string detailPng(int width, int height) {
  const platform::Data png = platform::Image::fromPixels(platform::PixelBuffer::make(width, height))->pngData().value();
  return std::string(png.begin(), png.end());
}

TEST(DetailTexts, RatingsDownloadsCountdownsAndFoldTimes) {
  for (const auto& [rating, name] : std::vector<std::pair<Value, const char*>>{
           {Value("4.5"), "Star9"}, {Value("3.7"), "Star7"}, {Value(5), "Star10"}, {Value("0.4"), "Star0"}, {Value(), "Star0"}}) {
    EXPECT_EQ(Page::ratingImageName(rating), name) << rating.stringValue();
  }
  EXPECT_FALSE(Page::ratingImageName(Value("0")));
  EXPECT_EQ(Page::downloadsText(100000, false), "100000 downloads");
  EXPECT_EQ(Page::downloadsText(100001, false), "10w+ downloads");
  EXPECT_EQ(Page::downloadsText(2345678, true), "234w+人使用");
  EXPECT_EQ(Page::downloadsText(12, true), "12人使用");
  EXPECT_EQ(Page::countdownText(3725), "01:02:05");
  EXPECT_EQ(Page::countdownText(100 * 3600 + 10), "100:00:10");
  EXPECT_EQ(Page::countdownText(0), "00:00:00");
  EXPECT_DOUBLE_EQ(Page::foldDuration(700), 0.8);
  EXPECT_DOUBLE_EQ(Page::foldDuration(300), 0.625);
  EXPECT_DOUBLE_EQ(Page::foldDuration(100), 0.5);
}

TEST(DetailTexts, TheShareTextAndTheDownloadReport) {
  platform::Languages::setPreferred({"en"});
  const std::string twenty = "abcdefghijklmnopqrst";
  Value record(Dictionary{{"id", "42"}, {"n", "Tide"}, {"in", twenty}, {"di", "x"}, {"u", "https://apps.example/42"}});
  EXPECT_EQ(Page::shareBody(record),
            platform::format(platform::localizedString("appsharecontent"), {"Tide", twenty, "https://apps.example/42"}));
  record.set("in", "");
  record.set("di", "潮汐时钟潮汐时钟潮汐时钟潮汐时钟潮汐");
  EXPECT_EQ(Page::shareBody(record), platform::format(platform::localizedString("appsharecontent"),
                                                      {"Tide", "潮汐时钟潮汐时钟潮汐时钟潮汐", "https://apps.example/42"}));
  record.set("u", "");
  EXPECT_EQ(Page::shareBody(record), platform::format(platform::localizedString("appsharecontentShort"), {"Tide"}));
  EXPECT_EQ(Page::downloadReport(record, "1006"),
            Value(Dictionary{{"r.s", 1}, {"r.a", "42"}, {"r.su", ""}, {"r.pos", "1006"}}));
  record.set("e", "e1");
  EXPECT_EQ(Page::downloadReport(record, "")["r.su"], Value("e1"));
  EXPECT_EQ(Page::downloadReport(record, "")["r.pos"], Value(""));
}

class DetailPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Languages::setPreferred({"zh-Hans"});
    nettest::pointHostsAt(server.url(""));
    platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWiFi);
    server.setFallback([](const platform::testing::ServedRequest&) { return Reply{.status = 404}; });
    host = std::make_shared<platform::View>(Rect(0, 0, 320, 480));
    platform::NotificationCenter::defaultCenter().addObserver(this, "", nullptr, [this](const platform::Notification& n) {
      if (n.name == Page::kClosedNotification || n.name == Page::kDownloadNotification) notices.push_back(n.name);
    });
  }
  void TearDown() override {
    TearDownPages();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }

  // Every page shown is closed at the end, so that none keeps itself alive past its test.
  void TearDownPages() {
    for (const auto& page : shown) {
      if (auto alive = page.lock()) alive->gobackButton();
    }
    advance(3.5);
  }
  std::vector<std::weak_ptr<Page>> shown;

  std::shared_ptr<Page> open(const Value& model, const std::string& reportPos = "") {
    auto page = Page::create();
    page->setAppInfoModel(model, 5, reportPos);
    page->updateUIDataRefreshCommend(true);
    page->setParentFullScreen(true);
    page->showAppDetailViewAninationOver(host);
    shown.push_back(page);
    return page;
  }
  // Lets that much time pass, settling after each step, so that an answer acts at its time.
  static void advance(double seconds) { EXPECT_TRUE(platform::testing::settleFor(seconds)); }
  // The clock past the page's opening, every answer in, checks that the path was asked that often,
  // then a turn of the clock for what the answer shows.
  void settle(const std::string& path, int hits) {
    advance(0.3);
    ASSERT_GE(server.hits(path), hits) << path;
    advance(0.1);
  }

  platform::testing::HttpTestServer server;
  std::shared_ptr<platform::View> host;
  std::vector<std::string> notices;
};

TEST_F(DetailPageTest, OpensOnceInHalfASecondAndClosesOnceByAnyOfItsWays) {
  std::weak_ptr<Page> first = open(Value(Dictionary{{"id", "5"}}));
  EXPECT_TRUE(first.lock()->isShown());
  EXPECT_EQ(host->viewWithTag(Page::kViewTag), first.lock()->view());
  auto second = open(Value(Dictionary{{"id", "6"}}));
  EXPECT_FALSE(second->isShown());
  advance(0.5);
  std::weak_ptr<Page> third = open(Value(Dictionary{{"id", "7"}}));
  EXPECT_TRUE(third.lock()->isShown());

  first.lock()->gobackButton();
  first.lock()->gobackButton();
  third.lock()->baseScrollView().touchBeganAt({60, 200});
  third.lock()->baseScrollView().touchMovedTo({90, 200});
  EXPECT_EQ(notices, std::vector<std::string>{Page::kClosedNotification});
  third.lock()->baseScrollView().touchBeganAt({30, 200});
  third.lock()->baseScrollView().touchMovedTo({33, 200});
  EXPECT_EQ(notices.size(), 2u);
  advance(0.5);
  EXPECT_EQ(host->subviews().size(), 0u);
  advance(3);
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(third.expired());
}

// The ways no opener takes: the way in with a bounce, and the older full-screen viewer, which
// fades a black screen in and then makes the older gallery at the screenshot, one at a time.
TEST_F(DetailPageTest, TheBounceEndsInPlaceAndTheOlderViewerMakesItsGalleryOnceTheScreenIsIn) {
  auto page = open(Value(Dictionary{{"id", "5"}, {"it", Value::array({"/s0.png", "/s1.png"})},
                                    {"im", Value::array({"/b0.png", "/b1.png"})}}));
  advance(0.5);
  page->showAppDetailViewAninationWithBounce1();
  EXPECT_EQ(page->view()->frame().origin.x, 15);
  advance(0.1);
  EXPECT_EQ(page->view()->frame().origin.x, 0) << "back in place";

  EXPECT_FALSE(page->showBigImageView());
  page->showBigImageAnimation();
  platform::View* black = page->showBigImageView();
  ASSERT_TRUE(black);
  EXPECT_EQ(black->superview(), page->view());
  EXPECT_EQ(black->alpha(), 1);
  const double height = common::screenHeight();
  EXPECT_EQ(page->bigImageAnimationedRect(), Rect(0, (height - 480) / 2, 320, 480));
  EXPECT_FALSE(page->olderGallery()) << "made once the black screen is in";
  advance(0.5);
  ASSERT_TRUE(page->olderGallery());
  EXPECT_EQ(page->olderGallery()->touchedPosition(), 0);
  EXPECT_EQ(page->olderGallery()->delegate().get(), static_cast<BigImageViewControllerDelegate*>(page.get()));
  std::weak_ptr<BigImageViewController> first = std::static_pointer_cast<BigImageViewController>(
      page->olderGallery()->shared_from_this());
  page->showBigImageAnimation();
  advance(0.5);
  EXPECT_TRUE(first.expired()) << "the gallery made before is let go";
  page->hiddenBigImageAnimation();
  EXPECT_EQ(black->alpha(), 0);
}

TEST_F(DetailPageTest, AStoredDetailShowsAtOnceAndAsksOnlyTheUpdateUntilItsStampChanges) {
  server.route("/data/app-5.json", Reply{.body = fx::detailReply(5, "zh-Hans")});
  auto fresh = open(Value(Dictionary{{"id", "5"}}));
  EXPECT_FALSE(fresh->isEnabled());
  settle("/data/app-5.json", 1);
  EXPECT_TRUE(fresh->isEnabled());
  EXPECT_EQ(fresh->record()["dts"], Value("20240101"));
  EXPECT_EQ(fresh->downloadsLabel().text(), "12w+人使用");
  EXPECT_EQ(fresh->starImageView().image(), platform::Image::named("Star9.png"));

  // A reply for another app changes nothing.
  fresh->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0,
                    Value(Dictionary{{"id", 6}, {"n", "other"}}), 1, -1);
  EXPECT_EQ(fresh->record()["id"].integerValue(), 5);

  Value changed = platform::parseJSON(fx::detailReply(5, "zh-Hans"));
  changed.set("dts", "20240202");
  server.route("/data/app-d-5.json", Reply{.body = fx::json(changed)});
  fresh->gobackButton();
  advance(3.5);
  auto stored = Page::create();
  stored->setAppInfoModel(Value(Dictionary{{"id", "5"}}), 5);
  stored->updateUIDataRefreshCommend(false);
  EXPECT_TRUE(stored->isEnabled());
  EXPECT_EQ(stored->nameLabel().text(), fx::wordsIn("zh-Hans")[1].name);
  settle("/data/app-d-5.json", 1);
  settle("/data/app-5.json", 2);
  EXPECT_EQ(server.hits("/data/app-5.json"), 2);
  EXPECT_EQ(server.hits("/data/app-d-5.json"), 1);
}

// The newer root opens an app by its id with the header filled as the record allows: the detail
// brings the name, the rating and the countdown, though the design's detail fill sets none of them.
// Only the older market's root leaves the header to the detail and counts nothing down.
TEST_F(DetailPageTest, AnAppOpenedByItsIdShowsItsNameAndCountdownWithTheDetail) {
  Value detail = platform::parseJSON(fx::detailReply(41, "zh-Hans"));
  detail.set("itm", 1);
  detail.set("ent", static_cast<std::int64_t>(platform::Clock::current().now()) + 3725);
  detail.set("r", "4.5");
  server.route("/data/app-41.json", Reply{.body = fx::json(detail)});
  std::shared_ptr<Page> newer = market_seam::openAppDetail(
      {.record = Value(Dictionary{{"id", "41"}}), .parentType = 0, .share = false, .parentFullScreen = true});
  ASSERT_TRUE(newer);
  EXPECT_EQ(newer->nameLabel().text(), "");
  settle("/data/app-41.json", 1);
  EXPECT_EQ(newer->nameLabel().text(), detail["n"].stringValue());
  EXPECT_EQ(newer->starImageView().image(), platform::Image::named("Star9.png"));
  EXPECT_FALSE(newer->countdownStrip().isHidden());
  EXPECT_EQ(newer->countdownLabel().text(),
            Page::countdownText(detail["ent"].integerValue() - static_cast<std::int64_t>(platform::Clock::current().now())));
  std::shared_ptr<Page> older = market_seam::openAppDetail(
      {.record = Value(Dictionary{{"id", "41"}}), .parentType = 0, .share = false, .refreshAllInfo = true});
  ASSERT_TRUE(older);
  EXPECT_EQ(older->nameLabel().text(), detail["n"].stringValue()) << "the stored detail fills it at once";
  EXPECT_TRUE(older->countdownStrip().isHidden());
  advance(0.5);
}

// Before its detail the header shows the app's own icon (the detail icon, asked for though the list
// icon is at hand) and no size; the fold control is its picture and label on the page.
TEST_F(DetailPageTest, TheHeaderAsksTheDetailIconAndShowsNoSizeBeforeTheDetail) {
  server.route("/lic.png", Reply{.body = detailPng(57, 57)});
  server.route("/dic.png", Reply{.body = detailPng(78, 78)});
  bool kept = false;
  platform::ImageCache::shared().prefetch(server.url("/lic.png"), &kept, [&kept] { kept = true; });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(kept);
  auto page = open(Value(Dictionary{{"id", "42"}, {"n", "Tide"}, {"s", "12 MB"}, {"lic", server.url("/lic.png")},
                                    {"dic", server.url("/dic.png")}}));
  EXPECT_EQ(page->sizeLabel().text(), "");
  settle("/dic.png", 1);
  EXPECT_EQ(server.hits("/dic.png"), 1);
  EXPECT_FALSE(page->isEnabled()) << "no detail came";
  page->refreshPriceView();
  EXPECT_EQ(page->sizeLabel().text(), "");
  for (const auto& part : page->showMoreButton().subviews()) {
    EXPECT_EQ(part->backgroundColor().alpha, 0) << "no plate behind the fold control";
  }
}

// The share carries the app's id whole, past 32 bits.
TEST_F(DetailPageTest, TheShareCarriesTheWholeAppId) {
  auto page = Page::create();
  page->setAppInfoModel(Value(Dictionary{{"id", "5000000001"}, {"n", "Tide"}}), 5);
  page->updateUIDataRefreshCommend(false);
  EXPECT_EQ(page->shareData()->appId, 5000000001);
}

TEST_F(DetailPageTest, FailuresShowOneToastIn2Point2Seconds) {
  auto page = Page::create();
  page->setAppInfoModel(Value(Dictionary{{"id", "5"}}), 5);
  auto fail = [&](int error) {
    page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, error, Value(), 0, -1);
  };
  // The texts the toast shows, in order, sampled every 0.1 s.
  std::vector<std::string> shownTexts;
  auto watch = [&](double seconds) {
    for (double t = 0; t < seconds; t += 0.1) {
      advance(0.1);
      const auto& view = kAppToastView::sharedeInstance().view();
      if (!kAppToastView::sharedeInstance().isDisplayRunning() || !view) continue;
      const std::string text = view->textView().text();
      if (shownTexts.empty() || shownTexts.back() != text) shownTexts.push_back(text);
    }
  };
  const std::string noNetwork = platform::localizedString("appMarketNoNetTip");
  const std::string failed = platform::localizedString("appMarketHttpRequestErrorTip");
  fail(DataSource::kErrorNoNetwork);
  watch(1);
  fail(DataSource::kErrorFailed);  // 1 s after the first: no toast
  watch(1.1);
  fail(DataSource::kErrorFailed);  // 2.1 s: still none
  watch(0.2);
  // A toast taken in at 1 s would show from 2.2 s on.
  EXPECT_EQ(shownTexts, std::vector<std::string>{noNetwork});
  fail(DataSource::kErrorFailed);  // 2.3 s: its own toast
  watch(6);
  EXPECT_EQ(shownTexts, (std::vector<std::string>{noNetwork, failed}));
}

TEST_F(DetailPageTest, DownloadsOpenTheStorePageOrAWebLinkAndTellTheMedals) {
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  record.set("ju", "0");
  record.set("u", "https://apps.example/app/id8");
  auto store = open(record, "1006");
  store->userSelectedDownloadApp();
  advance(0.1);
  auto page = platform::StoreProductPage::presented();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->itemId(), "8");
  EXPECT_TRUE(notices.empty());
  page->pressDone();
  advance(0.1);
  EXPECT_TRUE(notices.empty());
  advance(0.5);
  EXPECT_EQ(notices, std::vector<std::string>{Page::kDownloadNotification});
  page->dismiss(false);

  // A web download, and "ju" "0" on a system before 6, which shows no store page in the program:
  // the link opens and the medals hear of it at once.
  const platform::DeviceProfile phone = platform::Device::current().profile();
  for (const auto& [ju, system] : std::vector<std::pair<std::string, std::string>>{{"1", phone.systemVersion}, {"0", "5.1.1"}}) {
    notices.clear();
    record.set("ju", ju);
    platform::DeviceProfile profile = phone;
    profile.systemVersion = system;
    platform::Device::setProfile(profile);
    auto web = Page::create();
    web->setAppInfoModel(record, 5);
    web->userSelectedDownloadApp();
    EXPECT_FALSE(platform::StoreProductPage::presented()) << system;
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().back(), "https://apps.example/app/id8") << system;
    EXPECT_EQ(notices, std::vector<std::string>{Page::kDownloadNotification}) << system;
  }
  platform::Device::setProfile(phone);
  record.set("ju", "1");

  notices.clear();
  record.set("u", "javascript:alert(1)");
  auto hostile = Page::create();
  hostile->setAppInfoModel(record, 5);
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  hostile->userSelectedDownloadApp();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  EXPECT_TRUE(notices.empty());

  // An app without an id: its link opens, and the medals hear of a download all the same.
  record.set("u", "https://apps.example/app/id8");
  record.set("id", Value());
  auto anonymous = Page::create();
  anonymous->setAppInfoModel(record, 5);
  anonymous->userSelectedDownloadApp();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened + 1);
  EXPECT_EQ(notices, std::vector<std::string>{Page::kDownloadNotification});
  notices.clear();

  // The report without a position: a detail page's, the given id, the record's flag or "0".
  for (const auto& [flag, enable] : std::vector<std::pair<Value, std::string>>{{Value(), "0"}, {Value("e1"), "e1"}}) {
    record.set("e", flag);
    auto reporter = Page::create();
    reporter->setAppInfoModel(record, 5);
    reporter->postDownloadCountByAppId("77");
    ASSERT_TRUE(platform::testing::settle());
    std::vector<platform::testing::ServedRequest> reports = server.requests();
    std::erase_if(reports, [](const platform::testing::ServedRequest& request) {
      return request.path != "/count" || request.query.find("appid=77&") == std::string::npos;
    });
    ASSERT_FALSE(reports.empty()) << enable;
    const std::string& query = reports.back().query;
    EXPECT_NE(query.find("&source=corvaneDetail&"), std::string::npos) << query;
    EXPECT_NE(query.find("&enable=" + enable + "&"), std::string::npos) << query;
    EXPECT_EQ(query.find("&pos="), std::string::npos) << query;
  }
}

// A genre wider than the icon widens its badge to the right, short of the price view, and reads
// whole at the badge's font; only the longest shrinks, and then a little.
TEST_F(DetailPageTest, AGenreWiderThanTheIconWidensItsBadgeShortOfThePriceView) {
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  const std::vector<std::tuple<std::string, bool, double>> rows = {
      {"工具", false, 14}, {"Productivity", true, 14}, {"Health & Fitness", true, 14}, {"ヘルスケア/フィットネス", true, 12}};
  for (const auto& [genre, widens, leastSize] : rows) {
    record.set("gn", genre);
    auto page = Page::create();
    page->setAppInfoModel(record, 5);
    page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, record, 1, -1);
    const platform::Label& label = page->genreLabel();
    ASSERT_EQ(label.text(), genre);
    const platform::Font drawn = label.fontForDrawing();
    EXPECT_GE(drawn.pointSize(), leastSize) << genre;
    EXPECT_LE(platform::measureText(genre, drawn).width, label.bounds().size.width) << genre;
    const platform::Rect badge = label.superview()->frame();
    EXPECT_EQ(badge.size.width > 78, widens) << genre;
    EXPECT_LE(label.convertRectToView(label.bounds(), &page->priceView()).maxX(), 0) << genre;
  }
}

// A record that opens the store page in the program ("ju" "0") opens it only for a plain decimal
// id within 64 bits; any other id opens nothing and is logged once. Every tap still reports.
TEST_F(DetailPageTest, TheDownloadTapOpensTheStorePageOnlyForAPlainDecimalStoreId) {
  const std::shared_ptr<RecordingProductPages> pages = recordProductPages();
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(host);
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  record.set("ju", "0");
  record.set("u", "https://apps.example/app/id8");
  auto page = open(record, "1006");
  advance(0.5);
  const int reported = server.hits("/count");
  for (const auto& [id, storeId] : serverStoreIdCases()) {
    record.set("id", id);
    page->setAppInfoModel(record, 5, "1006");
    pages->presented.clear();
    platform::LogCapture log;
    EXPECT_EQ(platform::TouchDispatcher::shared().tap(page->priceView().downloadBtn()).get(),
              &page->priceView().downloadBtn())
        << id;
    EXPECT_EQ(pages->presented, storeId ? std::vector<std::uint64_t>{*storeId} : std::vector<std::uint64_t>{}) << id;
    EXPECT_EQ(refusedStorePages(log), storeId ? 0 : 1) << id;
  }
  EXPECT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/count") - reported, static_cast<int>(serverStoreIdCases().size()));
  EXPECT_TRUE(notices.empty()) << "the medals hear of a download only when its store page closes";
}

TEST_F(DetailPageTest, FieldsOfTheWrongKindShowNothingForThemAndTheRestAsUsual) {
  Value good = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  good.set("im", Value::array({server.url("/big-1.png"), server.url("/big-2.png")}));
  const struct {
    const char* key;
    Value wrong;
    std::function<bool(const Page&)> showsNothingForIt;
  } cases[] = {
      {"d", Value::array({Value(5)}), [](const Page& page) { return page.downloadsLabel().text() == "0人使用"; }},
      {"r", Value(Dictionary{{"r", "4.5"}}), [](const Page& page) { return page.starImageView().image() == nullptr; }},
      {"ent", Value("soon"), [](const Page& page) { return page.countdownStrip().isHidden(); }},
      {"ent", Value(std::numeric_limits<std::int64_t>::min()), [](const Page& page) { return page.countdownStrip().isHidden(); }},
      // The small screenshots are not needed for the big ones.
      {"it", Value("https://apps.example/shot.png"),
       [count = good["im"].count()](const Page& page) { return count > 0 && page.gallery().waitViews().size() == count; }},
      {"im", Value(Dictionary{{"0", "https://apps.example/shot.png"}}), [](const Page& page) { return page.gallery().waitViews().empty(); }},
  };
  for (const auto& c : cases) {
    Value record = good;
    record.set(c.key, c.wrong);
    record.set("itm", 1);
    auto page = Page::create();
    page->setAppInfoModel(Value(Dictionary{{"id", "8"}}), 5);
    page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, record, 1, -1);
    EXPECT_TRUE(page->isEnabled()) << c.key;
    EXPECT_EQ(page->nameLabel().text(), good["n"].stringValue()) << c.key;
    EXPECT_TRUE(c.showsNothingForIt(*page)) << c.key;
  }
}

TEST_F(DetailPageTest, TheChatAppsReturnModeTurnsTheDownloadIntoAShare) {
  auto page = Page::create();
  page->setWeixinShare(true);
  page->setAppInfoModel(platform::parseJSON(fx::detailReply(8, "zh-Hans")), 5);
  page->updateUIDataRefreshCommend(false);
  EXPECT_EQ(page->priceView().downloadLabel().text(), "分享");
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  page->userSelectedDownloadApp();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened);
  EXPECT_TRUE(notices.empty());
}

TEST_F(DetailPageTest, TheChatAppsReturnModeOffersCancelBackToTheChatApp) {
  auto page = Page::create();
  page->setWeixinShare(true);
  std::shared_ptr<platform::BarButtonItem> item = page->navigationItem().rightBarButtonItem();
  ASSERT_TRUE(item);
  auto cancel = std::dynamic_pointer_cast<platform::Button>(item->customView());
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->frame(), Rect(0, 0, 60, 30));
  EXPECT_EQ(cancel->titleForState(platform::ControlState::kNormal), platform::localizedString("cancel"));
  EXPECT_EQ(cancel->titleLabel().font().pointSize(), 14);
  // Shown as the right item of a navigation bar, the button takes a tap.
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(cancel);
  const std::size_t before = platform::ServiceJournal::shared().calls("chatapp", "openApp").size();
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(*cancel));
  EXPECT_EQ(platform::ServiceJournal::shared().calls("chatapp", "openApp").size(), before + 1) << "back to the chat app";
  page->setWeixinShare(false);
  EXPECT_FALSE(page->navigationItem().rightBarButtonItem());

  platform::Reachability::setOverride(platform::NetworkStatus::NotReachable);
  EXPECT_FALSE(Page::checkNetEnable());
  platform::Reachability::setOverride(platform::NetworkStatus::ReachableViaWWAN);
  EXPECT_TRUE(Page::checkNetEnable());
}

TEST_F(DetailPageTest, TheFavouriteConfirmationHoldsThePageAndTheCommonToolBarTurnsToTheFront) {
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(host);
  platform::Screen::setMainBounds({320, 480});
  server.route("/data/app-8.json", Reply{.body = fx::detailReply(8, "zh-Hans")});
  server.route("/data/app-d-8.json", Reply{.body = fx::detailReply(8, "zh-Hans")});
  auto page = open(platform::parseJSON(fx::detailReply(8, "zh-Hans")));
  advance(0.5);
  platform::View& overlay = page->favoriteOverlay();
  EXPECT_EQ(overlay.superview().get(), window.get());
  EXPECT_TRUE(overlay.isHidden());
  page->showFavoriteAnimation();
  EXPECT_FALSE(overlay.isHidden());
  advance(0.3);
  page->gobackButton();
  advance(1);
  EXPECT_TRUE(page->view()->superview()) << "the page stays while the confirmation moves";
  page->hiddenFavoriteAppAnimation();
  advance(0.5);
  EXPECT_TRUE(overlay.isHidden());
  EXPECT_FALSE(page->isFavoriteAnimating());
  page->showFavoriteAnimation();
  advance(0.3);
  EXPECT_TRUE(platform::renderScreenToPNG(platform::testing::galleryPicturePath("detail_favorite_zh-Hans_480.png")));
  page->hiddenFavoriteAppAnimation();
  advance(0.5);

  page->showToolbar();
  auto cube = std::dynamic_pointer_cast<const platform::TransitionAnimation>(
      page->toolbarView().layer().animationForKey(Page::kShowCommonToolbarKey));
  ASSERT_TRUE(cube);
  EXPECT_EQ(cube->type, platform::TransitionType::Cube);
  EXPECT_EQ(cube->subtype, platform::TransitionSubtype::FromBottom);
  EXPECT_EQ(cube->duration, Page::kToolbarSwapSeconds);
  EXPECT_EQ(page->toolbarView().subviews().back().get(), &page->commonToolbar());
  page->setWeixinShare(true);
  EXPECT_TRUE(page->commonToolbar().isHidden()) << "the chat app's return mode hides the common bar";

  page->gobackButton();
  advance(1);
  EXPECT_FALSE(page->view()->superview()) << "closes once the confirmation is gone";
}

TEST_F(DetailPageTest, TheCountdownShowsWholeHoursAndHidesWhenThePeriodIsOver) {
  const std::int64_t now = static_cast<std::int64_t>(platform::Clock::current().now());
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  record.set("itm", 1);
  record.set("ent", now + 3725);
  auto page = Page::create();
  page->setAppInfoModel(record, 5);
  page->updateUIDataRefreshCommend(false);
  EXPECT_FALSE(page->countdownStrip().isHidden());
  EXPECT_EQ(page->countdownLabel().text(), "01:02:05");
  // An end thousands of hours off (the fixture's, seen from an early clock) keeps every hour and
  // is drawn small enough to stay whole on the strip.
  record.set("ent", now + 27007 * 3600 + 47 * 60);
  auto far = Page::create();
  far->setAppInfoModel(record, 5);
  far->updateUIDataRefreshCommend(false);
  const platform::Label& farLabel = far->countdownLabel();
  EXPECT_EQ(farLabel.text(), "27007:47:00");
  EXPECT_LE(platform::measureText(farLabel.text(), farLabel.fontForDrawing()).width, farLabel.bounds().size.width);
  EXPECT_LE(farLabel.frame().maxX(), far->countdownStrip().bounds().size.width);
  record.set("itm", 2);
  record.set("ent", now - 1);
  auto over = Page::create();
  over->setAppInfoModel(record, 5);
  over->updateUIDataRefreshCommend(false);
  EXPECT_TRUE(over->countdownStrip().isHidden());
  EXPECT_FALSE(over->isCountingDown());
}

// The close stops the count but leaves the strip on the icon, so that it slides out with the page.
TEST_F(DetailPageTest, TheCloseStopsTheCountdownWhileItsStripLeavesWithThePageAndThePlugInBarStaysTransparent) {
  const std::int64_t now = static_cast<std::int64_t>(platform::Clock::current().now());
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  record.set("itm", 1);
  record.set("ent", now + 3725);
  auto page = open(record);
  advance(0.8);
  ASSERT_TRUE(page->isCountingDown());
  page->gobackButton();
  EXPECT_FALSE(page->isCountingDown());
  const std::string shown = page->countdownLabel().text();
  // Past the count's next second, before the 0.4 s slide ends.
  advance(0.35);
  ASSERT_NE(page->view()->superview(), nullptr) << "still sliding out";
  EXPECT_FALSE(page->countdownStrip().isHidden());
  EXPECT_EQ(page->countdownLabel().text(), shown);
  // The plug-in bar, never raised, lies under the figures fully transparent, with its notice.
  const platform::View& plugIn = page->plugInBar();
  EXPECT_EQ(plugIn.frame(), Rect(0, 103, 320, 22));
  EXPECT_EQ(plugIn.alpha(), 0);
  const bool told = std::any_of(plugIn.subviews().begin(), plugIn.subviews().end(), [](const auto& part) {
    const auto* label = dynamic_cast<const platform::Label*>(part.get());
    return label && label->text() == "内置增值服务插件";
  });
  EXPECT_TRUE(told);
}

TEST_F(DetailPageTest, ALongDescriptionFoldsAndAPullOf70OpensTheScreenshotFullScreen) {
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  std::string text;
  for (int i = 0; i < 40; ++i) text += "潮汐时钟告诉你何时出海。";
  record.set("di", text);
  server.route("/shot.png", Reply{.body = detailPng(640, 960)});
  record.set("im", Value::array({server.url("/shot.png")}));
  // Three lines of description fit the folded 54 points and show no "more"; a fourth needs it.
  const platform::Font font = platform::Font::systemFont(14);
  for (const auto& [lines, pull] : std::vector<std::pair<const char*, bool>>{{"一\n二\n三", false}, {"一\n二\n三\n四", true}}) {
    ASSERT_EQ(platform::measureText(lines, font, {300, 20000}).height > Page::kFoldedTextHeight, pull) << lines;
    Value shortRecord = record;
    shortRecord.set("di", lines);
    auto folded = Page::create();
    folded->setAppInfoModel(shortRecord, 5);
    folded->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, shortRecord, 1, -1);
    ASSERT_TRUE(folded->isEnabled());
    EXPECT_EQ(folded->needsPull(), pull) << lines;
    EXPECT_EQ(folded->showMoreButton().isHidden(), !pull) << lines;
  }
  auto page = open(record);
  page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, record, 1, -1);
  advance(0.5);
  ASSERT_TRUE(page->isEnabled());
  EXPECT_TRUE(page->needsPull());
  EXPECT_FALSE(page->showMoreButton().isHidden());
  page->showDetailTextView();
  EXPECT_TRUE(page->isPicked());
  EXPECT_GT(page->textLabel().frame().size.height, Page::kFoldedTextHeight);
  advance(1);
  page->showDetailTextView();
  advance(1);
  EXPECT_FALSE(page->isPicked());
  EXPECT_DOUBLE_EQ(page->textLabel().frame().size.height, Page::kFoldedTextHeight);

  page->baseScrollView().setContentOffset({0, -69});
  EXPECT_FALSE(page->isFullScreen());
  EXPECT_DOUBLE_EQ(page->topView().frame().origin.y, -209);
  page->baseScrollView().setContentOffset({0, -70});
  EXPECT_TRUE(page->isFullScreen());
  advance(1);
  EXPECT_TRUE(page->downView().isHidden());
  page->BigImageViewControllerDisappearAtIndex(0, true, false);
  EXPECT_FALSE(page->topView().isUserInteractionEnabled()) << "the gallery holds still while it turns back";
  page->resetuserInteractionEnabled();
  EXPECT_TRUE(page->topView().isUserInteractionEnabled());
  advance(1);
  EXPECT_FALSE(page->isFullScreen());
  EXPECT_FALSE(page->downView().isHidden());
  EXPECT_DOUBLE_EQ(page->topView().frame().origin.y, -140);
  page->baseScrollView().setContentOffset({0, 40});
  EXPECT_TRUE(page->navigationStrip().isHidden());
}

// The statistics' records of an operation: the analytics labels, and the usage statistics' count.
std::vector<std::string> analyticsLabels() {
  std::vector<std::string> labels;
  for (const auto& call : platform::ServiceJournal::shared().calls("analytics", "sendEvent")) {
    labels.push_back(platform::valueFor(call.arguments, "label").stringValue());
  }
  return labels;
}
std::int64_t usesCounted(TqmStat& stat, const std::string& func) {
  std::int64_t times = 0;
  for (const TqmStatV5Record& record : stat.recorder().allRecords()) {
    if (record.valueForKey("func") == Value(func)) times += record.valueForKey("times").integerValue();
  }
  return times;
}

// Going full screen, the navigation strip leaves upwards from where it stands by the height of the
// bars above the screenshots: 55 points on system 7, 44 on the others. A pull has brought it to
// y 10 first; a tap on a screenshot finds it at its place, y 20.
TEST_F(DetailPageTest, TheNavigationStripLeavesUpwardsByTheSystemsBarHeight) {
  server.route("/shot.png", Reply{.body = detailPng(640, 960)});
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  record.set("im", Value::array({server.url("/shot.png")}));
  const platform::DeviceProfile phone = platform::Device::current().profile();
  struct Case {
    const char* system;
    bool pulled;
    double y;
  };
  for (const Case& c : {Case{"7.0.4", false, 20 - 55}, Case{"6.1.3", false, 20 - 44}, Case{"7.0.4", true, 10 - 55},
                        Case{"6.1.3", true, 10 - 44}}) {
    platform::DeviceProfile profile = phone;
    profile.systemVersion = c.system;
    platform::Device::setProfile(profile);
    auto page = open(record);
    page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, record, 1, -1);
    advance(0.5);
    if (c.pulled) {
      page->baseScrollView().setContentOffset({0, -70});
      ASSERT_TRUE(page->isFullScreen()) << c.system;
    } else {
      page->showBigAnimation();
    }
    advance(1);
    EXPECT_DOUBLE_EQ(page->navigationStrip().frame().origin.y, c.y) << c.system << (c.pulled ? " pulled" : "");
    EXPECT_TRUE(page->navigationStrip().isHidden()) << c.system;
    page->gobackButton();
    advance(3.5);
  }
  platform::Device::setProfile(phone);
}

TEST_F(DetailPageTest, TheFoldHoldsEveryTouchAndAGuessedAppMovesInFromTheRight) {
  kGATracker::sharedTracker().startTrackerWithAccountID(kGATracker::kApplicationTrackingId);
  std::shared_ptr<TqmStat> stat = TqmStat::initSharedInstanceWithArgsEnviroment(TqmStatInitArgs::argsWithEnviroment({}));
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(host);
  Value record = platform::parseJSON(fx::detailReply(8, "zh-Hans"));
  std::string text;
  for (int i = 0; i < 20; ++i) text += "潮汐时钟告诉你何时出海。";
  record.set("di", text);
  auto page = open(record);
  page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppDetail, 0, record, 1, -1);
  advance(0.5);
  ASSERT_TRUE(page->needsPull());
  platform::TouchDispatcher& touches = platform::TouchDispatcher::shared();

  ASSERT_TRUE(touches.tap(page->showMoreButton()));
  ASSERT_TRUE(page->isPicked());
  const double duration = Page::foldDuration(page->textLabel().frame().size.height);
  EXPECT_TRUE(touches.isIgnoringInteractionEvents());
  EXPECT_FALSE(touches.tap(page->showMoreButton())) << "no touch reaches the application during the fold";
  EXPECT_TRUE(page->isPicked());
  platform::RunLoop::main().advanceBy(duration - 0.05);
  EXPECT_TRUE(touches.isIgnoringInteractionEvents());
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_FALSE(touches.isIgnoringInteractionEvents());
  ASSERT_TRUE(touches.tap(page->showMoreButton()));
  EXPECT_FALSE(page->isPicked());
  advance(1);
  auto counted = [](const std::vector<std::string>& labels, const std::string& label) {
    return std::count(labels.begin(), labels.end(), label);
  };
  EXPECT_EQ(counted(analyticsLabels(), "应用详情.展开更多"), 1) << "unfolding counts, folding does not";
  EXPECT_EQ(usesCounted(*stat, "APPDetail.showMoreInfo"), 1);

  // The guessed apps: the second is another app, the first this one.
  platform::Array apps = fx::apps(20, 4, "zh-Hans");
  apps[0].set("id", record["id"]);
  const Value guessed(apps);
  page->dataSource(DataSource::sharedSingleton(), DataSource::kIdentify_AppRecommand, 0, guessed, 2, -1);
  // The guessed apps lie below the screen's bottom: scrolled up into view.
  const Rect icon = page->recommendIcon(0).convertRectToView(page->recommendIcon(0).bounds(), host.get());
  page->baseScrollView().setContentOffset({0, std::max(0.0, icon.maxY() + 10 - host->bounds().height())});
  ASSERT_TRUE(touches.tap(page->recommendIcon(0)));
  EXPECT_EQ(page->record()["id"].stringValue(), record["id"].stringValue()) << "the page's own app opens nothing";
  EXPECT_FALSE(page->view()->layer().animationForKey(Page::kSwitchTransitionKey));
  ASSERT_TRUE(touches.tap(page->recommendIcon(1)));
  EXPECT_EQ(page->record()["id"].stringValue(), guessed[1]["id"].stringValue());
  auto moveIn = std::dynamic_pointer_cast<const platform::TransitionAnimation>(
      page->view()->layer().animationForKey(Page::kSwitchTransitionKey));
  ASSERT_TRUE(moveIn);
  EXPECT_EQ(moveIn->type, platform::TransitionType::MoveIn);
  EXPECT_EQ(moveIn->subtype, platform::TransitionSubtype::FromRight);
  EXPECT_EQ(moveIn->duration, Page::kSwitchSeconds);
  EXPECT_EQ(moveIn->timingFunction, platform::TimingFunction::linear());
  EXPECT_EQ(counted(analyticsLabels(), "应用详情.猜你喜欢"), 2) << "every touch of a guessed app counts";
  EXPECT_EQ(usesCounted(*stat, "AppDetail.guessYouLikeAPPShow"), 2);
  advance(1);

  // A finger on the refresh control darkens its label; leaving the control lightens it, and a
  // finger lifted outside asks nothing.
  platform::Button& refresh = page->refreshRecommendButton();
  const Rect control = refresh.convertRectToView(refresh.bounds(), nullptr);
  const int asked = server.hits("/guessNew");
  ASSERT_TRUE(touches.touch({control.midX(), control.midY()}, platform::TouchPhase::Began));
  EXPECT_EQ(page->refreshRecommendLabel().textColor(), platform::Color::blackColor());
  touches.touch({control.minX() - 120, control.midY()}, platform::TouchPhase::Moved);
  EXPECT_EQ(page->refreshRecommendLabel().textColor(), platform::Color::whiteColor());
  touches.touch({control.minX() - 120, control.midY()}, platform::TouchPhase::Ended);
  EXPECT_EQ(page->refreshRecommendLabel().textColor(), platform::Color::whiteColor());
  advance(0.5);
  EXPECT_EQ(server.hits("/guessNew"), asked);
}

TEST_F(DetailPageTest, TheOlderMarketsRowsOpenThePageThroughTheSeam) {
  platform::LogCapture log;
  market_seam::openAppDetail({Value(Dictionary{{"id", "5"}}), 0, false});
  EXPECT_TRUE(log.contains("app detail page for app 5, list 0"));
  // The home tab's "show this app" goes the same way.
  installMarketScreensModule();
  ASSERT_TRUE(marketPagesPort().isInstalled());
  marketPagesPort().get()->showAppDetailWithAppId("77");
  EXPECT_TRUE(log.contains("app detail page for app 77, list 0"));
  advance(4);
}

// --- The screenshot viewer --------------------------------------------------------------------------

class ViewerTest : public ::testing::Test {
 protected:
  void build(std::vector<std::string> paths) {
    std::vector<std::string> urls;
    for (const auto& path : paths) urls.push_back(path.empty() ? "" : server.url(path));
    viewer->view();
    viewer->updateViewWithSmallImageURLArray({}, urls, 0, "5");
  }
  // Every screenshot asked for in, then that page shown.
  void settleAndCheckShown(int page) {
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_EQ(viewer->page(static_cast<std::size_t>(page)).imageStatus(), ImageWaitView::kLoaded) << page;
  }
  platform::testing::HttpTestServer server;
  std::shared_ptr<NewBigImageViewController> viewer = NewBigImageViewController::create();
};

TEST_F(ViewerTest, PagesLoadTheShownOneAndItsNeighbours) {
  for (int i = 0; i < 5; ++i) server.route("/s" + std::to_string(i) + ".png", Reply{.body = detailPng(64, 96)});
  build({"/s0.png", "/s1.png", "/s2.png", "/s3.png", "/s4.png"});
  settleAndCheckShown(0);
  settleAndCheckShown(1);
  EXPECT_EQ(server.hits("/s2.png"), 0);
  viewer->imageScrollView().setContentOffset({2 * NewBigImageViewController::pageStep(), 0});
  settleAndCheckShown(3);
  EXPECT_EQ(viewer->touchedPosition(), 2);
  EXPECT_EQ(server.hits("/s2.png"), 1);
  EXPECT_EQ(server.hits("/s3.png"), 1);
  EXPECT_EQ(server.hits("/s4.png"), 0);
  // Opened at the fourth screenshot: the scroll view starts four page steps (width + 20) along.
  auto later = NewBigImageViewController::create();
  later->view();
  later->updateViewWithSmallImageURLArray({}, {server.url("/s0.png"), server.url("/s1.png"), server.url("/s2.png"), server.url("/s3.png")},
                                          3, "5");
  EXPECT_DOUBLE_EQ(NewBigImageViewController::pageStep(), 340);
  EXPECT_DOUBLE_EQ(later->imageScrollView().contentOffset().x, 3 * 340 + 1);
  EXPECT_EQ(later->touchedPosition(), 3);
}

// A screenshot the image cache holds shows at once, fitted inside the page and decoded at the pixels
// it fills there: it was decoded whole, 1280 x 1920 for 640 x 960 on either screen.
// A cached screenshot's file is decoded off the main thread, once for the page's picture and the
// picture it shows meanwhile, which share the address.
TEST_F(ViewerTest, ACachedScreenshotShowsATurnLaterFromOneDecode) {
  for (double height : {480.0, 568.0}) {
    platform::Screen::setMainBounds({320, height});
    const std::string path = "/cached" + std::to_string(static_cast<int>(height)) + ".png";
    server.route(path, Reply{.body = detailPng(1280, 1920)});
    bool kept = false;
    platform::ImageCache::shared().prefetch(server.url(path), &kept, [&kept] { kept = true; });
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(kept);
    viewer = NewBigImageViewController::create();
    build({path});
    EXPECT_FALSE(viewer->page(0).imageView().image()) << "no file is decoded in the asking turn";
    ASSERT_TRUE(platform::testing::settle());
    std::shared_ptr<const platform::Image> shown = viewer->page(0).imageView().image();
    ASSERT_TRUE(shown) << height;
    EXPECT_EQ(viewer->page(0).imageStatus(), ImageWaitView::kLoaded);
    EXPECT_EQ(shown->size(), (platform::Size{1280, 1920})) << "placed as the whole picture is";
    EXPECT_EQ(server.hits(path), 1) << "the kept file, not the network";
  }
}

TEST_F(ViewerTest, AFailedScreenshotStopsItsSpinnerAndIsAskedAgainWhenShown) {
  server.route("/gone.png", Reply{.status = 404});
  build({"/gone.png"});
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(server.hits("/gone.png"), 1);
  ASSERT_EQ(viewer->page(0).imageStatus(), 0);
  server.route("/gone.png", Reply{.body = detailPng(64, 96)});
  viewer->showNumIndexImage(0);
  settleAndCheckShown(0);
}

// Each screenshot is a page made at once, shown or not: a list longer than the bound is refused
// whole, one at it makes its pages and asks for the shown one and its neighbour only.
TEST_F(ViewerTest, AListOverTheBoundMakesNoPageAndOneAtItPagesAsUsual) {
  server.setFallback([png = detailPng(64, 96)](const platform::testing::ServedRequest&) { return Reply{.body = png}; });
  auto paths = [](std::size_t count) {
    std::vector<std::string> listed;
    for (std::size_t n = 0; n < count; ++n) listed.push_back("/s" + std::to_string(n) + ".png");
    return listed;
  };
  const std::size_t most = NewBigImageViewController::kMostScreenshots;
  {
    platform::LogCapture log;
    build(paths(most + 1));
    EXPECT_TRUE(log.contains("the screenshots of app 5 are refused: it lists 33, more than 32"));
  }
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(viewer->waitViews().empty());
  EXPECT_TRUE(server.requests().empty());

  build(paths(most));
  settleAndCheckShown(0);
  EXPECT_EQ(viewer->waitViews().size(), most);
  EXPECT_EQ(server.requests().size(), 2u);
}

// The shown page is asked for only when its text forms a URL; its neighbours whatever it holds.
TEST_F(ViewerTest, APageWhoseTextIsNoURLStaysIdleAndItsNeighbourLoads) {
  server.route("/s1.png", Reply{.body = detailPng(64, 96)});
  viewer->view();
  viewer->updateViewWithSmallImageURLArray({}, {"shot one.png", server.url("/s1.png")}, 0, "5");
  settleAndCheckShown(1);
  EXPECT_EQ(viewer->page(0).imageStatus(), ImageWaitView::kIdle);
  EXPECT_EQ(server.hits("/s1.png"), 1);
}

// The pages are the large screenshots: the thumbnails, however many, are not bounded.
TEST_F(ViewerTest, ManyThumbnailsWithAFewLargeScreenshotsMakeAPageEach) {
  server.setFallback([png = detailPng(64, 96)](const platform::testing::ServedRequest&) { return Reply{.body = png}; });
  std::vector<std::string> thumbnails(NewBigImageViewController::kMostScreenshots + 1, server.url("/t.png"));
  viewer->view();
  viewer->updateViewWithSmallImageURLArray(thumbnails, {server.url("/s0.png"), server.url("/s1.png")}, 0, "5");
  ASSERT_EQ(viewer->waitViews().size(), 2u);
  settleAndCheckShown(0);
}

// The strip is the screenshot gallery's kind: the detail page hears its taps as the gallery's
// delegate, with the tapped page's index and its flags.
TEST_F(ViewerTest, TheStripIsAGalleryWhoseTapsCarryThePagesFlags) {
  struct Taps : BigImageViewControllerDelegate {
    std::vector<std::tuple<int, bool, bool>> told;
    void BigImageViewControllerDisappearAtIndex(int) override { told.emplace_back(-1, false, false); }
    void BigImageViewControllerDisappearAtIndex(int page, bool big, bool wide) override { told.emplace_back(page, big, wide); }
  };
  auto taps = std::make_shared<Taps>();
  std::shared_ptr<BigImageViewController> gallery = viewer;
  gallery->setDelegate(taps);
  build({"/s0.png", "/s1.png"});
  viewer->page(1).setImage(platform::Image::fromData(detailPng(960, 640)), "", false);
  viewer->reSetIsFullImage();
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(viewer->view());
  viewer->imageScrollView().setContentOffset({NewBigImageViewController::pageStep(), 0});
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(viewer->page(1).button()));
  EXPECT_EQ(taps->told, (std::vector<std::tuple<int, bool, bool>>{{1, true, true}}));
}

// A page tells any delegate of its tap with its two flags, through the operation that carries them
// (the plain one stays for pages that have none).
TEST_F(ViewerTest, APageTellsItsDelegateOfATapWithItsFlags) {
  struct Listener : ImageWaitViewDelegate {
    std::vector<std::tuple<int, bool, bool>> told;
    void ImageWaitViewUserClickImage(ImageWaitView&, platform::ImageView&) override { told.emplace_back(-1, false, false); }
    void ImageWaitViewUserClickImage(ImageWaitView& page, platform::ImageView& image, bool big, bool wide) override {
      EXPECT_EQ(&image, &page.imageView());
      told.emplace_back(static_cast<int>(page.userInfo()["index"].integerValue()), big, wide);
    }
  };
  auto listener = std::make_shared<Listener>();
  auto page = std::make_shared<NewImageWaitView>(Rect(0, 0, 320, 480));
  page->setUserInfo(Value(Dictionary{{"index", 3}}));
  page->setDelegate(listener);
  page->setImage(platform::Image::fromData(detailPng(960, 640)), "", false);
  auto window = std::make_shared<platform::Window>();
  window->makeKeyAndVisible();
  window->addSubview(page);
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(page->button()));
  page->reSetIsBigImage();
  ASSERT_TRUE(platform::TouchDispatcher::shared().tap(page->button()));
  EXPECT_EQ(listener->told, (std::vector<std::tuple<int, bool, bool>>{{3, false, true}, {3, true, true}}));
}

void expectFrameNear(const Rect& actual, const Rect& expected, double screenHeight) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-6) << screenHeight;
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-6) << screenHeight;
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-6) << screenHeight;
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-6) << screenHeight;
}

TEST_F(ViewerTest, WideScreenshotsLieInTheBandAndTurnFullScreenUprightOnesFillThePage) {
  struct Case {
    double screenHeight;
    Rect wide, upright;
  };
  for (const Case& c : {Case{480, Rect(0, 125, 320, 250), Rect(25, 0, 270, 480)},
                        Case{568, Rect(0, 125, 320, 568 * 2.0 / 3 - 70), Rect(0, 0, 320, 568)}}) {
    platform::Screen::setMainBounds({320, c.screenHeight});
    NewImageWaitView page(Rect(0, 0, 320, c.screenHeight));
    page.setImage(platform::Image::fromData(detailPng(960, 640)), "", false);
    expectFrameNear(page.imageView().frame(), c.wide, c.screenHeight);
    page.reSetIsBigImage();
    page.changeItFrame(false);
    expectFrameNear(page.imageView().frame(), Rect(0, 0, 320, c.screenHeight), c.screenHeight);
    NewImageWaitView upright(Rect(0, 0, 320, c.screenHeight));
    upright.setImage(platform::Image::fromData(detailPng(640, 960)), "", false);
    upright.changeItFrame(false);
    expectFrameNear(upright.imageView().frame(), c.upright, c.screenHeight);
    // A picture arriving while full screen, after a turn was asked, is turned at its layout.
    NewImageWaitView late(Rect(0, 0, 320, c.screenHeight));
    late.reSetIsBigImage();
    late.changeItFrame(false);
    late.setImage(platform::Image::fromData(detailPng(960, 640)), "", false);
    expectFrameNear(late.imageView().frame(), Rect(0, 0, 320, c.screenHeight), c.screenHeight);
  }
}

}  // namespace
