#pragma once
// The one table of server addresses: a getter per endpoint, returning a fixed URL or a format text
// into which the caller puts its values ("%@" a text, "%d" a signed integer, "%lu" an unsigned one,
// filled in order). Getters that end in a page number or an album id take it and fill it in.
//
// The hosts are settings (platform::ServerHosts), named by kind below; a getter of a host kind that
// has two sets asks getCurrentVersion() and takes the domestic host when it is non-zero, the
// international one ("<kind>-intl") when it is 0. A host without a setting gives a URL that fails
// at once as "no connection".
//
// Beside the table stands the older form of the common request query, which a few requests still
// carry: no channel, and always begun with "?".

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// The names of the host settings.
namespace server_host {
inline constexpr const char* kConfig = "config";
inline constexpr const char* kMarket = "market";
inline constexpr const char* kMarketImage = "marketimage";
inline constexpr const char* kMarketTest = "markettest";
inline constexpr const char* kMarketPage = "marketpage";
inline constexpr const char* kClick = "click";
inline constexpr const char* kPush = "push";
inline constexpr const char* kSecondPush = "push2";
inline constexpr const char* kLog = "log";
// The statistics key exchange and upload.
inline constexpr const char* kStatistics = "stat";
inline constexpr const char* kWallpaper = "wallpaper";
inline constexpr const char* kCpa = "cpa";
inline constexpr const char* kAdPing = "adping";
inline constexpr const char* kAppStore = "appstore";
inline constexpr const char* kWeiboRedirect = "weiboredirect";
// Appended to a kind's name for its international host.
inline constexpr const char* kInternationalSuffix = "-intl";
}  // namespace server_host

class CommomURL {
 public:
  static CommomURL& sharedMyURL();

  // The host-set choice: always 2 (domestic) in this system.
  std::int32_t getCurrentVersion();
  std::int32_t versionType() const { return versionType_; }

  // "<url>?ver=<build>&lang=<language>&product=corvane&token=<push token>&jb=<0|1>", each value
  // escaped as a query component.
  static std::string appendOlderRequestArgs(std::string_view url);

  // --- Configuration host ----------------------------------------------------------------------
  std::string get_Version_Url();
  std::string get_Appitem_Pluglist_Format();
  std::string get_Appitem_Fileversion_Format();
  std::string get_Appitem_PushMessage();
  std::string get_Appitem_Appinfo();
  std::string get_URL_AppItem_Launching();
  std::string get_DEF_URL_REMOTESWITCHCONFIG();
  std::string get_DEF_URL_REALTIME_REMOTESWITCHCONFIG();
  std::string get_DEF_DownLoad_JailBreak_URL();
  std::string get_Url_Appitem_JailBreakDeviceVersionPopularize();
  std::string get_AdConfigUrl();
  std::string get_StrAd_Url();
  std::string get_AppMarketTag_Url();
  std::string get_AppMarketTagNesk_Url();
  std::string get_FunctionState_MarketApp_Url();
  std::string get_AppModuleItem_WeiChatShowRequst_Url();
  std::string get_onAttentionWeiXin_strUrl();
  std::string get_Data_ImageUrl();
  std::string get_kSkinURL();
  std::string get_DeviceData_ByModel();
  std::string get_BlackList_needUpdate_Url();
  std::string get_BlackList_Zip_Url();
  std::string get_WXAppExtendObject_URL();
  std::string get_Share_Format();
  std::string get_Share_Format_New();
  std::string get_DeviceData_Version_Url();
  std::string get_DeviceData_Dic_Url();
  std::string get_DEF_REPORTMANAGER_URL();

