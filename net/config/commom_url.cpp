/*
 * Builds the server addresses the program requests, from a host setting looked up by kind and a
 * path written here. A getter takes one of four routes: domestic() for the plain kind,
 * international() for the kind with its suffix, byChinese() for a choice by interface language, or
 * chosen() for a choice by getCurrentVersion(). Getters with a page or album number fill it into
 * the path first and use the domestic host. The state kept here is versionType_, written by
 * getCurrentVersion() and chosen(). appendOlderRequestArgs() stands apart and adds the older query
 * to a given URL.
 */
#include "net/config/commom_url.h"

#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/format.h"
#include "platform/net/server_hosts.h"
#include "shell/context/cvn_app.h"

namespace {

using namespace server_host;

// Joined into the older query without queryValue(), so it must hold only characters that need no
// escaping.
constexpr const char* kProductWord = "corvane";

// The maker's click-tracking campaigns and store ids of its own apps.
constexpr const char* kClickPreview = "/c?s=201305170001&appid=604327811";
constexpr const char* kClickSweepora = "/c?s=201306030002";
constexpr const char* kClickWeather = "/c?s=201306030003";
constexpr const char* kClickFlashlight = "/c?s=201306030004";
constexpr const char* kClickSkimbra = "/c?s=201306030005";
constexpr const char* kClickSafeBox = "/c?s=201309120006&appid=671385443";
constexpr const char* kClickReminder = "/c?s=201309120007&appid=688522104";
constexpr const char* kClickVideo = "/c?s=201309120008&appid=703971562";
// The first three carry the same appid values as kClickSafeBox, kClickReminder and kClickVideo but
// their own s values, so a changed appid has to be edited in both places.
constexpr const char* kClickTopTips[] = {
    "/c?s=201310080011&appid=671385443",
    "/c?s=201310080012&appid=688522104",
    "/c?s=201310080013&appid=703971562",
    "/c?s=201310080014&appid=615237934",
};
constexpr const char* kTestAlbumCover = "/cover/201205/1337612345.jpeg";

std::string domestic(std::string_view kind, std::string_view path) {
  return platform::ServerHosts::shared().url(kind, path);
}

// Reads a separate setting whose key is the kind plus the suffix: "config" becomes "config-intl".
// Nothing here falls back to the domestic host.
std::string international(std::string_view kind, std::string_view path) {
  return platform::ServerHosts::shared().url(std::string(kind) + kInternationalSuffix, path);
}

// Market lists and tag pages follow the interface language, not the host set.
std::string byChinese(std::string_view kind, std::string_view path) {
  // With Japanese preferred, kConfig goes to "config-intl" here even while getCurrentVersion() is
  // non-zero; both zh-Hans and zh-Hant stay domestic.
  return LanguageCheck::isChinese() ? domestic(kind, path) : international(kind, path);
}

// The path must hold a single "%d": "/data/album-%d.json" with -12 gives "/data/album--12.json".
// Sign and range are not checked.
std::string filled(std::string_view pathFormat, std::int32_t value) {
  return platform::format(pathFormat, {platform::Value(value)});
}

// The base URL with its scheme replaced.
std::string withScheme(const std::string& url, std::string_view scheme) {
  const std::size_t separator = url.find("://");
  // A URL without a scheme comes back unchanged instead of gaining one.
  if (separator == std::string::npos) return url;
  return std::string(scheme) + url.substr(separator);
}

// Without the escaping, a value holding "&" or "=" would split into further query parameters.
std::string queryValue(std::string_view text) { return NSString_CvnExtension::urlEncode(text); }

}  // namespace

// The single instance is built on the first call and reused afterwards; the language guarantees
// that concurrent first calls build it once. Its versionType_ is 0 until getCurrentVersion() has
// run.
CommomURL& CommomURL::sharedMyURL() {
  static CommomURL table;
  return table;
}

