// The module list and the WeChat item: visibility by language, switches and configuration, icon
// resolution and its one-download-per-URL rule, the WeChat answer check, campaign window, badge
// flag and request spacing, against the loopback server.

#include <gtest/gtest.h>

#include <map>

#include "apps/apps_test_support.h"
#include "apps/modules/app_module_data_source.h"
#include "apps/modules/we_chat_show_data.h"
#include "net/config/remote_switch_config.h"
#include "platform/foundation/date_formatter.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/time_zone.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/net/image_cache.h"
#include "platform/testing/hostile_pictures.h"
#include "platform/testing/settle.h"
#include "shell/settings/c_app_setting.h"

namespace {

using platform::Value;
using platform::testing::Reply;

// Uses the same pattern as the campaign parser, and neither side names a zone, so a time survives
// the round trip to the second. The pattern has no fraction, so that part is lost.
std::string campaignTimeAt(double since1970) {
  return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(platform::Date::fromSince1970(since1970));
}

// The arguments are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
// "isevents" is fixed at "1", which leaves "isshow" and the two times to decide whether a campaign
// runs.
std::string weChatAnswer(const std::string& isshow, const std::string& start, const std::string& end,
                         const std::string& name = "关注有礼") {
  return R"({"isshow":")" + isshow + R"(","isevents":"1","data":{"std":")" + start + R"(","endd":")" + end +
         R"(","icon":"","name":")" + name + R"(","url":"https://example.com/c"}})";
}

class ModulesTest : public ::testing::Test {
 protected:
  // The hosts are pointed at the loopback server before a test can send anything. Simplified
  // Chinese is the starting language because the WeChat item neither shows nor sends its request
  // in another one.
  void SetUp() override {
    nettest::startApp();
    nettest::pointHostsAt(server_.url(""));
    // A fixed zone keeps the campaign texts independent of the machine the tests run on.
    platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
    setLanguage("zh-Hans");
    setSwitches(true, true);
  }
  static void setLanguage(const std::string& language) { platform::Languages::setPreferred({language}); }
  // Goes through the stored configuration: the values are saved first, then loaded, so the manager
  // works from what was just written.
  static void setSwitches(bool cleaning, bool market) {
    RemoteSwitchConfigManager& manager = RemoteSwitchConfigManager::sharedSingleton();
    manager.saveToCurrentConfig(platform::Dictionary{{"i.s.c", cleaning ? 1 : 0}, {"i.s.a", market ? 1 : 0}});
    manager.loadCurrentConfig();
  }
  static WeChatShowData& weChat() { return WeChatShowData::sharedSingleton(); }
  static appModuleDataSource& modules() { return appModuleDataSource::sharedSingleton(); }
  static double now() { return platform::nowSince1970(); }
  // Starts a minute ago and ends in an hour, so neither end is near enough to now to matter.
  void runningCampaign() { weChat().acceptAnswerText(weChatAnswer("1", campaignTimeAt(now() - 60), campaignTimeAt(now() + 3600))); }

  // A member of the fixture, so it exists before SetUp asks for its address, and each test begins
  // with a new server and hit counts of zero.
  platform::testing::HttpTestServer server_;
};