  // --- Market host -------------------------------------------------------------------------------
  std::string get_NotDefine_APPMARKET_DEBUG_HostNew_Url();
  std::string get_URL_APP_INFO();
  std::string get_URL_CHEK_LAST_VER();
  std::string get__DownLoadTop3k_URL();
  std::string get_MedalBackupUrl();
  std::string get_MedalBackupReductionUrl();
  std::string get_RemoteMedalBackupReductionUrl();
  std::string get_Download_RemoteMedal_Url();
  std::string get_Medal_Rank_Beat_Url();
  std::string get_report_accelerate_mb();
  std::string get_Free_Root_App_Items_Url();
  std::string get_HotRecommend_List_Url();
  std::string get_HotRecommend_List_Url_InPage(std::int32_t page);
  std::string get_Album_App_List_By_ID_Url(std::int32_t albumId);
  std::string get_App_Categories();
  std::string get_Search_Index_Url();
  std::string get_Search_More_Url();
  std::string get_Necessary_List_Url();
  std::string get_Time_Limit_Free_InPage(std::int32_t page);
  std::string get_Time_Limit_Free_Game_InPage(std::int32_t page);
  std::string get_Time_Limit_Free_App_InPage(std::int32_t page);
  std::string get_Time_Limit_Free_B_InPage(std::int32_t page);
  std::string get_Download_Rank_Url_InPage(std::int32_t page);
  std::string get_Download_Rank_Game_Url_InPage(std::int32_t page);
  std::string get_Download_Rank_App_Url_InPage(std::int32_t page);
  std::string get_downloadAppCompeteFile_Url();
  std::string get_Recommend_Cover_Items_Url();
  std::string get_Hot_Game_List_Url_InPage(std::int32_t page);
  std::string get_New_Game_List_Url_InPage(std::int32_t page);
  std::string get_Necessary_Game_List_Url();
  std::string get_Hot_App_List_Url_InPage(std::int32_t page);
  std::string get_New_App_List_Url_InPage(std::int32_t page);
  std::string get_Necessary_App_List_Url();
  std::string get_Custom_List1_Url_InPage(std::int32_t page);
  std::string get_Custom_List2_Url_InPage(std::int32_t page);

  // --- Other hosts -------------------------------------------------------------------------------
  std::string get_testAlbums2_URL();
  std::string get_Define_APPMARKET_DEBUG_HostNew_Url();
  std::string get_MarketAppByPage_Url();
  std::string get_APN_URL1();
  std::string get_APN_URL2();
  std::string get_PostChargingInfoToSever_URL();
  std::string get_URL_UPLOAD_LOGS();
  std::string get_New_Wallpaper_Url(std::int32_t page);
  std::string get_Hot_Wallpaper_Url(std::int32_t page);
  std::string get_Random_Wallpaper_Url(std::int32_t page);
  std::string get_Wallpaper_IPhone4_InPage(std::int32_t page);
  std::string get_Wallpaper_IPhone5_InPage(std::int32_t page);
  std::string get_Wallpaper_Report_Save_Url();
  std::string get_Start_Url();
  std::string get_AppModulePreview_Open_URL();
  std::string get_Sweepora_DownloadUrl();
  std::string get_AppModuleItem_Weather_DownloadUrl();
  std::string get_AppModuleItem_Flashlight_DownloadUrl();
  std::string get_AppModuleItem_Skimbra_DownloadUrl();
  std::string get_appModuleItem_CorvanePro_DownloadUrl();
  std::string get_AppModuleItem_SafeBox_DownloadUrl();
  std::string get_AppModuleItem_Reminder_DownloadUrl();
  std::string get_AppModuleItem_Video_DownloadUrl();
  std::string get_StringReportManagerUrl1();
  std::string get_StringReportManagerUrl2();
  std::string get_StringReportManagerUrl3();
  std::string get_StringReportManagerUrl4();
  std::string get_RequestAppCPA_Url();
  std::string get_ReportAppOpenToAdMob_Url();
  std::string get_ReportManager_OpenUrl();
  std::string get_URL_WEIBO_SINA_APPREDIRECTURI();

 private:
  CommomURL() = default;

  // The host of a kind with two sets, chosen by getCurrentVersion().
  std::string chosen(std::string_view kind, std::string_view path);
  std::string paged(std::string_view kind, std::string_view pathFormat, std::int32_t page);

  std::atomic<std::int32_t> versionType_{0};
};
