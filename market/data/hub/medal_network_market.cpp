// The newer market's senders of the request hub: each names its URL and what comes back with it.
#include "common/foundation/string_extensions.h"
#include "market/data/hub/medal_network.h"
#include "net/config/commom_url.h"
#include "platform/foundation/format.h"

namespace {

CommomURL& marketUrls() { return CommomURL::sharedMyURL(); }

// Gathers what the senders below have in common. A sender without pages leaves page at 0; num and
// gid keep the defaults of Args unless the sender sets them afterwards, as the custom list and the
// category list do.
MedalNetwork::Args marketArgs(const std::shared_ptr<MedalNetworkDelegate>& delegate, DataCollectionRef data,
                              int page = 0) {
  MedalNetwork::Args args;
  args.delegate = delegate;
  // data was taken by value, so moving it here leaves the sender's own reference untouched.
  args.dataCollection = std::move(data);
  args.page = page;
  return args;
}

}  // namespace

// Wallpapers carry no data collection, hence the nullptr. The page picks the file to fetch, but
// the reply comes back through the plain dictionary callback, which has no page, so a receiver
// asking for several pages cannot tell them apart by the callback alone.
void MedalNetwork::sendRequestDownloadIPhone4WallpaperInPage(int page,
                                                             const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  sendRequestWithType(kRequestWallpaperIPhone4, marketUrls().get_Wallpaper_IPhone4_InPage(page),
                      marketArgs(delegate, nullptr, page));
}

// Differs from the one above in type and URL only. The type is what tells the receiver which
// screen a reply is for.
void MedalNetwork::sendRequestDownloadIPhone5WallpaperInPage(int page,
                                                             const std::shared_ptr<MedalNetworkDelegate>& delegate) {
  sendRequestWithType(kRequestWallpaperIPhone5, marketUrls().get_Wallpaper_IPhone5_InPage(page),
                      marketArgs(delegate, nullptr, page));
}

// The market index, type 6, has the strictest shape check of the replies. When it lists apps the
// catalogue lacks, a change notice is posted before the delegate is called.
void MedalNetwork::sendRequestDownloadRootAppItemsWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                               DataCollectionRef data) {
  sendRequestWithType(kRequestRootAppItems, marketUrls().get_Free_Root_App_Items_Url(), marketArgs(delegate, data));
}

void MedalNetwork::sendRequestDownloadHotRecommendListInPage(int page,
                                                             const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                             DataCollectionRef data) {
  // The page is given twice on purpose: in the URL it chooses what is fetched, in the arguments it
  // is what the receiver gets back. This reply is an array at its root, so it arrives through the
  // array callback.
  sendRequestWithType(kRequestHotRecommendList, marketUrls().get_HotRecommend_List_Url_InPage(page),
                      marketArgs(delegate, data, page));
}

// The URL is the caller's and is passed on as it stands. Neither num nor page is written into it
// here, so it must already ask for the page wanted; both numbers travel in the arguments and
// return in the callback, page before num.
void MedalNetwork::sendRequestDownloadCustomListByUrlStr(const std::string& url, int num, int page,
                                                         const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                         DataCollectionRef data) {
  Args args = marketArgs(delegate, data, page);
  args.num = num;
  // args is a named local, so it needs the explicit move to be handed over rather than copied.
  sendRequestWithType(kRequestCustomList, url, std::move(args));
}

// The album id goes into the URL only. The arguments hold no copy of it, and page stays at 0.
void MedalNetwork::sendRequestDownloadAlbumListById(int albumId, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                    DataCollectionRef data) {
  sendRequestWithType(kRequestAlbumList, marketUrls().get_Album_App_List_By_ID_Url(albumId),
                      marketArgs(delegate, data));
}

void MedalNetwork::sendRequestDownloadSearchIndexWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                              DataCollectionRef data) {
  sendRequestWithType(kRequestSearchIndex, marketUrls().get_Search_Index_Url(), marketArgs(delegate, data));
}

// The reply must hold the arrays "rec", "game" and "app", or it reaches the delegate as refused.
void MedalNetwork::sendRequestDownloadAppCategoriesWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                                DataCollectionRef data) {
  sendRequestWithType(kRequestAppCategories, marketUrls().get_App_Categories(), marketArgs(delegate, data));
}

