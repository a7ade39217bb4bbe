#include "shell/intro/launching_images_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/foundation/date_extensions.h"
#include "net/net_test_support.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/property_list.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/image_cache.h"
#include "platform/testing/held_reply.h"
#include "platform/testing/http_test_server.h"
#include "platform/testing/settle.h"
#include "platform/ui/window.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// The launch configuration's start text for a moment some hours from now (negative: ago).
std::string launchStartIn(double hours) {
  const platform::Date at = platform::Date::fromSince1970(platform::nowSince1970() + hours * 3600);
  return NSDate_CvnExtension::toStringWithFormat(at, std::string("yyyy-MM-dd HH:mm:ss")).value_or("");
}

Value launchConfig(const std::string& url, double startHours, int days, int seconds) {
  return Value(platform::Dictionary{{"p", Value(platform::Array{Value(url)})},
                                    {"t", Value(launchStartIn(startHours))},
                                    {"k.d", Value(days)},
                                    {"d.s", Value(seconds)}});
}

Value withKey(Value config, const std::string& key, Value value) {
  config.set(key, std::move(value));
  return config;
}

// A configuration like launchConfig's naming `count` distinct pictures, each listed `times` times.
Value launchConfigOf(const platform::testing::HttpTestServer& server, std::size_t count, std::size_t times = 1) {
  platform::Array urls;
  for (std::size_t n = 0; n < count * times; ++n) urls.emplace_back(server.url("/p/" + std::to_string(n % count) + ".png"));
  Value config = launchConfig("", -1, 2, 3);
  config.set("p", Value(std::move(urls)));
  return config;
}

// The launch pictures are kept apart from the image cache's trim.
std::string imagesFolder() { return platform::Sandbox::current().cachesPath() + "/images/kept"; }

class LaunchingImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    const auto png = platform::files::readFile(platform::Resources::pathForResource("icon@2x", "png"));
    ASSERT_TRUE(png);
    server.route("/holiday.png", Reply{.body = std::string(png->begin(), png->end())});
    server.route("/broken.png", Reply{.body = "these bytes are no picture"});
    server.setFallback([png = std::string(png->begin(), png->end())](const platform::testing::ServedRequest&) {
      return Reply{.body = png};
    });
    platform::NotificationCenter::defaultCenter().addObserver(this, LaunchingImagesManager::kWillHide, nullptr,
                                                              [this](const platform::Notification&) { ++told; });
  }
  // Nothing the test started may still talk to the server when it goes.
  void TearDown() override {
    platform::testing::settle();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
  }

  // Takes the configuration as the server's answer and waits until its pictures were fetched.
  void takeConfig(const Value& config, int version) {
    manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(version)}, {"c.c", config}}));
    const std::string url = config["p"][0].text();
    const std::string path = url.substr(url.rfind('/'));
    ASSERT_TRUE(platform::testing::settle());
    if (path != "/broken.png") {
      ASSERT_TRUE(platform::ImageCache::shared().hasCachedImage(url));
      return;
    }
    // The cache turned the bytes away; asked once more, it says so.
    bool refused = false;
    platform::ImageCache::shared().load(
        url, this, [](std::shared_ptr<platform::Image>) {}, [&refused](platform::ImageLoadFailure) { refused = true; });
    ASSERT_TRUE(platform::testing::settle());
    ASSERT_TRUE(refused);
  }
  // Asks the shown picture to go and checks that it stays, unannounced, until `fadeStartsAfter`
  // seconds have passed, then fades with the notification.
  void hideAndExpectTheFadeAfter(double fadeStartsAfter) {
    manager().hideLaunchingImages(true);
    if (fadeStartsAfter > 0) {
      platform::RunLoop::main().advanceBy(fadeStartsAfter - 0.05);
      EXPECT_EQ(told, 0);
      EXPECT_TRUE(manager().isShowing());
    }
    platform::RunLoop::main().advanceBy(0.1);
    EXPECT_EQ(told, 1) << "the notification goes as the fade starts";
    EXPECT_FALSE(manager().isShowing());
  }
  static LaunchingImagesManager& manager() { return LaunchingImagesManager::sharedSingleton(); }
  int pictureRequests() const {
    const std::vector<platform::testing::ServedRequest> served = server.requests();
    return static_cast<int>(std::count_if(served.begin(), served.end(),
                                          [](const auto& request) { return request.path.starts_with("/p/"); }));
  }

  std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>();
  platform::testing::HttpTestServer server;
  int told = 0;
};