TEST_F(ModulesTest, VisibilityFollowsLanguageSwitchesAndTheWeChatConfiguration) {
  // Without an accepted answer whose "isshow" is "1" the WeChat item would stay hidden in
  // Simplified Chinese too, and its one visible row below would fail.
  runningCampaign();
  struct Case {
    const char* language;
    bool cleaning, market;
    int moduleId;
    bool shown;
  };
  // With cleaning off, the handbook, rank, weather and browser rows are hidden while medal and
  // clock stay. The device information rows show that it is hidden in Japanese even with both
  // switches on, and in English with market off.
  const Case cases[] = {
      {"en", true, true, appModuleDataSource::kRankId, true},
      {"en", true, true, appModuleDataSource::kWeChatId, false},  // its only name is Simplified Chinese
      {"zh-Hans", true, true, appModuleDataSource::kWeChatId, true},
      {"zh-Hant", true, true, appModuleDataSource::kWeChatId, false},
      {"ja", true, true, appModuleDataSource::kDeviceInfoId, false},
      {"en", true, false, appModuleDataSource::kDeviceInfoId, false},
      {"zh-Hans", true, true, appModuleDataSource::kDeviceInfoId, true},
      {"en", false, true, appModuleDataSource::kHandbookId, false},
      {"en", false, true, appModuleDataSource::kRankId, false},
      {"en", false, true, MakerAppIds::kWeather, false},
      {"en", false, true, MakerAppIds::kBrowser, false},
      {"en", false, true, appModuleDataSource::kMedalId, true},
      {"en", false, true, appModuleDataSource::kClockId, true},
  };
  for (const Case& c : cases) {
    setLanguage(c.language);
    setSwitches(c.cleaning, c.market);
    const Value item = modules().getAppModuleWithModuleId(c.moduleId);
    // A missing module must stop the test here, or a row that expects false could pass without its
    // item existing.
    ASSERT_FALSE(item.isNil()) << c.moduleId;
    EXPECT_EQ(modules().appModuleItemIsCanShow(item), c.shown) << c.language << " " << c.moduleId;
  }
  // The name is looked up for the language in force at the call, so switching the language is
  // enough to change the answer.
  setLanguage("ja");
  EXPECT_EQ(modules().getAppModuleItemLocalizedName(modules().getAppModuleWithModuleId(appModuleDataSource::kMedalId)),
            "バッジ");
  setLanguage("en");
  EXPECT_EQ(modules().getAppModuleItemLocalizedName(modules().getAppModuleWithModuleId(MakerAppIds::kBrowser)), "Skimbra");
}

// An item without an id reads as -1. Ids up to 99 count as system modules and 100 is the first
// that does not. Id 3 has a table row but no names there, hence the empty text.
TEST_F(ModulesTest, IdsAndLookups) {
  EXPECT_EQ(appModuleDataSource::getAppModuleItemId(Value(platform::Dictionary{})), -1);
  EXPECT_TRUE(appModuleDataSource::appModuleItemIdIsSystemModule(99));
  EXPECT_FALSE(appModuleDataSource::appModuleItemIdIsSystemModule(100));
  EXPECT_TRUE(modules().getAppModuleWithModuleId(12345).isNil());
  EXPECT_EQ(modules().getAppModuleItemLocalizedName(Value(platform::Dictionary{{"id", 3}})), "");
}

TEST_F(ModulesTest, AnIconFileWinsThenTheOldIconThenTheBuiltInOne) {
  const Value item = modules().getAppModuleWithModuleId(MakerAppIds::kWeather);
  const std::string folder = appModuleDataSource::iconFolder(MakerAppIds::kWeather);
  // Both flags are outputs. isResources is true for a bundled picture's name and false for a path
  // in the icon folder; isNew is true once the path is the "icon" file.
  bool isResources = false;
  bool isNew = false;
  EXPECT_EQ(modules().getAppModuleItemIconFilePath(item, &isResources, &isNew, false), "appmodule_tianqi.png");
  EXPECT_TRUE(isResources);
  appModuleDataSource::createFullPathDirectory(folder);
  // The contents are plain words, not pictures, so the look-up is shown to go by the presence of
  // the files alone. "oldicon" is left in place when "icon" is written, which proves the order
  // between them.
  platform::files::writeFile(folder + "/oldicon", "old");
  EXPECT_EQ(modules().getAppModuleItemIconFilePath(item, &isResources, &isNew, false), folder + "/oldicon");
  EXPECT_FALSE(isResources);
  EXPECT_FALSE(isNew);
  platform::files::writeFile(folder + "/icon", "new");
  EXPECT_EQ(modules().getAppModuleItemIconFilePath(item, &isResources, &isNew, false), folder + "/icon");
  EXPECT_TRUE(isNew);
}

