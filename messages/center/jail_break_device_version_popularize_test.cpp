// The jailbroken-edition promotion: which configuration answers it keeps, when it decides to
// recommend the edition, and which download link it opens.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/feed_versions_test_support.h"
#include "messages/center/jail_break_device_version_popularize.h"
#include "messages/center/messages_test_support.h"
#include "platform/device/device.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/image_cache.h"
#include "net/net_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/net_test_support.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/url_opener.h"

namespace {

using platform::Value;

// A configuration answer with a version, pictures and download choices.
Value promotionAnswer(int version, platform::Array choices, platform::Dictionary extra = {}) {
  platform::Dictionary answer{{"v", Value(version)},
                              {"u.s", Value(platform::Array{Value("http://img.example/p1.png")})},
                              {"o.u.s", Value(std::move(choices))}};
  for (auto& [key, value] : extra) answer[key] = value;
  return Value(std::move(answer));
}

Value choice(const std::string& test, const std::string& link) {
  return Value::dictionary({{"sc", Value(test)}, {"d.u", Value(link)}});
}

// Every path of the server answers the same small PNG.
void servePictures(platform::testing::HttpTestServer& server) {
  const auto png = platform::files::readFile(platform::Resources::pathForResource("icon@2x", "png"));
  ASSERT_TRUE(png);
  server.setFallback([png = std::string(png->begin(), png->end())](const platform::testing::ServedRequest&) {
    return platform::testing::Reply{.body = png};
  });
}

// The preview addresses /p/0.png, /p/1.png... of the server.
platform::Array previewUrls(const platform::testing::HttpTestServer& server, std::size_t count) {
  platform::Array urls;
  for (std::size_t n = 0; n < count; ++n) urls.emplace_back(server.url("/p/" + std::to_string(n) + ".png"));
  return urls;
}

std::vector<std::string> texts(const platform::Array& urls) {
  std::vector<std::string> out;
  for (const Value& url : urls) out.push_back(url.text());
  return out;
}

// How many preview downloads the server saw.
int previewFetches(const platform::testing::HttpTestServer& server) {
  int fetches = 0;
  for (const platform::testing::ServedRequest& request : server.requests()) fetches += request.path.starts_with("/p/");
  return fetches;
}

std::string imagesFolder() { return platform::Sandbox::current().cachesPath() + "/images"; }

// Dates the file `age` seconds before the clock's now, its bytes as they are.
void writtenAgo(const std::string& path, double age) {
  const auto written = static_cast<time_t>(platform::testing::clock().now() - age);
  const timespec times[2] = {{written, 0}, {written, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Dates every file under the folder, the kept ones too, a few hours before the clock's now.
void writtenHoursAgo(const std::string& folder) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) writtenAgo(entry.path().string(), 9000);
  }
}

class PromotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UserDefaults::standard().setBool(true, platform::Device::kJailbrokenDefault);
    platform::Languages::setPreferred({"zh-Hant"});
    messages_testing::launchTimes(2);
  }
};

TEST_F(PromotionTest, OnlyANewerCompleteAnswerReplacesTheConfiguration) {
  JailBreakDeviceVersionPopularize promotion;
  promotion.doUpdateWithUpdateInfo(promotionAnswer(3, {choice("", "https://dl.example/a")}, {{"k", Value(5)}}));
  ASSERT_EQ(promotion.configVersion(), 3);
  EXPECT_EQ(promotion.keepDisplayCount(), 5);
  const std::vector<Value> ignored = {
      promotionAnswer(3, {choice("", "https://dl.example/b")}, {{"f", Value(1)}}),  // the same version
      promotionAnswer(4, {}),                                                          // no choices
      Value::dictionary({{"v", Value(9)}, {"o.u.s", Value(platform::Array{choice("", "x")})}}),  // no pictures
  };
  for (const Value& answer : ignored) promotion.doUpdateWithUpdateInfo(answer);
  JailBreakDeviceVersionPopularize reread;
  EXPECT_EQ(reread.configVersion(), 3);
  EXPECT_EQ(reread.forceDisplay(), 0);
  EXPECT_EQ(reread.config()["o.u.s"][0]["d.u"], Value("https://dl.example/a"));
}