TEST_F(LaunchingImagesTest, AServerPictureStaysItsMinimumTimeThenFades) {
  takeConfig(launchConfig(server.url("/holiday.png"), -1, 2, 3), 1);
  struct Case {
    double launchSeconds;
    double fadeStartsAfter;
  };
  for (const Case& c : {Case{1, 2}, Case{5, 0}}) {
    SCOPED_TRACE(c.launchSeconds);
    told = 0;
    ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
    ASSERT_FALSE(manager().isImageDefault()) << "the server's picture, all cached";
    std::shared_ptr<LaunchView> view = manager().launchingImageView();
    ASSERT_TRUE(view && view->superview());
    platform::RunLoop::main().advanceBy(c.launchSeconds);
    hideAndExpectTheFadeAfter(c.fadeStartsAfter);
    EXPECT_TRUE(view->superview()) << "fading";
    platform::RunLoop::main().advanceBy(LaunchingImagesManager::kFadeDuration);
    EXPECT_FALSE(view->superview());
  }
}

TEST_F(LaunchingImagesTest, OnlyANewerWellFormedAnswerChangesTheConfiguration) {
  const Value first = launchConfig(server.url("/holiday.png"), -1, 2, 3);
  takeConfig(first, 4);
  const Value other = launchConfig(server.url("/other.png"), -1, 5, 1);
  struct Case {
    const char* why;
    Value answer;
    long long version;
  };
  const Case cases[] = {
      {"the stored version", Value(platform::Dictionary{{"v", Value(4)}, {"c.c", other}}), 4},
      {"an older version", Value(platform::Dictionary{{"v", Value("3")}, {"c.c", other}}), 4},
      {"a version that is no number", Value(platform::Dictionary{{"v", Value("9x")}, {"c.c", other}}), 4},
      {"no configuration", Value(platform::Dictionary{{"v", Value(6)}}), 4},
      {"pictures of the wrong kind: refused, its version kept",
       Value(platform::Dictionary{
           {"v", Value("5")},
           {"c.c",
            Value(platform::Dictionary{
                {"p", Value("one.png")}, {"t", Value(launchStartIn(-1))}, {"k.d", Value(1)}, {"d.s", Value(1)}})}}),
       5},
      {"days that read as no integer: refused, its version kept",
       Value(platform::Dictionary{{"v", Value(6)}, {"c.c", withKey(other, "k.d", Value(platform::Array{Value(5)}))}}), 6},
      {"a display time that reads as no integer",
       Value(platform::Dictionary{{"v", Value(7)}, {"c.c", withKey(other, "d.s", Value(platform::Dictionary{}))}}), 7},
      {"a version of 23 digits", Value(platform::Dictionary{{"v", Value("12345678901234567890123")}, {"c.c", other}}), 7},
      {"a version that would saturate", Value(platform::Dictionary{{"v", Value(9223372036854775807LL)}, {"c.c", other}}), 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    manager().doUpdateWithUpdateInfo(c.answer);
    EXPECT_EQ(manager().currentLaunchConfig(), first);
    EXPECT_EQ(manager().LaunchingConfigVersion(), c.version);
  }
  manager().loadConfig();
  EXPECT_EQ(manager().currentLaunchConfig(), first) << "what is stored survives";
  EXPECT_EQ(manager().LaunchingConfigVersion(), 7);
  manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(8)}, {"c.c", other}}));
  EXPECT_EQ(manager().currentLaunchConfig(), other) << "a sane newer answer is still taken";
}

