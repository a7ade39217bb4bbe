// The ad strip: the configuration's show flag and mode, the web ad's attributes read from its page,
// what counts as a click and what a click may open, and the close list across launches.

#include <gtest/gtest.h>

#include <algorithm>

#include "common/ports/product_page_test_support.h"
#include "market/data/ads/k_ad_mgr_helper.h"
#include "market/data/ads/k_ad_view.h"
#include "net/net_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/services/service_journal.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/button.h"
#include "platform/ui/url_opener.h"

namespace {

using platform::Value;

// The home tab as the strip sees it: what it was told.
class AdHostRecorder final : public kADViewDelegate {
 public:
  // Each callback appends one word, so a test can check both which reports came and in what order.
  void adViewWillShow(kADView&) override { said.push_back("show"); }
  void adViewWillHide(kADView&) override { said.push_back("hide"); }
  void adViewLoadingFail(kADView&) override { said.push_back("fail"); }
  void adViewPostClickMedalEvent(kADView&) override { said.push_back("medal"); }
  std::vector<std::string> said;
};

// Starts the app with a known ad unit id, sends its requests to a local server and supplies a 320
// by 460 host view, from which the expected strip positions of 420 and 460 follow.
class AdStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nettest::startApp({{"flurrykey", "KEY"}, {"adUnitId", "a152d8f0c3e7b19"}}).finishLaunching();
    nettest::pointHostsAt(server_.url(""));
    hostView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 460));
  }
  static KAdMgrHelper& ads() { return KAdMgrHelper::Instance(); }
  // A web ad whose page carries these attributes, loaded to its end.
  std::shared_ptr<kADView> loadWebAd(const std::string& attributes) {
    // Goes through the real configuration path, so a test needs no set-up of its own to get a web
    // ad.
    ads().GetSrvADConfig(R"({"e":true,"t":1})");
    std::shared_ptr<kADView> strip = ads().CreateADView(*hostView_, host_);
    EXPECT_TRUE(strip);
    if (!strip) return nullptr;
    // The answer must be in place before the loop runs below, because the strip takes its
    // attributes from this script once the page has loaded.
    strip->adWebView()->setScriptAnswer(kADView::kMetaScript, attributes);
    EXPECT_TRUE(platform::testing::settleFor(1));
    return strip;
  }
  static std::vector<std::string> loggedEvents() {
    std::vector<std::string> events;
    // Each journalled call is flattened to one string, which lets the tests search for a fragment
    // without knowing the argument layout.
    for (const platform::ServiceCall& call : platform::ServiceJournal::shared().calls("events")) {
      events.push_back(platform::describeServiceArguments(call.arguments));
    }
    return events;
  }
  static int timesLogged(const std::string& part) {
    const std::vector<std::string> events = loggedEvents();
    // Counts events, not occurrences: an event that contains the fragment twice still adds one.
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&part](const std::string& event) {
      return event.find(part) != std::string::npos;
    }));
  }
  static bool logged(const std::string& part) { return timesLogged(part) > 0; }

  platform::testing::HttpTestServer server_;
  std::shared_ptr<platform::View> hostView_;
  // The fixture has to own the recorder, since CreateADView takes only a weak pointer and the
  // reports would otherwise have no receiver.
  std::shared_ptr<AdHostRecorder> host_ = std::make_shared<AdHostRecorder>();
};

TEST_F(AdStripTest, TheConfigurationDecidesWhetherAndWhichStripIsMade) {
  struct Case {
    const char* answer;
    bool made;
    double height;
  };
  // The flag outranks the mode: with "e" false neither 1 nor 2 makes a strip. With "e" true, 0 and
  // the unknown 7 make none either.
  const Case cases[] = {{R"({"e":true,"t":0})", false, 0},  {R"({"e":false,"t":1})", false, 0},
                        {R"({"e":false,"t":2})", false, 0}, {R"({"e":true,"t":1})", true, 40},
                        {R"({"e":true,"t":2})", true, 50},  {R"({"e":true,"t":7})", false, 0}};
  for (const Case& c : cases) {
    ads().GetSrvADConfig(c.answer);
    std::shared_ptr<kADView> strip = ads().CreateADView(*hostView_, host_);
    EXPECT_EQ(strip != nullptr, c.made) << c.answer;
    if (strip) {
      EXPECT_EQ(strip->getAdViewHeight(), c.height);
      // The web ad sits inside the host view at 460 - 40 = 420; the banner, 50 high, starts at its
      // bottom edge, 460.
      EXPECT_EQ(strip->frame().origin.y, c.height == 40 ? 420 : 460) << c.answer;
      // The host view is shared by all cases, so each strip is taken off before the next is made.
      strip->removeFromSuperview();
    }
  }
  // Ads are switched on first, so that garbage resetting the flag to its default would be noticed.
  // The inputs are an array, a cut-off object, a web page and an empty body.
  ads().GetSrvADConfig(R"({"e":true,"t":1})");
  for (const char* garbage : {"[1,2]", "{\"e\":true,\"t\"", "<html>busy</html>", ""}) {
    ads().GetSrvADConfig(garbage);
    EXPECT_TRUE(ads().bDisplayADView()) << "garbage changes nothing: " << garbage;
  }
}