void MedalNetwork::sendRequestDownloadNecessaryListWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                                DataCollectionRef data) {
  sendRequestWithType(kRequestNecessaryList, marketUrls().get_Necessary_List_Url(), marketArgs(delegate, data));
}

// The page comes back with the reply, so a late page can be matched to its place in the list. This
// type and its game and app forms need a "data_replace" beside "data".
void MedalNetwork::sendRequestDownloadTimeLimitFreeInPage(int page,
                                                          const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                          DataCollectionRef data) {
  sendRequestWithType(kRequestTimeLimitFree, marketUrls().get_Time_Limit_Free_InPage(page),
                      marketArgs(delegate, data, page));
}

void MedalNetwork::sendRequestDownloadTimeLimitFreeGameInPage(int page,
                                                              const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                              DataCollectionRef data) {
  sendRequestWithType(kRequestTimeLimitFreeGame, marketUrls().get_Time_Limit_Free_Game_InPage(page),
                      marketArgs(delegate, data, page));
}

void MedalNetwork::sendRequestDownloadTimeLimitFreeAppInPage(int page,
                                                             const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                             DataCollectionRef data) {
  sendRequestWithType(kRequestTimeLimitFreeApp, marketUrls().get_Time_Limit_Free_App_InPage(page),
                      marketArgs(delegate, data, page));
}

// Unlike the three lists above, this type's check asks for "data" alone, so a reply without
// "data_replace" is accepted.
void MedalNetwork::sendRequestDownloadTimeLimitFreeBInPage(int page,
                                                           const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                           DataCollectionRef data) {
  sendRequestWithType(kRequestTimeLimitFreeB, marketUrls().get_Time_Limit_Free_B_InPage(page),
                      marketArgs(delegate, data, page));
}

// The rank's check also wants "errno" to be the text "0"; an empty body is refused and reported
// with page 0, not the page asked for.
void MedalNetwork::sendRequestDownloadRankInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                 DataCollectionRef data) {
  sendRequestWithType(kRequestRank, marketUrls().get_Download_Rank_Url_InPage(page), marketArgs(delegate, data, page));
}

void MedalNetwork::sendRequestDownloadRankGameInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                     DataCollectionRef data) {
  sendRequestWithType(kRequestRankGame, marketUrls().get_Download_Rank_Game_Url_InPage(page),
                      marketArgs(delegate, data, page));
}

void MedalNetwork::sendRequestDownloadRankAppInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                    DataCollectionRef data) {
  sendRequestWithType(kRequestRankApp, marketUrls().get_Download_Rank_App_Url_InPage(page),
                      marketArgs(delegate, data, page));
}

// As with the custom list, the URL is used as given, and gid is not added to it. It is handed back
// beside the page: a request for page 2 of "6014" returns both, even when it fails for want of a
// network.
void MedalNetwork::sendRequestDownloadCategoryAppsListByUrlStr(const std::string& url, int page,
                                                               const std::string& gid,
                                                               const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                               DataCollectionRef data) {
  Args args = marketArgs(delegate, data, page);
  args.gid = gid;
  sendRequestWithType(kRequestCategoryAppsList, url, std::move(args));
}

void MedalNetwork::sendRequestDownloadSearchMoreWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                             DataCollectionRef data) {
  sendRequestWithType(kRequestSearchMore, marketUrls().get_Search_More_Url(), marketArgs(delegate, data));
}

void MedalNetwork::sendRequestDownloadSearchResultWithStr(std::string_view keyword,
                                                          const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                          DataCollectionRef data) {
  // The one URL put together here from its parts. The two placeholders are filled in the order of
  // the list, so keyword and source must not change places. The keyword is encoded first, since a
  // raw & in it would end the "keywords" item and begin another.
  const std::string url =
      marketUrls().get_NotDefine_APPMARKET_DEBUG_HostNew_Url() +
      platform::format("/search?keywords=%@&source=%@", {NSString_CvnExtension::urlEncode(keyword), "corvane"});
  sendRequestWithType(kRequestSearchResult, url, marketArgs(delegate, data));
}