// "v" is read as an integer whatever its form: a real by its whole part, a boolean as 0 or 1, within
// the same bounds as any other version.
TEST_F(LaunchingImagesTest, AVersionSentAsARealOrABooleanReadsAsItsInteger) {
  ASSERT_EQ(manager().LaunchingConfigVersion(), 0);
  struct Case {
    const char* why;
    Value version;
    bool taken;
    long long stored;
  };
  const Case cases[] = {
      {"true over a stored 0", Value(true), true, 1},
      {"false", Value(false), false, 1},
      {"a whole real", Value(5.0), true, 5},
      {"a real read by its whole part, not above", Value(5.9), false, 5},
      {"a real read by its whole part", Value(6.5), true, 6},
      {"a negative real", Value(-7.0), false, 6},
      {"a real past the bound", Value(1e16), false, 6},
  };
  int picture = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const Value before = manager().currentLaunchConfig();
    const Value config = launchConfig(server.url("/v/" + std::to_string(++picture) + ".png"), -1, 2, 3);
    manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", c.version}, {"c.c", config}}));
    EXPECT_EQ(manager().currentLaunchConfig(), c.taken ? config : before);
    EXPECT_EQ(manager().LaunchingConfigVersion(), c.stored);
  }
}

TEST_F(LaunchingImagesTest, ANewConfigurationDropsTheOlderOneOnlyOnceItHasExpired) {
  for (const bool expired : {true, false}) {
    SCOPED_TRACE(expired ? "expired" : "still running");
    const Value older = launchConfig(server.url("/holiday.png"), expired ? -72 : -1, 2, 3);
    platform::writePropertyList(Value(platform::Dictionary{{"o.c", older}}),
                                platform::Sandbox::current().documentsPath() + "/" +
                                    LaunchingImagesManager::kConfigFileName);
    manager().loadConfig();
    ASSERT_EQ(manager().oldLaunchConfig(), older);
    manager().onHasNewLaunchingImagesConfig(launchConfig(server.url("/other.png"), -1, 5, 1));
    EXPECT_EQ(manager().oldLaunchConfig().isNil(), expired);
  }
}

// "k.d" and "d.s" are read as integers, whether they come as numbers, booleans or texts: a negative
// display time waits nothing and one past the bound waits the bound, stored or freshly taken.
TEST_F(LaunchingImagesTest, DaysAndDisplayTimesReadAsIntegersWhateverTheirForm) {
  const double most = LaunchingImagesManager::kMostDisplaySeconds;
  struct Case {
    const char* why;
    Value days;
    Value seconds;
    double fadeStartsAfter;
    // When the window began: 36 hours ago, two days or more still hold it open.
    double startHours = -36;
  };
  const Case cases[] = {
      {"numbers", Value(2), Value(3), 3},
      {"texts", Value("3"), Value("4"), 4},
      {"a fraction", Value(2), Value(2.7), 2},
      {"a text of no number", Value(2), Value("soon"), 0},
      {"a negative display time", Value(2), Value(-5), 0},
      {"a display time past the bound", Value(2), Value(1000000000), most},
      {"booleans: one day, one second", Value(true), Value(true), 1, -20},
      {"a false display time", Value(2), Value(false), 0},
  };
  int version = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    told = 0;
    Value config = withKey(launchConfig(server.url("/holiday.png"), c.startHours, 0, 0), "k.d", c.days);
    config.set("d.s", c.seconds);
    takeConfig(config, ++version);
    ASSERT_EQ(manager().currentLaunchConfig(), config);
    manager().loadConfig();
    ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
    ASSERT_FALSE(manager().isImageDefault()) << "the server's picture, inside its window";
    hideAndExpectTheFadeAfter(c.fadeStartsAfter);
    platform::RunLoop::main().advanceBy(LaunchingImagesManager::kFadeDuration);
  }
}