// Stores the choice as well as returning it, so versionType() reports 2 only after a call has come
// through here. Getters that use just domestic(), byChinese() or paged() leave the field
// untouched.
std::int32_t CommomURL::getCurrentVersion() {
  versionType_ = 2;
  return 2;
}

// Tests for 0 alone, so the 2 from getCurrentVersion() makes kConfig resolve to "config" and not
// "config-intl".
std::string CommomURL::chosen(std::string_view kind, std::string_view path) {
  const std::int32_t version = getCurrentVersion();
  versionType_ = version;
  return version != 0 ? domestic(kind, path) : international(kind, path);
}

// Fills the path before the host is joined on, so a "%" in a host setting is not read as a
// placeholder by filled(). Neither language nor version plays a part.
std::string CommomURL::paged(std::string_view kind, std::string_view pathFormat, std::int32_t page) {
  return domestic(kind, filled(pathFormat, page));
}

// The url must not carry a query yet, because "?ver=" is appended without looking for an existing
// "?".
std::string CommomURL::appendOlderRequestArgs(std::string_view url) {
  CvnApp& app = CvnApp::currentApp();
  // The product word and the 0 or 1 of jb are joined raw; the other values pass through
  // queryValue(). An empty token still leaves its key in place, as "&token=&jb=0".
  return std::string(url) + "?ver=" + queryValue(app.appInternalVersion()) +
         "&lang=" + queryValue(app.currentLanguage()) + "&product=" + kProductWord +
         "&token=" + queryValue(common::deviceToken("")) + "&jb=" + (app.isJailBreakDevice() ? "1" : "0");
}

// --- Configuration host ----------------------------------------------------------------------------

std::string CommomURL::get_Version_Url() { return chosen(kConfig, "/corvane/options/t/versions.php"); }
std::string CommomURL::get_Appitem_Pluglist_Format() { return chosen(kConfig, "/corvane/options/t/pluginlist.php"); }
std::string CommomURL::get_Appitem_Fileversion_Format() { return chosen(kConfig, "/corvane/options/t/plugins.php"); }
std::string CommomURL::get_Appitem_PushMessage() { return chosen(kConfig, "/corvane/options/t/messages.php"); }
std::string CommomURL::get_Appitem_Appinfo() { return chosen(kConfig, "/corvane/options/t/app.php"); }
std::string CommomURL::get_URL_AppItem_Launching() { return chosen(kConfig, "/corvane/options/t/launchcfg.php"); }
std::string CommomURL::get_DEF_URL_REMOTESWITCHCONFIG() {
  return chosen(kConfig, "/corvane/options/t/remoteconfig.php");
}
std::string CommomURL::get_DEF_URL_REALTIME_REMOTESWITCHCONFIG() {
  return chosen(kConfig, "/corvane/options/t/remoteproconfig.php");
}
// Calls domestic() directly, so a getCurrentVersion() of 0 would move the getters above to the
// international host but not this one.
std::string CommomURL::get_DEF_DownLoad_JailBreak_URL() {
  return domestic(kConfig, "/corvane/options/t/remoteproinstall.php");
}
std::string CommomURL::get_Url_Appitem_JailBreakDeviceVersionPopularize() {
  return chosen(kConfig, "/corvane/ads/popularizeprofession.php");
}
std::string CommomURL::get_AdConfigUrl() { return chosen(kConfig, "/corvane/displayad.json"); }
std::string CommomURL::get_StrAd_Url() {
  return domestic(kConfig, "/corvane/ad.php?id=0&lang=%@&locale=%@&timestamp=%lu&@&d=%@&m=%@&dv=%@&idfa=%@");
}
std::string CommomURL::get_AppMarketTag_Url() { return byChinese(kConfig, "/corvane/market.php?k=tag-vantrel"); }
std::string CommomURL::get_AppMarketTagNesk_Url() { return byChinese(kConfig, "/corvane/market.php?k=tag-necessary"); }
std::string CommomURL::get_FunctionState_MarketApp_Url() {
  return domestic(kConfig, "/corvane/OptimizeLinkConfig.php");
}
std::string CommomURL::get_AppModuleItem_WeiChatShowRequst_Url() {
  return domestic(kConfig, "/corvane/options/t/wxservice.php");
}
std::string CommomURL::get_onAttentionWeiXin_strUrl() { return domestic(kConfig, "/links/corvane_weixin_follow.html"); }
std::string CommomURL::get_Data_ImageUrl() {
  return chosen(kConfig, "/corvane/share/sharebattery.jpg&width=320&height=480");
}
std::string CommomURL::get_kSkinURL() { return chosen(kConfig, "/tskin/"); }
std::string CommomURL::get_DeviceData_ByModel() { return domestic(kConfig, "/device/getdevice.php?deviceModel=%@"); }
std::string CommomURL::get_BlackList_needUpdate_Url() { return domestic(kConfig, "/sweepora/checknewblack.php"); }
std::string CommomURL::get_BlackList_Zip_Url() { return domestic(kConfig, "/sweepora/blacklist.bundle.zip"); }
std::string CommomURL::get_WXAppExtendObject_URL() { return chosen(kConfig, "/corvane/wxshare.php"); }
std::string CommomURL::get_Share_Format() { return chosen(kConfig, "/corvane/sharenew/%@"); }
// Returns the same text as get_Share_Format(), written out twice, so a new path must be set in
// both.
std::string CommomURL::get_Share_Format_New() { return chosen(kConfig, "/corvane/sharenew/%@"); }
std::string CommomURL::get_DeviceData_Version_Url() { return chosen(kConfig, "/corvane/checknewdevice.php"); }
std::string CommomURL::get_DeviceData_Dic_Url() { return chosen(kConfig, "/corvane/plist/device/device.plist"); }
std::string CommomURL::get_DEF_REPORTMANAGER_URL() { return domestic(kConfig, "/a.php"); }