TEST_F(PromotionTest, AVersionPastFifteenDigitsOrNoWholeNumberIsRefusedAndTheNextIsTaken) {
  JailBreakDeviceVersionPopularize promotion;
  promotion.doUpdateWithUpdateInfo(promotionAnswer(3, {choice("", "https://dl.example/a")}));
  ASSERT_EQ(promotion.configVersion(), 3);
  auto answerOf = [](const std::string& version, const char* link) {
    Value answer = promotionAnswer(0, {choice("", link)});
    answer.set("v", platform::parseJSON(R"({"v":)" + version + "}")["v"]);
    return answer;
  };
  for (const std::string& version : feed_versions_testing::kVersionsNoFeedTakes) {
    promotion.doUpdateWithUpdateInfo(answerOf(version, "https://dl.example/b"));
    EXPECT_EQ(JailBreakDeviceVersionPopularize().configVersion(), 3) << version;
  }
  EXPECT_EQ(promotion.config()["o.u.s"][0]["d.u"], Value("https://dl.example/a"));
  promotion.doUpdateWithUpdateInfo(answerOf("\"4\"", "https://dl.example/c"));
  JailBreakDeviceVersionPopularize reread;
  EXPECT_EQ(reread.configVersion(), 4) << "the next ordinary version is taken";
  EXPECT_EQ(reread.config()["o.u.s"][0]["d.u"], Value("https://dl.example/c"));
}

// "k" 5 and the last recommendation 4 days ago: the decision stops at the spacing, and has been
// taken for this run.
TEST_F(PromotionTest, TheDecisionWaitsTheConfiguredDaysAndRunsOncePerRun) {
  JailBreakDeviceVersionPopularize promotion;
  promotion.doUpdateWithUpdateInfo(promotionAnswer(1, {choice("", "https://dl.example/a")}, {{"k", Value(5)}}));
  platform::UserDefaults::standard().setObject(
      Value(platform::Date::fromSince1970(platform::nowSince1970() - 4 * 86400)),
      JailBreakDeviceVersionPopularize::kLastShownDateKey);
  promotion.checkIsInstallJailBreakVersion();
  messages_testing::settleFor(2);
  EXPECT_TRUE(JailBreakDeviceVersionPopularize::isDecided());
  EXPECT_TRUE(messages_testing::storedTypes().empty());

  platform::UserDefaults::standard().removeObjectForKey(JailBreakDeviceVersionPopularize::kLastShownDateKey);
  promotion.checkIsInstallJailBreakVersion();
  messages_testing::settleFor(2);
  EXPECT_TRUE(messages_testing::storedTypes().empty()) << "decided once this run";
}

// A last showing another version or a wrong clock stored is none, and a negative spacing is the
// default three days. Each row's answer forces a new decision.
TEST_F(PromotionTest, AnImplausibleStoredShowingOrSpacingDecidesAsOnAFreshHome) {
  struct Case {
    double shownSince1970;
    int keepDays;
    bool decidesToShow;
  };
  const double now = platform::nowSince1970();
  const Case cases[] = {{4102444800, 5, true}, {-9.2e18, 5, true}, {9.2e18, 5, true},
                        {now - 86400, -5, false}, {now - 3 * 86400, -5, true}};
  int version = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shownSince1970 << " shown, " << c.keepDays << " days");
    JailBreakDeviceVersionPopularize promotion;
    promotion.doUpdateWithUpdateInfo(promotionAnswer(version++, {choice("", "https://dl.example/a")},
                                                     {{"k", Value(c.keepDays)}, {"f", Value(1)}}));
    const Value shown(platform::Date::fromSince1970(c.shownSince1970));
    platform::UserDefaults::standard().setObject(shown, JailBreakDeviceVersionPopularize::kLastShownDateKey);
    promotion.checkIsInstallJailBreakVersion();
    const Value after = platform::UserDefaults::standard().objectForKey(JailBreakDeviceVersionPopularize::kLastShownDateKey);
    EXPECT_EQ(after, c.decidesToShow ? Value(platform::Date::fromSince1970(now)) : shown);
  }
  messages_testing::settleFor(2);
  EXPECT_EQ(messages_testing::storedTypes(), (std::vector<messages_testing::TypeAndSubType>{{11, 5}})) << "once a run";
}