TEST_F(LaunchingImagesTest, TheCheckAsksTheConfiguredHostAndKeepsTheFileOnAWrongAnswer) {
  nettest::pointHostsAt(server.url(""));
  server.route("/corvane/options/t/launchcfg.php", Reply{.body = "[1, 2, 3]"});
  const Value first = launchConfig(server.url("/holiday.png"), -1, 2, 3);
  takeConfig(first, 2);
  // A stored token holding query characters adds no field to the query.
  platform::UserDefaults::standard().setObject("ab&jb=1", "General.DeviceToken");
  manager().checkUpdateNewLaunchingImages();
  EXPECT_TRUE(manager().isCheckUpdateIng());
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(manager().isCheckUpdateIng());
  EXPECT_EQ(server.lastRequest().path, "/corvane/options/t/launchcfg.php");
  EXPECT_NE(server.lastRequest().query.find("&product=corvane&token=ab%26jb%3D1&jb=0"), std::string::npos)
      << server.lastRequest().query;
  EXPECT_EQ(manager().currentLaunchConfig(), first);
  EXPECT_EQ(manager().LaunchingConfigVersion(), 2);

  const Value next = launchConfig(server.url("/holiday.png"), -2, 3, 1);
  server.route("/corvane/options/t/launchcfg.php",
               Reply{.body = "{\"v\": \"3\", \"c.c\": {\"p\": [\"" + server.url("/holiday.png") + "\"], \"t\": \"" +
                             next["t"].text() + "\", \"k.d\": 3, \"d.s\": 1}}"});
  manager().checkUpdateNewLaunchingImages();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(manager().isCheckUpdateIng());
  EXPECT_EQ(manager().LaunchingConfigVersion(), 3);
  EXPECT_EQ(manager().currentLaunchConfig()["t"], next["t"]);

  // An error page is no configuration, however well it reads.
  const Value errorPage = launchConfig(server.url("/holiday.png"), -3, 4, 2);
  server.route("/corvane/options/t/launchcfg.php",
               Reply{.status = 500, .body = "{\"v\": 9, \"c.c\": {\"p\": [\"" + server.url("/holiday.png") + "\"], \"t\": \"" +
                                             errorPage["t"].text() + "\", \"k.d\": 4, \"d.s\": 2}}"});
  manager().checkUpdateNewLaunchingImages();
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_FALSE(manager().isCheckUpdateIng());
  EXPECT_EQ(manager().LaunchingConfigVersion(), 3);
  EXPECT_EQ(manager().currentLaunchConfig()["t"], next["t"]);
}

TEST_F(LaunchingImagesTest, AnUndecodablePictureOrAFutureWindowShowsTheStartPicture) {
  takeConfig(launchConfig(server.url("/broken.png"), -1, 2, 3), 1);
  EXPECT_FALSE(platform::ImageCache::shared().hasCachedImage(server.url("/broken.png")));
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_TRUE(manager().isImageDefault());
  EXPECT_EQ(manager().imagesDelayTime(), 0);

  takeConfig(launchConfig(server.url("/holiday.png"), 24, 2, 3), 2);
  EXPECT_FALSE(LaunchingImagesConfigHelper::isExpired(manager().currentLaunchConfig()));
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_TRUE(manager().isImageDefault()) << "tomorrow's window has not begun";

  EXPECT_EQ(manager().showLaunchingImages("Nowhere.png"), -2);
  EXPECT_FALSE(manager().launchingImageView()) << "no start picture, no launch view";

  window.reset();
  EXPECT_EQ(manager().showLaunchingImages("Default.png"), -1) << "nothing shows without a window";
  EXPECT_FALSE(manager().launchingImageView());
}

// A configuration taken without its pictures shows the start picture until the current
// configuration's pictures are fetched again; once the current configuration is forgotten the
// start picture shows whatever the cache holds, and the next save leaves it out of the file.
TEST_F(LaunchingImagesTest, TheCurrentConfigurationsPicturesAreFetchedAgainOrItIsForgotten) {
  const Value config = launchConfig(server.url("/holiday.png"), -1, 2, 3);
  manager().onHasNewLaunchingImagesConfig(config);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(platform::ImageCache::shared().hasCachedImage(server.url("/holiday.png"))) << "not fetched by taking it";
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_TRUE(manager().isImageDefault());
  manager().forceHideLaunchingImages();

  manager().checkUpdateCurrentLaunchConfigImages();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(platform::ImageCache::shared().hasCachedImage(server.url("/holiday.png")));
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_FALSE(manager().isImageDefault()) << "the server's picture, now all cached";
  manager().forceHideLaunchingImages();

  manager().setLaunchingConfigVersion(5);
  manager().removeCurrentLaunchConfig();
  EXPECT_TRUE(manager().currentLaunchConfig().isNil());
  EXPECT_TRUE(manager().findCanUseConfig().isNil());
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_TRUE(manager().isImageDefault());
  manager().forceHideLaunchingImages();
  manager().saveConfig();
  manager().loadConfig();
  EXPECT_TRUE(manager().currentLaunchConfig().isNil()) << "saved without it";
  EXPECT_EQ(manager().LaunchingConfigVersion(), 5) << "the rest of the file stays";
}