// --- Market host -----------------------------------------------------------------------------------

std::string CommomURL::get_NotDefine_APPMARKET_DEBUG_HostNew_Url() { return byChinese(kMarket, ""); }
std::string CommomURL::get_URL_APP_INFO() { return chosen(kMarket, "/dataenergy/"); }
std::string CommomURL::get_URL_CHEK_LAST_VER() { return chosen(kMarket, "/dataenergy/getplistver.json?ver=%@"); }
// Version 0 takes top3000.plist.zip from the international host. Otherwise newtop3000.zip comes
// from that host for English and from the domestic one for other languages, so Japanese goes
// domestic here although byChinese() would choose the international host.
std::string CommomURL::get__DownLoadTop3k_URL() {
  if (getCurrentVersion() == 0) return international(kMarket, "/data/top3000.plist.zip");
  return LanguageCheck::isEnglish() ? international(kMarket, "/data/newtop3000.zip")
                                    : domestic(kMarket, "/data/newtop3000.zip");
}
std::string CommomURL::get_MedalBackupUrl() { return chosen(kMarket, "/rpc/medal/upload"); }
std::string CommomURL::get_MedalBackupReductionUrl() { return chosen(kMarket, "/rpc/medal/get"); }
// The paths mix "/rpc/medal" and "/rpc/Medal". URL paths are case-sensitive, so the capital must
// be kept as written.
std::string CommomURL::get_RemoteMedalBackupReductionUrl() { return chosen(kMarket, "/rpc/Medal/getMinfo"); }
std::string CommomURL::get_Download_RemoteMedal_Url() { return chosen(kMarket, "/rpc/Medal/dispatch"); }
std::string CommomURL::get_Medal_Rank_Beat_Url() { return chosen(kMarket, "/rpc/Medal/getMrank"); }
// Fixed to the international host, so neither the language nor getCurrentVersion() moves it.
std::string CommomURL::get_report_accelerate_mb() { return international(kMarket, "/rpc/cm/report"); }
std::string CommomURL::get_Free_Root_App_Items_Url() { return domestic(kMarket, "/data/v3-index.json"); }
std::string CommomURL::get_HotRecommend_List_Url() { return domestic(kMarket, "/data/new-rec.json"); }
std::string CommomURL::get_HotRecommend_List_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-rec-p%d.json", page);
}
std::string CommomURL::get_Album_App_List_By_ID_Url(std::int32_t albumId) {
  return paged(kMarket, "/data/album-%d.json", albumId);
}
std::string CommomURL::get_App_Categories() { return domestic(kMarket, "/data/v3-genre.json"); }
std::string CommomURL::get_Search_Index_Url() { return domestic(kMarket, "/data/web-search-index.json"); }
std::string CommomURL::get_Search_More_Url() { return domestic(kMarket, "/data/v3-searchmore.json"); }
std::string CommomURL::get_Necessary_List_Url() { return domestic(kMarket, "/data/v3-necessary.json"); }
std::string CommomURL::get_Time_Limit_Free_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-lf-index-p%d.json", page);
}
std::string CommomURL::get_Time_Limit_Free_Game_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-lf-game-p%d.json", page);
}
std::string CommomURL::get_Time_Limit_Free_App_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-lf-app-p%d.json", page);
}
std::string CommomURL::get_Time_Limit_Free_B_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-blf-p%d.json", page);
}
std::string CommomURL::get_Download_Rank_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-rank-all-p%d.json", page);
}
std::string CommomURL::get_Download_Rank_Game_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-rank-game-p%d.json", page);
}
std::string CommomURL::get_Download_Rank_App_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/v3-rank-app-p%d.json", page);
}
std::string CommomURL::get_downloadAppCompeteFile_Url() { return domestic(kMarket, "/data/keywords.plist"); }
std::string CommomURL::get_Recommend_Cover_Items_Url() { return domestic(kMarket, "/data/recommend.json"); }
std::string CommomURL::get_Hot_Game_List_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/new-hot-game-p%d.json", page);
}
std::string CommomURL::get_New_Game_List_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/new-new-game-p%d.json", page);
}
std::string CommomURL::get_Necessary_Game_List_Url() { return domestic(kMarket, "/data/new-necessary-game.json"); }
std::string CommomURL::get_Hot_App_List_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/new-hot-app-p%d.json", page);
}
std::string CommomURL::get_New_App_List_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/new-new-app-p%d.json", page);
}
std::string CommomURL::get_Necessary_App_List_Url() { return domestic(kMarket, "/data/new-necessary-app.json"); }
std::string CommomURL::get_Custom_List1_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/web-genre-1-p%d.json", page);
}
std::string CommomURL::get_Custom_List2_Url_InPage(std::int32_t page) {
  return paged(kMarket, "/data/web-genre-2-p%d.json", page);
}