TEST_F(ModulesTest, AnIconUrlIsFetchedOnceAndKeptOnlyWhenItIsAPicture) {
  const std::string picture = *platform::files::readText(platform::testing::resourcesPath() + "/appmodule_tianqi@2x.png");
  server_.route("/icons/good.png", Reply{200, {{"Content-Type", "image/png"}}, picture});
  server_.route("/icons/bad.png", Reply{200, {{"Content-Type", "image/png"}}, "not a picture"});
  int updates = 0;
  // The handler holds a reference to updates, so the observation is declared after the counter and
  // ends before it. Dropping the returned object would end the observation at once.
  platform::ScopedObservation observation = platform::NotificationCenter::defaultCenter().observe(
      appModuleDataSource::kUpdateNotification, nullptr, [&updates](const platform::Notification& note) {
        EXPECT_EQ(platform::valueFor(note.userInfo, "type").integerValue(), 1);
        ++updates;
      });
  Value good = modules().getAppModuleWithModuleId(MakerAppIds::kWeather);
  good.set("i", server_.url("/icons/good.png"));
  Value bad = modules().getAppModuleWithModuleId(MakerAppIds::kBrowser);
  bad.set("i", server_.url("/icons/bad.png"));
  // The first pass starts both downloads and settles them. The second shows that neither the kept
  // picture nor the failed one leads to another request, as each hit count stays at 1.
  for (int pass = 0; pass < 2; ++pass) {
    modules().appModuleItemIsCanShow(good, true);
    modules().appModuleItemIsCanShow(bad, true);
    ASSERT_TRUE(platform::testing::settle());
  }
  EXPECT_EQ(server_.hits("/icons/good.png"), 1);
  EXPECT_EQ(server_.hits("/icons/bad.png"), 1) << "a failed URL is not asked again in this run";
  // Only the good picture announces itself; the bad one is answered with status 200 and an image
  // content type, yet changes nothing.
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(platform::files::exists(appModuleDataSource::iconFolder(MakerAppIds::kWeather) + "/icon"));
  EXPECT_FALSE(platform::files::exists(appModuleDataSource::iconFolder(MakerAppIds::kBrowser) + "/icon"));

  // Whole to its end, but its pixel data does not inflate: only a decode tells, and a kept file would
  // draw no icon where the older or built-in one showed.
  std::string damaged = platform::testing::greyPng(300, 300);
  // The offset counts from the chunk's name, which is four bytes long, so the changed byte is at
  // index 36 of the compressed data. The header before it stays whole, and an XOR with a nonzero
  // mask is sure to alter the byte.
  damaged[damaged.find("IDAT") + 40] ^= 0x5a;
  // The damaged picture has to pass this lighter check, otherwise the test would not show that the
  // full decode is what refuses it.
  ASSERT_TRUE(platform::Image::canDecode(damaged));
  server_.route("/icons/damaged.png", Reply{200, {{"Content-Type", "image/png"}}, damaged});
  // The browser's folder has no "icon" file at this point, as checked above, so a file found there
  // later could only come from this download.
  const std::string kept = appModuleDataSource::iconFolder(MakerAppIds::kBrowser) + "/icon";
  modules().addDownloadPictureTask(server_.url("/icons/damaged.png"), kept);
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_EQ(server_.hits("/icons/damaged.png"), 1);
  EXPECT_FALSE(platform::files::exists(kept));
  // The observation is still active, so a count of 1 means that the damaged picture sent no
  // notification.
  EXPECT_EQ(updates, 1);
}

// The WeChat item's icon is the image cache's picture of its address, decoded for the pixels asked.
TEST_F(ModulesTest, TheWeChatIconIsTheCachedPictureAtTheSizeAskedFor) {
  server_.route("/icons/wechat.png", Reply{200, {{"Content-Type", "image/png"}}, platform::testing::greyPng(1000, 1000)});
  const std::string url = server_.url("/icons/wechat.png");
  // Neither a name nor an end is given and "std" is empty, and the answer is still accepted: "std"
  // must be text but may be empty.
  weChat().acceptAnswerText(R"({"isshow":"1","isevents":"0","data":{"std":"","icon":")" + url + R"("}})");
  bool kept = false;
  // The address of kept serves as the owner of the request, and the callback sets it once the
  // picture has been stored.
  platform::ImageCache::shared().prefetch(url, &kept, [&kept] { kept = true; });
  ASSERT_TRUE(platform::testing::settle());
  ASSERT_TRUE(kept);
  // The look-up reads no file: the icon is the cache's once a load decoded it.
  platform::ImageCache::shared().load(url, {140, 140}, &kept, [](std::shared_ptr<platform::Image>) {});
  ASSERT_TRUE(platform::testing::settle());
  // Asks for the same sides as the load above. A miss would give the default icon instead of null,
  // so the pixel width, not the pointer, proves where the picture came from.
  std::shared_ptr<platform::Image> icon = weChat().getWeChatIconImage({140, 140});
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->pixelWidth(), 140);
  // Decoding for 140 pixels shrinks the bitmap only; the size still reports the 1000 by 1000 of
  // the source, so layout does not depend on the size asked for.
  EXPECT_NEAR(icon->size().width, 1000, 1e-6);
  EXPECT_NEAR(icon->size().height, 1000, 1e-6);
}