// However many times the configuration lists an address, the picture is downloaded once.
TEST_F(LaunchingImagesTest, AnAddressListedManyTimesIsDownloadedOnce) {
  Value config = launchConfig(server.url("/holiday.png"), -1, 2, 3);
  config.set("p", Value(platform::Array(4096, Value(server.url("/holiday.png")))));
  manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(1)}, {"c.c", config}}));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server.hits("/holiday.png"), 1);
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_FALSE(manager().isImageDefault()) << "every entry is the one cached picture";
  manager().forceHideLaunchingImages();
}

// Each distinct picture is a download and a file kept: a list of thousands kept the program
// downloading for many minutes and, at every later launch, deciding for minutes whether to show it.
TEST_F(LaunchingImagesTest, AConfigurationNamingTooManyPicturesIsRefusedWhole) {
  const std::size_t most = LaunchingImagesManager::kMostPictures;
  {
    platform::LogCapture log;
    manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(1)}, {"c.c", launchConfigOf(server, 4096)}}));
    EXPECT_TRUE(log.contains("launch configuration refused: it names more than 16 pictures")) << "one line says why";
  }
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_TRUE(manager().currentLaunchConfig().isNil());
  EXPECT_EQ(manager().LaunchingConfigVersion(), 1) << "its version is recorded, so it is not looked at again";
  // However it became the current one, nothing is fetched for it and it is never shown.
  manager().onHasNewLaunchingImagesConfig(launchConfigOf(server, most + 1));
  manager().checkDownloadLaunchingImages();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(pictureRequests(), 0);
  EXPECT_TRUE(manager().findCanUseConfig().isNil());

  // At the bound, listed three times over: each picture once, and it shows.
  manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(2)}, {"c.c", launchConfigOf(server, most, 3)}}));
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(pictureRequests(), static_cast<int>(most));
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_FALSE(manager().isImageDefault());
  manager().forceHideLaunchingImages();
}

// Whether a configuration can show is a look-up a picture; only the first picture is decoded, to be
// shown. Files that do not decode show which were: the cache removes such a file when it decodes it.
TEST_F(LaunchingImagesTest, OnlyTheShownPictureIsDecoded) {
  takeConfig(launchConfigOf(server, 1), 1);
  const std::vector<std::string> firstFile = platform::files::list(imagesFolder());
  ASSERT_EQ(firstFile.size(), 1u);
  const std::size_t most = LaunchingImagesManager::kMostPictures;
  takeConfig(launchConfigOf(server, most), 2);
  ASSERT_EQ(platform::files::list(imagesFolder()).size(), most);
  auto damage = [](const std::string& name) {
    ASSERT_TRUE(platform::files::writeFile(imagesFolder() + "/" + name, "damaged"));
  };
  for (const std::string& name : platform::files::list(imagesFolder())) {
    if (name != firstFile.front()) damage(name);
  }
  platform::ImageCache::shared().clearMemory();

  EXPECT_FALSE(manager().findCanUseConfig().isNil()) << "every picture is cached";
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_FALSE(manager().isImageDefault()) << "the first picture decodes";
  EXPECT_EQ(manager().imagesDelayTime(), 3);
  manager().forceHideLaunchingImages();
  EXPECT_EQ(platform::files::list(imagesFolder()).size(), most) << "no other picture was decoded";

  // The shown one damaged too: the start picture shows, for no time of the configuration's, and
  // that picture is fetched again at the next download.
  damage(firstFile.front());
  platform::ImageCache::shared().clearMemory();
  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_TRUE(manager().isImageDefault());
  EXPECT_EQ(manager().imagesDelayTime(), 0);
  manager().forceHideLaunchingImages();
  EXPECT_EQ(platform::files::list(imagesFolder()).size(), most - 1);
  const int before = pictureRequests();
  manager().checkDownloadLaunchingImages();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(pictureRequests(), before + 1);
}