// --- Other hosts -----------------------------------------------------------------------------------

std::string CommomURL::get_testAlbums2_URL() { return chosen(kMarketImage, kTestAlbumCover); }
std::string CommomURL::get_Define_APPMARKET_DEBUG_HostNew_Url() { return chosen(kMarketTest, ""); }
std::string CommomURL::get_MarketAppByPage_Url() { return domestic(kMarketPage, "/"); }
std::string CommomURL::get_APN_URL1() { return chosen(kPush, "/rpc/report/device"); }
// Uses the same path as get_APN_URL1() on a second host. That one goes through chosen(), this one
// stays domestic.
std::string CommomURL::get_APN_URL2() { return domestic(kSecondPush, "/rpc/report/device"); }
// Eight values are filled in by position, so their order must match the query: the third, expired,
// is a signed integer and the other seven are texts.
std::string CommomURL::get_PostChargingInfoToSever_URL() {
  return domestic(kPush,
                  "/rpc/ios/active?appflag=%@&devicetoken=%@&expired=%d&deviceuid=%@&idfa=%@&version=%@"
                  "&devicemodel=%@&deviceversion=%@");
}
std::string CommomURL::get_URL_UPLOAD_LOGS() { return domestic(kLog, "/"); }
std::string CommomURL::get_New_Wallpaper_Url(std::int32_t page) {
  return paged(kWallpaper, "/mh/wp-t6-p%d.json", page);
}
std::string CommomURL::get_Hot_Wallpaper_Url(std::int32_t page) { return paged(kWallpaper, "/mh/hot-p%d.json", page); }
std::string CommomURL::get_Random_Wallpaper_Url(std::int32_t page) {
  return paged(kWallpaper, "/mh/rand-p%d.json", page);
}
std::string CommomURL::get_Wallpaper_IPhone4_InPage(std::int32_t page) {
  return paged(kWallpaper, "/mh/wp-t4-p%d.json", page);
}
std::string CommomURL::get_Wallpaper_IPhone5_InPage(std::int32_t page) {
  return paged(kWallpaper, "/mh/wp-t5-p%d.json", page);
}
std::string CommomURL::get_Wallpaper_Report_Save_Url() { return domestic(kWallpaper, "/click"); }
std::string CommomURL::get_Start_Url() {
  return domestic(kClick, "/a?k=%@&a=%lu&d=%@&m=%@&v=%@&sm=%@&dm=%@&dv=%@&idfa=%@");
}
// The one click link that goes through chosen(); the other getters of this host kind use
// domestic().
std::string CommomURL::get_AppModulePreview_Open_URL() { return chosen(kClick, kClickPreview); }
std::string CommomURL::get_Sweepora_DownloadUrl() { return domestic(kClick, kClickSweepora); }
std::string CommomURL::get_AppModuleItem_Weather_DownloadUrl() { return domestic(kClick, kClickWeather); }
std::string CommomURL::get_AppModuleItem_Flashlight_DownloadUrl() { return domestic(kClick, kClickFlashlight); }
std::string CommomURL::get_AppModuleItem_Skimbra_DownloadUrl() { return domestic(kClick, kClickSkimbra); }
// Shares kClickWeather, so editing that constant changes both download links.
std::string CommomURL::get_appModuleItem_CorvanePro_DownloadUrl() { return domestic(kClick, kClickWeather); }
std::string CommomURL::get_AppModuleItem_SafeBox_DownloadUrl() { return domestic(kClick, kClickSafeBox); }
std::string CommomURL::get_AppModuleItem_Reminder_DownloadUrl() { return domestic(kClick, kClickReminder); }
std::string CommomURL::get_AppModuleItem_Video_DownloadUrl() { return domestic(kClick, kClickVideo); }
std::string CommomURL::get_StringReportManagerUrl1() { return domestic(kClick, kClickTopTips[0]); }
std::string CommomURL::get_StringReportManagerUrl2() { return domestic(kClick, kClickTopTips[1]); }
std::string CommomURL::get_StringReportManagerUrl3() { return domestic(kClick, kClickTopTips[2]); }
std::string CommomURL::get_StringReportManagerUrl4() { return domestic(kClick, kClickTopTips[3]); }
std::string CommomURL::get_RequestAppCPA_Url() { return domestic(kCpa, "/e?appkey=%@&deviceName=%@"); }
std::string CommomURL::get_ReportAppOpenToAdMob_Url() { return domestic(kAdPing, "/f0?isu=%@&md5=1&app_id=%@"); }

std::string CommomURL::get_ReportManager_OpenUrl() {
  const std::string host = domestic(kAppStore, "");
  // Version 0 settles the matter before the language is asked.
  if (getCurrentVersion() == 0 || LanguageCheck::isSimplifiedChinese()) {
    return withScheme(host, "https") + "/app/id%d?mt=8";
  }
  // Simplified Chinese has already returned, so this separates traditional Chinese, which gets
  // "/tw", from the rest.
  const std::string path = LanguageCheck::isTraditionalChinese() ? "/tw/app/id%d?mt=8" : "/app/id%d?mt=8";
  return withScheme(host, "http") + path;
}

// No path is added, so the setting itself has to hold the whole redirect address.
std::string CommomURL::get_URL_WEIBO_SINA_APPREDIRECTURI() { return domestic(kWeiboRedirect, ""); }