TEST_F(PromotionTest, AChineseInterfaceOnAJailbrokenDeviceGetsTheRecommendationAndEnglishDoesNot) {
  platform::Languages::setPreferred({"en"});
  JailBreakDeviceVersionPopularize().checkIsInstallJailBreakVersion();
  EXPECT_FALSE(JailBreakDeviceVersionPopularize::isDecided());
  platform::Languages::setPreferred({"zh-Hant"});
  JailBreakDeviceVersionPopularize().checkIsInstallJailBreakVersion();
  messages_testing::settleFor(1.1);
  EXPECT_EQ(messages_testing::storedTypes(), (std::vector<messages_testing::TypeAndSubType>{{11, 5}}));
}

// The first choice whose test scheme is empty or installed; a link of another scheme is dropped.
TEST_F(PromotionTest, TheDownloadChoiceTakesTheFirstOpenableEntryAndOnlyASafeLink) {
  JailBreakDeviceVersionPopularize promotion;
  promotion.doUpdateWithUpdateInfo(promotionAnswer(
      1, {choice("vantrel-missing://", "https://dl.example/missing"), choice("", "https://dl.example/plain"),
          choice("", "https://dl.example/later")}));
  promotion.openDownloadUrl();
  promotion.doUpdateWithUpdateInfo(promotionAnswer(2, {choice("", "javascript:alert(1)")}));
  promotion.openDownloadUrl();
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs(), std::vector<std::string>{"https://dl.example/plain"});
}

// As a module preview's delegate, only the download button of the edition's preview (tag 2) opens
// the download choice.
TEST_F(PromotionTest, TheEditionPreviewsDownloadButtonOpensTheDownloadChoice) {
  JailBreakDeviceVersionPopularize promotion;
  promotion.doUpdateWithUpdateInfo(promotionAnswer(1, {choice("", "https://dl.example/plain")}));
  const struct {
    int tag;
    int button;
  } others[] = {{2, 0}, {2, 2}, {1, 1}};
  for (const auto& other : others) promotion.AppModulePreviewViewControllerCloseButtonType(other.tag, other.button);
  EXPECT_TRUE(platform::UrlOpener::shared().openedURLs().empty());
  promotion.AppModulePreviewViewControllerCloseButtonType(2, 1);
  EXPECT_EQ(platform::UrlOpener::shared().openedURLs(), std::vector<std::string>{"https://dl.example/plain"});
}

// Whether a preview is there is a look-up: a cached picture is listed without being read, so even a
// damaged file stays until a view draws it, and only the missing one is fetched.
TEST_F(PromotionTest, CachedPreviewsAreFoundWithoutDecodingThem) {
  platform::testing::HttpTestServer server;
  servePictures(server);
  const std::string cachedUrl = server.url("/p/1.png");
  const std::string missingUrl = server.url("/p/2.png");
  const int requester = 0;
  platform::ImageCache::shared().load(cachedUrl, &requester, [](std::shared_ptr<platform::Image>) {});
  ASSERT_TRUE(messages_testing::settle());
  const std::string folder = imagesFolder();
  const std::vector<std::string> files = platform::files::list(folder);
  ASSERT_EQ(files.size(), 1u);
  ASSERT_TRUE(platform::files::writeFile(folder + "/" + files.front(), "damaged"));
  platform::ImageCache::shared().clearMemory();

  const Value previews(platform::Array{Value(cachedUrl), Value(missingUrl)});
  auto promotion = std::make_shared<JailBreakDeviceVersionPopularize>();
  promotion->doUpdateWithUpdateInfo(promotionAnswer(1, {choice("", "https://dl.example/a")}, {{"u.s", previews}}));
  std::vector<std::string> cached;
  EXPECT_TRUE(promotion->tryDownloadJailBreakDeviceVersionPreviewViewImages(&cached));
  ASSERT_TRUE(messages_testing::settle());
  EXPECT_EQ(cached, std::vector<std::string>{cachedUrl});
  // Kept by the promotion, the file moved apart as it was.
  EXPECT_EQ(platform::files::readText(folder + "/kept/" + files.front()).value_or(""), "damaged")
      << "the cached file was never decoded";
  EXPECT_EQ(server.hits("/p/1.png"), 1);
  EXPECT_EQ(server.hits("/p/2.png"), 1);
}