// The first row shows that empty text is legal. The others each break one rule: a number among the
// data, a number for "isshow", empty data, data without "std", and an array in place of either
// dictionary.
TEST_F(ModulesTest, TheAnswerCheckRefusesAnythingButStringValues) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"isshow":"1","isevents":"","data":{"std":"","name":"a"}})", true},
      {R"({"isshow":"1","isevents":"1","data":{"std":"x","endd":2030}})", false},
      {R"({"isshow":1,"isevents":"1","data":{"std":"x"}})", false},
      {R"({"isshow":"1","isevents":"1","data":{}})", false},
      {R"({"isshow":"1","isevents":"1","data":{"name":"a"}})", false},
      {R"({"isshow":"1","isevents":"1","data":["std"]})", false},
      {R"(["isshow"])", false},
  };
  for (const auto& [text, legal] : cases) EXPECT_EQ(WeChatShowData::dataDicIsLegal(platform::parseJSON(text)), legal) << text;
}

TEST_F(ModulesTest, TheCampaignWindowIncludesBothEnds) {
  // The start is written in whole seconds, so it is read back as now or a fraction earlier, never
  // later.
  weChat().acceptAnswerText(weChatAnswer("1", campaignTimeAt(now()), campaignTimeAt(now() + 10)));
  EXPECT_TRUE(weChat().isHaveActivity()) << "a start equal to now runs";
  // If now were 1000, the end would read 999, and 1000 <= 999 fails.
  weChat().acceptAnswerText(weChatAnswer("1", campaignTimeAt(now() - 100), campaignTimeAt(now() - 1)));
  EXPECT_FALSE(weChat().isHaveActivity()) << "an end just passed does not";
  // This start does not match the date pattern, so it gives no time, and a campaign lacking either
  // time does not run.
  weChat().acceptAnswerText(weChatAnswer("1", "tomorrow", campaignTimeAt(now() + 10)));
  EXPECT_FALSE(weChat().isHaveActivity());
  // The times would allow a campaign, but "isshow" of "0" hides the whole item.
  weChat().acceptAnswerText(weChatAnswer("0", campaignTimeAt(now() - 1), campaignTimeAt(now() + 10)));
  EXPECT_FALSE(weChat().isShowWeChatItem());
}

TEST_F(ModulesTest, OnlyANewCampaignStartBringsTheBadgeBack) {
  const std::string start = campaignTimeAt(now() - 60);
  const std::string end = campaignTimeAt(now() + 3600);
  weChat().acceptAnswerText(weChatAnswer("1", start, end));
  EXPECT_TRUE(weChat().isShowRedBadgeOnMore());
  EXPECT_TRUE(CAppSetting::sharedInstance().isShowRedBadgeOnMore());
  weChat().setIsClick(true);
  // Only the name differs. The start is compared as text with the stored one, so an equal start
  // leaves the press alone while the new name is taken.
  weChat().acceptAnswerText(weChatAnswer("1", start, end, "新名字"));
  EXPECT_TRUE(weChat().isClick()) << "the same start keeps the user's press";
  EXPECT_EQ(weChat().getWeChatItemName(), "新名字");
  // A start 30 seconds ago differs from the one 60 seconds ago, so this counts as a new campaign
  // and clears the press.
  weChat().acceptAnswerText(weChatAnswer("1", campaignTimeAt(now() - 30), end));
  EXPECT_FALSE(weChat().isClick());
  // The numeric "endd" makes the answer illegal. Its "isshow" of "0" would hide the item if any of
  // it were taken over, in memory or in the user defaults.
  weChat().acceptAnswerText(R"({"isshow":"0","isevents":"1","data":{"std":"x","endd":2030}})");
  EXPECT_TRUE(weChat().isShowWeChatItem()) << "a refused answer leaves the stored one in force";
  EXPECT_EQ(platform::UserDefaults::standard().dictionaryForKey(WeChatShowData::kLastDataKey)["isshow"], Value("1"));
}