// A file an earlier version wrote, before the bound: the launch drops such a configuration before it
// looks at a picture, and the older one still shows.
TEST_F(LaunchingImagesTest, AStoredConfigurationOfThousandsOfPicturesIsDroppedBeforeTheFirstScreen) {
  const Value older = launchConfig(server.url("/holiday.png"), -1, 2, 3);
  takeConfig(older, 1);
  const std::string path = platform::Sandbox::current().documentsPath() + "/" + LaunchingImagesManager::kConfigFileName;
  ASSERT_TRUE(platform::writePropertyList(
      Value(platform::Dictionary{{"v", Value(3)}, {"c.c", launchConfigOf(server, 4096)}, {"o.c", older}}), path));
  {
    platform::LogCapture log;
    manager().loadConfig();
    EXPECT_TRUE(log.contains("stored launch configuration \"c.c\" dropped: it names more than 16 pictures"));
  }
  EXPECT_TRUE(manager().currentLaunchConfig().isNil());
  EXPECT_EQ(manager().oldLaunchConfig(), older);
  const Value stored = platform::readPropertyList(path, platform::PropertyListRoot::Dictionary);
  EXPECT_TRUE(stored["c.c"].isNil()) << "gone from the file too";
  EXPECT_EQ(stored["v"].integerValue(), 3);

  ASSERT_EQ(manager().showLaunchingImages("Default.png"), 0);
  EXPECT_FALSE(manager().isImageDefault()) << "the older configuration's picture";
  manager().forceHideLaunchingImages();
  manager().checkDownloadLaunchingImages();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(pictureRequests(), 0);
}

// A configuration that a newer one replaces inside its window is forgotten: the pictures that only it
// named leave the cache with it, also one still on its way. Before, they stayed, and a server raising
// its version at every launch added its 16 pictures to the cache each time.
TEST_F(LaunchingImagesTest, AReplacedConfigurationTakesThePicturesOnlyItNamedOutOfTheCache) {
  const auto png = platform::files::readFile(platform::Resources::pathForResource("icon@2x", "png"));
  ASSERT_TRUE(png);
  platform::testing::HeldReply slow(server, "/p/5.png", Reply{.body = std::string(png->begin(), png->end())});
  auto url = [this](int picture) { return server.url("/p/" + std::to_string(picture) + ".png"); };
  auto naming = [&url](std::initializer_list<int> pictures) {
    Value config = launchConfig("", -1, 2, 3);
    platform::Array urls;
    for (int picture : pictures) urls.emplace_back(url(picture));
    config.set("p", Value(std::move(urls)));
    return config;
  };
  auto cached = [&url](int picture) { return platform::ImageCache::shared().hasCachedImage(url(picture)); };
  // An older configuration still in its window, stored by an earlier version.
  ASSERT_TRUE(platform::writePropertyList(Value(platform::Dictionary{{"o.c", naming({3})}}),
                                          platform::Sandbox::current().documentsPath() + "/" +
                                              LaunchingImagesManager::kConfigFileName));
  manager().loadConfig();
  takeConfig(naming({0, 1, 2, 3}), 1);
  ASSERT_EQ(platform::files::list(imagesFolder()).size(), 4u);

  takeConfig(naming({1, 4}), 2);
  EXPECT_FALSE(cached(0));
  EXPECT_FALSE(cached(2));
  EXPECT_TRUE(cached(1)) << "the newer configuration names it";
  EXPECT_TRUE(cached(3)) << "the older configuration names it";
  EXPECT_TRUE(cached(4));
  EXPECT_EQ(platform::files::list(imagesFolder()).size(), 3u);

  // Replaced while its picture is still on its way: the download is dropped.
  manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(3)}, {"c.c", naming({5})}}));
  manager().doUpdateWithUpdateInfo(Value(platform::Dictionary{{"v", Value(4)}, {"c.c", naming({1})}}));
  slow.release();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(cached(5));
  EXPECT_FALSE(cached(4));
  EXPECT_TRUE(cached(1));
}

TEST(LaunchingImagesConfigTest, TheWindowOfDays) {
  struct Case {
    double startHours;
    int days;
    bool expired;
    bool inWindow;
  };
  const Case cases[] = {{24, 1, false, false}, {-1, 1, false, true}, {-1, 0, true, false}, {-49, 2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startHours << "h, " << c.days << " days");
    const Value config = launchConfig("http://example.invalid/p.png", c.startHours, c.days, 1);
    EXPECT_EQ(LaunchingImagesConfigHelper::isExpired(config), c.expired);
    EXPECT_EQ(LaunchingImagesConfigHelper::isInCanLaunchDay(config), c.inWindow);
  }
  EXPECT_TRUE(LaunchingImagesConfigHelper::isExpired(Value(platform::Dictionary{{"t", Value(3)}})))
      << "a start that is no text never shows";
}

}  // namespace