TEST_F(AdStripTest, TheConfigurationIsAskedForOnceAndAnnounced) {
  int announced = 0;
  platform::ScopedObservation observation = platform::NotificationCenter::defaultCenter().observe(
      KAdMgrHelper::kDidGetConfigNotification, nullptr, [&announced](const platform::Notification&) { ++announced; });
  // The body is a valid configuration, so only the status 500 can account for the missing
  // announcement.
  server_.route("/corvane/displayad.json", platform::testing::Reply{500, {}, R"({"e":true,"t":2})"});
  ads().HttpRequestSrvADConfig();
  ASSERT_TRUE(platform::testing::settleFor(1));
  // Proves that the request really arrived; without it, zero announcements could simply mean that
  // nothing was asked.
  ASSERT_EQ(server_.hits("/corvane/displayad.json"), 1);
  EXPECT_EQ(announced, 0) << "a failed answer leaves no ad";
  server_.route("/corvane/displayad.json", platform::testing::Reply{200, {}, R"({"e":true,"t":2})"});
  ads().HttpRequestSrvADConfig();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_EQ(announced, 1);
  EXPECT_EQ(ads().iTagKAD(), KAdMgrHelper::kBanner);
}

TEST_F(AdStripTest, AWebAdShowsUnlessClosedInstalledOrRuledOut) {
  struct Case {
    const char* attributes;
    bool shown;
  };
  // Schemes are registered here by bare name, while the ad's attribute carries the "://" as well.
  platform::UrlOpener::shared().setInstalledSchemes({"vantrel-nimbrel"});
  // a1 names no scheme and shows; a2 is hidden because its app is installed; a3 shows because its
  // app is not; a4 is ruled out by a predicate that is false. The last page has no attributes at
  // all.
  const Case cases[] = {{R"({"adid":"a1"})", true},
                        {R"({"adid":"a2","adurlscheme":"vantrel-nimbrel://"})", false},
                        {R"({"adid":"a3","adurlscheme":"vantrel-other://"})", true},
                        {R"({"adid":"a4","predicate":"1 == 2"})", false},
                        {"", false}};
  for (const Case& c : cases) {
    // The recorder outlives each case, so earlier reports must go before the next load.
    host_->said.clear();
    std::shared_ptr<kADView> strip = loadWebAd(c.attributes);
    ASSERT_TRUE(strip);
    // The close button is attached only to a strip that shows, which makes its superview the
    // visible sign.
    EXPECT_EQ(strip->closeButton()->superview() != nullptr, c.shown) << c.attributes;
    // Three outcomes are told apart: a shown ad reports "show", a page without attributes reports
    // "fail", and an ad that was read but held back reports nothing.
    const std::vector<std::string> expected = c.shown ? std::vector<std::string>{"show"}
                                              : std::string(c.attributes).empty() ? std::vector<std::string>{"fail"}
                                                                                  : std::vector<std::string>{};
    EXPECT_EQ(host_->said, expected) << c.attributes;
    EXPECT_TRUE(strip->jump());
  }
}

TEST_F(AdStripTest, EveryLoadCountsAsAClickButOnlyLaterOnesOpenAndOnlyWebLinks) {
  std::shared_ptr<kADView> strip = loadWebAd(R"({"inside":"0"})");
  ASSERT_TRUE(strip);
  // Only the start is compared, because the value after "lang=" depends on the language in use.
  EXPECT_TRUE(strip->adWebView()->request().url.starts_with(server_.url("/corvane/ad.php?id=0&lang=")))
      << strip->adWebView()->request().url;
  EXPECT_EQ(timesLogged("ADView.adViewDidClicked"), 1) << "the page's own first load counts as a click";
  EXPECT_FALSE(logged("ad.click")) << "but it is allowed and opens nothing";
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().empty());
  EXPECT_EQ(host_->said, std::vector<std::string>{"show"});
  // The first navigation after the load stands for the user's tap, and raises the click count from
  // 1 to 2.
  strip->adWebView()->navigateTo("https://ads.example.com/go?x=1");
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(timesLogged("ADView.adViewDidClicked"), 2);
  EXPECT_TRUE(logged("adid=0"));
  EXPECT_EQ(std::count(host_->said.begin(), host_->said.end(), "medal"), 0) << "no ad id, no medal";
  ASSERT_FALSE(platform::UrlOpener::shared().openedURLs().empty());
  // The link already has a query, so the strip's own parameter is joined with "&"; its value is
  // left unchecked.
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().back().starts_with("https://ads.example.com/go?x=1&m="));
  // Taken after the web link has opened, so an unchanged count shows that the file link added
  // nothing.
  const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
  strip->adWebView()->navigateTo("file:///etc/passwd");
  ASSERT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened) << "a page cannot make the strip open a file";
  EXPECT_NE(strip->adWebView()->request().url, "file:///etc/passwd") << "nor load it";
}