// The previews are kept apart from the image cache: another store's picture written past the
// cache's bound pushes out only what nobody keeps, the launch's age clean passes them by, and each
// later launch finds them all without a download. A newer configuration lets them go.
TEST_F(PromotionTest, PreviewsAtTheBoundOutlastAnotherStoresTrimAndTheLaunchCleanUntilReplaced) {
  platform::testing::HttpTestServer server;
  servePictures(server);
  const platform::Array previews = previewUrls(server, JailBreakDeviceVersionPopularize::kMostPreviews);
  auto promotion = std::make_shared<JailBreakDeviceVersionPopularize>();
  promotion->doUpdateWithUpdateInfo(promotionAnswer(1, {choice("", "https://dl.example/a")}, {{"u.s", Value(previews)}}));
  EXPECT_TRUE(promotion->tryDownloadJailBreakDeviceVersionPreviewViewImages(nullptr));
  ASSERT_TRUE(messages_testing::settle());
  for (std::size_t n = 0; n < previews.size(); ++n) EXPECT_EQ(server.hits("/p/" + std::to_string(n) + ".png"), 1) << n;
  // A later launch's promotion lists every preview as there, and none is fetched again.
  const auto foundWithoutAFetch = [&server, &previews] {
    auto later = std::make_shared<JailBreakDeviceVersionPopularize>();
    std::vector<std::string> cached;
    EXPECT_FALSE(later->tryDownloadJailBreakDeviceVersionPreviewViewImages(&cached)) << "nothing to fetch again";
    EXPECT_TRUE(messages_testing::settle());
    EXPECT_EQ(cached, texts(previews));
    EXPECT_EQ(previewFetches(server), static_cast<int>(previews.size())) << "no preview fetched a second time";
    return later;
  };

  // The next run: the previews written before everything else, other pictures since up to the
  // bound, and one more picture of another store now.
  promotion.reset();
  platform::testing::relaunchProcess();
  const std::string folder = imagesFolder();
  writtenHoursAgo(folder);
  for (int i = 1; i <= 4; ++i) {
    platform::testing::plantFile(folder + "/planted" + std::to_string(i), platform::ImageCache::kDiskMaximumBytes / 4,
                                 5000 - 1000 * i);
  }
  bool otherKept = false;
  platform::ImageCache::shared().prefetch(server.url("/other.png"), &otherKept, [&otherKept] { otherKept = true; });
  ASSERT_TRUE(messages_testing::settle());
  ASSERT_TRUE(otherKept);
  ASSERT_FALSE(platform::files::exists(folder + "/planted1")) << "the write past the bound trimmed the cache";
  ASSERT_TRUE(platform::files::exists(folder + "/planted2"));
  foundWithoutAFetch();

  // A launch a week and more later runs the age clean before the promotion looks.
  writtenHoursAgo(folder);
  platform::testing::relaunchProcess();
  platform::testing::clock().advance(platform::ImageCache::kDefaultMaxDiskAge + 10);
  platform::ImageCache::shared().cleanDisk();
  ASSERT_TRUE(messages_testing::settle());
  ASSERT_FALSE(platform::files::exists(folder + "/planted2")) << "the age clean ran";
  promotion = foundWithoutAFetch();

  promotion->doUpdateWithUpdateInfo(promotionAnswer(2, {choice("", "https://dl.example/a")}));
  for (const std::string& url : texts(previews)) EXPECT_FALSE(platform::ImageCache::shared().hasCachedImage(url)) << url;
  EXPECT_TRUE(platform::files::list(folder + "/kept").empty());
}

