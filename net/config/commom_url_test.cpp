/*
 * Checks the URL table against example hosts, mostly by exact strings, so that both the host
 * choice and the paths are pinned down. The fixture registers hosts in the shared ServerHosts,
 * some tests add further kinds, and the getters are then called on the shared table. Hosts,
 * preferred languages and the device token are shared settings, so they have to be in place before
 * a getter is called.
 */
#include "net/config/commom_url.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/net_test_support.h"
#include "platform/foundation/languages.h"
#include "platform/foundation/user_defaults.h"

namespace {

using platform::ServerHosts;

// Registers both host sets for the config and market kinds under different names, so a wrong
// choice of set shows in the returned text. The store host starts as https, which makes the scheme
// change visible.
class CommomUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerHosts::shared().set("config", "http://cfg.example");
    ServerHosts::shared().set("config-intl", "http://cfg-intl.example");
    ServerHosts::shared().set("market", "http://mk.example");
    ServerHosts::shared().set("market-intl", "http://mk-intl.example");
    ServerHosts::shared().set("appstore", "https://store.example");
  }

  CommomURL& table = CommomURL::sharedMyURL();
};

// Runs five languages through three different rules: Chinese or not for the market host and tag
// page; simplified, traditional or other for the store page; English or not for the search file.
// Japanese shows the difference, with an international market host but a domestic search file.
TEST_F(CommomUrlTest, LanguageChoosesMarketHostStorePageAndSearchFile) {
  struct Case {
    std::string language;
    std::string marketHost;
    std::string tagPage;
    std::string storePage;
    std::string searchFile;
  };
  const Case cases[] = {
      {"zh-Hans", "http://mk.example", "http://cfg.example/corvane/market.php?k=tag-vantrel",
       "https://store.example/app/id%d?mt=8", "http://mk.example/data/newtop3000.zip"},
      {"zh-Hant", "http://mk.example", "http://cfg.example/corvane/market.php?k=tag-vantrel",
       "http://store.example/tw/app/id%d?mt=8", "http://mk.example/data/newtop3000.zip"},
      {"ja", "http://mk-intl.example", "http://cfg-intl.example/corvane/market.php?k=tag-vantrel",
       "http://store.example/app/id%d?mt=8", "http://mk.example/data/newtop3000.zip"},
      {"en", "http://mk-intl.example", "http://cfg-intl.example/corvane/market.php?k=tag-vantrel",
       "http://store.example/app/id%d?mt=8", "http://mk-intl.example/data/newtop3000.zip"},
      // Only plain "en" counts as English for the search file.
      {"en-GB", "http://mk-intl.example", "http://cfg-intl.example/corvane/market.php?k=tag-vantrel",
       "http://store.example/app/id%d?mt=8", "http://mk.example/data/newtop3000.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Must come before the getters, which ask for the language when they are called.
    platform::Languages::setPreferred({c.language});
    EXPECT_EQ(table.get_NotDefine_APPMARKET_DEBUG_HostNew_Url(), c.marketHost);
    EXPECT_EQ(table.get_AppMarketTag_Url(), c.tagPage);
    EXPECT_EQ(table.get_ReportManager_OpenUrl(), c.storePage);
    EXPECT_EQ(table.get__DownLoadTop3k_URL(), c.searchFile);
    // The domestic set serves everything else, whatever the language...
    EXPECT_EQ(table.get_Version_Url(), "http://cfg.example/corvane/options/t/versions.php");
    EXPECT_EQ(table.get_MedalBackupUrl(), "http://mk.example/rpc/medal/upload");
    // ...except the clean-result report, which always goes to the international market host.
    EXPECT_EQ(table.get_report_accelerate_mb(), "http://mk-intl.example/rpc/cm/report");
  }
  // The field starts at 0; it is 2 here because getters such as get_Version_Url() have gone
  // through getCurrentVersion().
  EXPECT_EQ(table.versionType(), 2);
}

// Placeholders must survive untouched in the format getters, while page and album getters must
// return their number filled in. The album id of -12 gives "album--12", so the sign is passed
// through and not checked.
TEST_F(CommomUrlTest, GettersKeepPathsFormatsAndFillPageNumbers) {
  // This host ends in a slash and the path begins with one, yet the expected URL has a single
  // slash between them: the host lookup joins them without doubling it.
  ServerHosts::shared().set("push", "http://push.example/");
  const std::pair<std::function<std::string()>, std::string> cases[] = {
      {[&] { return table.get_DEF_URL_REMOTESWITCHCONFIG(); }, "http://cfg.example/corvane/options/t/remoteconfig.php"},
      {[&] { return table.get_DEF_URL_REALTIME_REMOTESWITCHCONFIG(); },
       "http://cfg.example/corvane/options/t/remoteproconfig.php"},
      {[&] { return table.get_DEF_DownLoad_JailBreak_URL(); },
       "http://cfg.example/corvane/options/t/remoteproinstall.php"},
      {[&] { return table.get_PostChargingInfoToSever_URL(); },
       "http://push.example/rpc/ios/active?appflag=%@&devicetoken=%@&expired=%d&deviceuid=%@&idfa=%@&version=%@"
       "&devicemodel=%@&deviceversion=%@"},
      {[&] { return table.get_HotRecommend_List_Url_InPage(3); }, "http://mk.example/data/v3-rec-p3.json"},
      {[&] { return table.get_Album_App_List_By_ID_Url(-12); }, "http://mk.example/data/album--12.json"},
      {[&] { return table.get_StrAd_Url(); },
       "http://cfg.example/corvane/ad.php?id=0&lang=%@&locale=%@&timestamp=%lu&@&d=%@&m=%@&dv=%@&idfa=%@"},
  };
  // The getters run here, and a mismatch does not end the loop, since EXPECT_EQ lets the test go
  // on.
  for (const auto& [getter, expected] : cases) EXPECT_EQ(getter(), expected);
}

// The getters nothing in the application asks for yet keep their hosts and paths all the same.
TEST_F(CommomUrlTest, GettersWithoutACallerKeepTheirHostsAndPaths) {
  // These settings must come before the array: its last entry calls
  // get_AppModuleItem_Weather_DownloadUrl() for the expected value while the array is being built.
  ServerHosts::shared().set("push2", "http://push2.example");
  ServerHosts::shared().set("markettest", "http://mt.example");
  ServerHosts::shared().set("marketimage", "http://img.example");
  ServerHosts::shared().set("click", "http://click.example");
  const std::pair<std::function<std::string()>, std::string> cases[] = {
      {[&] { return table.get_WXAppExtendObject_URL(); }, "http://cfg.example/corvane/wxshare.php"},
      {[&] { return table.get_Share_Format(); }, "http://cfg.example/corvane/sharenew/%@"},
      {[&] { return table.get_Share_Format_New(); }, "http://cfg.example/corvane/sharenew/%@"},
      {[&] { return table.get_DeviceData_Version_Url(); }, "http://cfg.example/corvane/checknewdevice.php"},
      {[&] { return table.get_DeviceData_Dic_Url(); }, "http://cfg.example/corvane/plist/device/device.plist"},
      {[&] { return table.get_DEF_REPORTMANAGER_URL(); }, "http://cfg.example/a.php"},
      {[&] { return table.get_Recommend_Cover_Items_Url(); }, "http://mk.example/data/recommend.json"},
      {[&] { return table.get_Hot_Game_List_Url_InPage(2); }, "http://mk.example/data/new-hot-game-p2.json"},
      {[&] { return table.get_New_Game_List_Url_InPage(2); }, "http://mk.example/data/new-new-game-p2.json"},
      {[&] { return table.get_Necessary_Game_List_Url(); }, "http://mk.example/data/new-necessary-game.json"},
      {[&] { return table.get_Hot_App_List_Url_InPage(3); }, "http://mk.example/data/new-hot-app-p3.json"},
      {[&] { return table.get_New_App_List_Url_InPage(3); }, "http://mk.example/data/new-new-app-p3.json"},
      {[&] { return table.get_Necessary_App_List_Url(); }, "http://mk.example/data/new-necessary-app.json"},
      {[&] { return table.get_Custom_List1_Url_InPage(1); }, "http://mk.example/data/web-genre-1-p1.json"},
      {[&] { return table.get_Custom_List2_Url_InPage(4); }, "http://mk.example/data/web-genre-2-p4.json"},
      {[&] { return table.get_Define_APPMARKET_DEBUG_HostNew_Url(); }, "http://mt.example"},
      {[&] { return table.get_testAlbums2_URL(); }, "http://img.example/cover/201205/1337612345.jpeg"},
      {[&] { return table.get_APN_URL2(); }, "http://push2.example/rpc/report/device"},
      // The same link as the weather app's.
      {[&] { return table.get_appModuleItem_CorvanePro_DownloadUrl(); }, table.get_AppModuleItem_Weather_DownloadUrl()},
  };
  for (const auto& [getter, expected] : cases) EXPECT_EQ(getter(), expected);
  // The last entry compares two getters with each other, which would also hold if both gave the
  // same wrong link, so this ties the link to the click host.
  EXPECT_TRUE(table.get_AppModuleItem_Weather_DownloadUrl().starts_with("http://click.example/c?s="));
}

TEST_F(CommomUrlTest, UnsetHostFailsAsNoConnection) {
  // These tests register no host for the wallpaper kind, yet the getter still returns a string,
  // which isUnsetHostUrl() recognises.
  EXPECT_TRUE(ServerHosts::isUnsetHostUrl(table.get_Wallpaper_Report_Save_Url()));
  EXPECT_TRUE(ServerHosts::isUnsetHostUrl(table.get_Sweepora_DownloadUrl()));
  EXPECT_FALSE(ServerHosts::isUnsetHostUrl(table.get_Version_Url()));
}

TEST_F(CommomUrlTest, OlderQueryTailHasNoChannelAndEscapesItsValues) {
  // The tail reads version, language and jailbreak flag through CvnApp::currentApp(), so the app
  // is started before the first call.
  nettest::startApp();
  platform::Languages::setPreferred({"zh-Hans"});
  EXPECT_EQ(CommomURL::appendOlderRequestArgs("http://h/p"),
            "http://h/p?ver=4.2.1.0&lang=zh-Hans&product=corvane&token=&jb=0");
  // A token holding query characters cannot add parameters.
  platform::UserDefaults::standard().setObject("ab&jb=1 =", "General.DeviceToken");
  // The stored text "ab&jb=1 =" arrives with "&" as %26, both "=" as %3D and the space as %20, so
  // the query still has a single jb parameter, the 0 added at the end.
  EXPECT_EQ(CommomURL::appendOlderRequestArgs("http://h/p"),
            "http://h/p?ver=4.2.1.0&lang=zh-Hans&product=corvane&token=ab%26jb%3D1%20%3D&jb=0");
}

}  // namespace