TEST_F(AdStripTest, AClickOnAnAdWithAnIdPostsTheMedalEvent) {
  std::shared_ptr<kADView> strip = loadWebAd(R"({"adid":"a9"})");
  ASSERT_TRUE(strip);
  strip->adWebView()->navigateTo("https://ads.example.com/go");
  ASSERT_TRUE(platform::testing::settleFor(1));
  // The medal follows the show report, and comes once; the ad without an id in the test above gets
  // none.
  EXPECT_EQ(host_->said, (std::vector<std::string>{"show", "medal"}));
}

// An ad that names its app ("appid") opens that app's store page only for a plain decimal id within
// 64 bits; any other id opens nothing, neither a store page nor the ad's link, and is logged once.
// The click is reported to the ad's server either way.
TEST_F(AdStripTest, AClickOpensTheStorePageOnlyForAPlainDecimalAppId) {
  const std::shared_ptr<RecordingProductPages> pages = recordProductPages();
  server_.route("/go", platform::testing::Reply{.body = "{}"});
  // The server's hit count runs on over all ids, so the expected number grows by one with each
  // click: 1 after the first id, 2 after the second.
  int clicks = 0;
  // Each case pairs an id as the server might send it with the number expected from it, or with
  // nothing where the id must be refused.
  for (const auto& [id, storeId] : serverStoreIdCases()) {
    std::shared_ptr<kADView> strip = loadWebAd(R"({"adid":"a9","appid":")" + id + R"("})");
    ASSERT_TRUE(strip);
    pages->presented.clear();
    const std::size_t opened = platform::UrlOpener::shared().openedURLs().size();
    // Capturing starts after the ad has loaded and anew for each id, so only refusals caused by
    // this click are counted.
    platform::LogCapture log;
    strip->adWebView()->navigateTo(server_.url("/go?x=1"));
    ASSERT_TRUE(platform::testing::settleFor(1));
    EXPECT_EQ(pages->presented, storeId ? std::vector<std::uint64_t>{*storeId} : std::vector<std::uint64_t>{}) << id;
    EXPECT_EQ(refusedStorePages(log), storeId ? 0 : 1) << id;
    // Holds for accepted ids as well: the store page takes the place of the ad's link, so the
    // opener is not used in either case.
    EXPECT_EQ(platform::UrlOpener::shared().openedURLs().size(), opened) << id;
    EXPECT_EQ(server_.hits("/go"), ++clicks) << id;
    strip->removeFromSuperview();
  }
}

TEST_F(AdStripTest, AClosedAdStaysClosedAfterARelaunch) {
  // This ad has no id, so closing it removes the strip but leaves nothing to remember.
  std::shared_ptr<kADView> strip = loadWebAd("{\"inside\":\"1\"}");
  ASSERT_TRUE(strip);
  strip->closeButtonDidClicked();
  EXPECT_FALSE(platform::files::exists(KAdMgrHelper::smadCloseListFilePath())) << "an empty id is not listed";
  EXPECT_EQ(strip->superview(), nullptr);

  strip = loadWebAd(R"({"adid":"closed-1"})");
  ASSERT_TRUE(strip);
  strip->closeButtonDidClicked();
  // Asked before the loop has run, so the answer comes from the list in memory, not from the file.
  EXPECT_TRUE(ads().smadIsAdidInCloseList("closed-1"));
  // The write has to finish before the relaunch, or the new helper could find no file to load.
  ASSERT_TRUE(platform::testing::settle());
  // A failed write ends the count as well, which is why the file itself is checked next.
  ASSERT_FALSE(ads().isWritingCloseList());
  EXPECT_TRUE(platform::files::exists(KAdMgrHelper::smadCloseListFilePath()));
  platform::testing::relaunchProcess();
  // The new helper's constructor reads the list from disk, so this shows that the id made the
  // whole trip through the file.
  EXPECT_TRUE(KAdMgrHelper::Instance().smadIsAdidInCloseList("closed-1"));
  EXPECT_FALSE(KAdMgrHelper::Instance().smadIsAdidInCloseList(""));
}

TEST_F(AdStripTest, TheBannerCarriesTheConfiguredUnitAndShowsWhenFilled) {
  // Set before the strip is made, so that the banner's load finds an ad to fill it.
  platform::AdBanner::setServesAds(true);
  ads().GetSrvADConfig(R"({"e":true,"t":2})");
  std::shared_ptr<kADView> strip = ads().CreateADView(*hostView_, host_);
  ASSERT_TRUE(strip);
  // The same value that SetUp put into the app's settings under "adUnitId".
  EXPECT_EQ(strip->banner()->adUnitId(), "a152d8f0c3e7b19");
  EXPECT_TRUE(platform::testing::settleFor(1));
  EXPECT_EQ(host_->said, std::vector<std::string>{"show"});
  // The switch is static and would otherwise carry over into later tests.
  platform::AdBanner::setServesAds(false);
}

}  // namespace