// A configuration naming more previews than the bound has only the first ones fetched, and the log
// says which bound left the others.
TEST_F(PromotionTest, AConfigurationPastTheBoundFetchesOnlyItsFirstPreviews) {
  platform::testing::HttpTestServer server;
  servePictures(server);
  constexpr std::size_t kBound = JailBreakDeviceVersionPopularize::kMostPreviews;
  const platform::Array previews = previewUrls(server, kBound + 3);
  auto promotion = std::make_shared<JailBreakDeviceVersionPopularize>();
  promotion->doUpdateWithUpdateInfo(promotionAnswer(1, {choice("", "https://dl.example/a")}, {{"u.s", Value(previews)}}));
  platform::LogCapture log;
  EXPECT_TRUE(promotion->tryDownloadJailBreakDeviceVersionPreviewViewImages(nullptr));
  ASSERT_TRUE(messages_testing::settle());
  for (std::size_t n = 0; n < previews.size(); ++n) {
    EXPECT_EQ(server.hits("/p/" + std::to_string(n) + ".png"), n < kBound ? 1 : 0) << n;
  }
  EXPECT_TRUE(log.contains("3 preview addresses past the bound of 16 not fetched")) << "one line says why";

  std::vector<std::string> cached;
  EXPECT_FALSE(promotion->tryDownloadJailBreakDeviceVersionPreviewViewImages(&cached));
  const std::vector<std::string> all = texts(previews);
  EXPECT_EQ(cached, std::vector<std::string>(all.begin(), all.begin() + kBound));
}

// Started on its own, the promotion asks for its configuration and, its request over, decides
// again 1.0 s later: it lives on for that decision after its request has let it go.
TEST_F(PromotionTest, AStartedPromotionDecidesAgainASecondAfterItsRequestEnds) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  server.route("/corvane/ads/popularizeprofession.php", platform::testing::Reply{.body = "{}"});
  platform::Languages::setPreferred({"en"});
  JailBreakDeviceVersionPopularize::start(0);
  ASSERT_TRUE(messages_testing::settle());
  ASSERT_EQ(server.hits("/corvane/ads/popularizeprofession.php"), 1);
  EXPECT_FALSE(JailBreakDeviceVersionPopularize::isDecided()) << "an English interface at the start";
  platform::Languages::setPreferred({"zh-Hant"});
  platform::RunLoop::main().advanceBy(0.9);
  EXPECT_FALSE(JailBreakDeviceVersionPopularize::isDecided());
  platform::RunLoop::main().advanceBy(0.2);
  EXPECT_TRUE(JailBreakDeviceVersionPopularize::isDecided());
  messages_testing::settleFor(1.1);
  EXPECT_EQ(messages_testing::storedTypes(), (std::vector<messages_testing::TypeAndSubType>{{11, 5}}));
}

// A server's error answer is no configuration, even one whose body is a complete, newer one.
TEST_F(PromotionTest, OnlyAnAnswerOfASuccessStatusIsTakenAsTheConfiguration) {
  platform::testing::HttpTestServer server;
  nettest::pointHostsAt(server.url(""));
  const std::string body = *platform::writeJSON(promotionAnswer(3, {choice("", "https://dl.example/a")}));
  struct Case {
    int status;
    std::int64_t version;
    const char* logged;
  };
  const Case cases[] = {{500, -1, "messages: promotion configuration: HTTP status 500; ignored"},
                        {404, -1, "messages: promotion configuration: HTTP status 404; ignored"},
                        {200, 3, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    server.route("/corvane/ads/popularizeprofession.php", platform::testing::Reply{.status = c.status, .body = body});
    const platform::LogCapture log;
    JailBreakDeviceVersionPopularize::start(0);
    ASSERT_TRUE(messages_testing::settle());
    EXPECT_EQ(JailBreakDeviceVersionPopularize().configVersion(), c.version);
    if (c.logged) {
      EXPECT_TRUE(log.contains(c.logged)) << ::testing::PrintToString(log.lines());
    }
  }
}

}  // namespace