TEST_F(ModulesTest, RequestsAreSpacedAndAFailureDoesNotBlockTheNext) {
  const std::string path = "/corvane/options/t/wxservice.php";
  server_.route(path, Reply{500, {}, "busy"});
  weChat().requestWechatItemInfo();
  // One second is far inside the spacing, so the second call must send nothing, whether or not the
  // first has been answered.
  platform::testing::clock().advance(1);
  weChat().requestWechatItemInfo();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(weChat().isRequesting());
  EXPECT_EQ(server_.hits(path), 1);
  EXPECT_TRUE(weChat().weChatData().isNil() || weChat().weChatData().count() == 0);
  const double spacing = WeChatShowData::kRequestSpacingSeconds;
  // The end lies two spacings ahead because the answer is written now but accepted one spacing
  // later. With 8 hours, a campaign ending in 16 still has 8 to run when it is checked.
  server_.route(path, Reply{200, {}, weChatAnswer("1", campaignTimeAt(now() - 60), campaignTimeAt(now() + 2 * spacing))});
  weChat().requestWechatItemInfo();
  EXPECT_EQ(server_.hits(path), 1) << "the 8-hour spacing holds after a failure";
  platform::testing::clock().advance(WeChatShowData::kRequestSpacingSeconds);
  weChat().requestWechatItemInfo();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(weChat().isRequesting());
  EXPECT_EQ(server_.hits(path), 2);
  EXPECT_TRUE(weChat().isHaveActivity());
  setLanguage("en");
  // The spacing is passed again, so the language is the only reason left for the refusal.
  platform::testing::clock().advance(WeChatShowData::kRequestSpacingSeconds);
  weChat().requestWechatItemInfo();
  EXPECT_FALSE(weChat().isRequesting()) << "only a Simplified Chinese interface asks";
}

// The list holds a known app, a new app and id 50, which is in the system range. The first two are
// taken and 50 is dropped. The six system items stay in front, and weather, which the server does
// not name, is gone.
TEST_F(ModulesTest, TheUnreachedServerMergeKeepsSystemItemsAndAddsNewApps) {
  const Value server = platform::Dictionary{
      {"i.s", platform::Array{Value(platform::Dictionary{{"id", MakerAppIds::kBrowser}, {"i", "x.png"}, {"u", "tqm://"}}),
                              Value(platform::Dictionary{{"id", 777777777}, {"i", "y.png"}}),
                              Value(platform::Dictionary{{"id", 50}, {"i", "z.png"}})}}};
  modules().synchronousItemlist(server);
  std::vector<int> ids;
  for (const Value& item : modules().getAppModuleItems()) ids.push_back(appModuleDataSource::getAppModuleItemId(item));
  EXPECT_EQ(ids, (std::vector<int>{6, 8, 9, 7, 2, 10, MakerAppIds::kBrowser, 777777777}));
  // The new app came without a version, so the merge supplied "0". The browser came without
  // pictures and gets an empty array, not the preview from the built-in table.
  EXPECT_EQ(modules().getAppModuleWithModuleId(777777777)["v"], Value("0"));
  EXPECT_EQ(modules().getAppModuleWithModuleId(MakerAppIds::kBrowser)["p"], Value(platform::Array{}));
  // The browser is at index 6, counted from 0, so the flashlight at 7 has been put directly behind
  // it.
  modules().checkAddBuiltInItem(MakerAppIds::kFlashlight, MakerAppIds::kBrowser);
  EXPECT_EQ(appModuleDataSource::getAppModuleItemId(modules().getAppModuleWithIndex(7)), MakerAppIds::kFlashlight);
}

// The unreached list pair: its check runs until both answers came (a failed one counts as come),
// and only then may a reset clear the flags and answers.
TEST_F(ModulesTest, TheListPairsCheckEndsWhenBothAnswersCameAndOnlyThenResets) {
  server_.route("/corvane/options/t/pluginlist.php", Reply{200, {}, R"({"i.s":[]})"});
  server_.route("/corvane/options/t/plugins.php", Reply{503, {}, "busy"});
  modules().sendServerListRequests();
  EXPECT_TRUE(modules().isCheckUpdateIng());
  // Called while the check is running, so it must do nothing; the flags and the list read after
  // settling prove that.
  modules().resetCheckUpdateStatus();
  ASSERT_TRUE(platform::testing::settle());
  EXPECT_FALSE(modules().isCheckUpdateIng()) << "both downloads complete, the failed one too";
  EXPECT_TRUE(modules().isDownloadPluglistFileComplete()) << "the reset during the check cleared nothing";
  EXPECT_TRUE(modules().isDownloadFileversionFileComplete());
  EXPECT_EQ(modules().pluglistDictionary(), Value(platform::Dictionary{{"i.s", platform::Array{}}}));
  // The failed download sets its completion flag but leaves no answer behind.
  EXPECT_TRUE(modules().filesversionDictionary().isNil());
  modules().resetCheckUpdateStatus();
  EXPECT_FALSE(modules().isDownloadPluglistFileComplete());
  EXPECT_FALSE(modules().isDownloadFileversionFileComplete());
  EXPECT_TRUE(modules().pluglistDictionary().isNil());
}

// A stored token or a language holding query characters adds no field to the lists' queries nor
// to the WeChat item's.
TEST_F(ModulesTest, TheRequestQueriesEscapeTheirValues) {
  // Unescaped, this token would add a second "jb" field to the query, and the "#" in the language
  // below would cut off all that follows it. They must arrive as %26, %3D and %23.
  platform::UserDefaults::standard().setObject("ab&jb=1", "General.DeviceToken");
  setLanguage("zh-Hans#x");
  modules().sendServerListRequests();
  ASSERT_TRUE(platform::testing::settle());
  // The WeChat request goes out only under Simplified Chinese, so the plain language is restored
  // first.
  setLanguage("zh-Hans");
  weChat().requestWechatItemInfo();
  ASSERT_TRUE(platform::testing::settle());
  std::map<std::string, std::string> queries;
  for (const platform::testing::ServedRequest& request : server_.requests()) queries[request.path] = request.query;
  for (const char* path : {"/corvane/options/t/pluginlist.php", "/corvane/options/t/plugins.php"}) {
    SCOPED_TRACE(path);
    // Indexing the map for a path that was never asked gives an empty query, so a request that was
    // not sent fails here too.
    EXPECT_NE(queries[path].find("&lang=zh-Hans%23x&product=corvane&token=ab%26jb%3D1&jb=0"), std::string::npos)
        << queries[path];
  }
  EXPECT_NE(queries["/corvane/options/t/wxservice.php"].find("&lang=zh-Hans&token=ab%26jb%3D1&jb=0"),
            std::string::npos)
      << queries["/corvane/options/t/wxservice.php"];
}

TEST_F(ModulesTest, TheMakerAppsTakeTheirBuiltInDownloadLinksAfresh) {
  const Value weather = modules().getAppModuleWithModuleId(MakerAppIds::kWeather);
  ASSERT_FALSE(weather.isNil());
  const std::string builtIn = appModuleDataSource::getAppModuleItemDownloadUrl(weather);
  ASSERT_FALSE(builtIn.empty());
  // The merge puts a stale link on the weather item; checkUpdateNewCapUrl then has to bring back
  // the one read at the start.
  modules().synchronousItemlist(platform::Dictionary{
      {"i.s", platform::Array{Value(platform::Dictionary{{"id", MakerAppIds::kWeather}, {"d.u", "https://example.com/stale"}}),
                              Value(platform::Dictionary{{"id", 777777777}, {"d.u", "https://example.com/own"}})}}});
  modules().checkUpdateNewCapUrl();
  // Looks the item up again on each call, so it reads the list as it stands after the update.
  auto link = [](int moduleId) {
    return appModuleDataSource::getAppModuleItemDownloadUrl(modules().getAppModuleWithModuleId(moduleId));
  };
  EXPECT_EQ(link(MakerAppIds::kWeather), builtIn);
  EXPECT_EQ(link(777777777), "https://example.com/own") << "an app without a built-in link keeps its own";
  EXPECT_EQ(link(8), "") << "system modules have no link";
}

}  // namespace
