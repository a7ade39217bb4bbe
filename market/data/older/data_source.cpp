#include "market/data/older/data_source.h"

#include <algorithm>

#include "common/foundation/string_extensions.h"
#include "market/data/catalogue/data_manager.h"
#include "net/config/commom_url.h"
#include "platform/device/reachability.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "shell/context/cvn_app.h"

namespace {

using platform::Value;

Value withSubInfo(const Value& subInfo) { return Value(platform::Dictionary{{"s", subInfo}}); }

std::string marketHost() { return CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url(); }

std::string language() { return CvnApp::currentApp().currentLanguage(); }

bool isUrl(std::string_view text) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (text.starts_with(scheme) && text.size() > scheme.size() && text[scheme.size()] != '/') return true;
  }
  return false;
}

}  // namespace

namespace market_url {

std::string escapeWholeUrl(std::string_view text) {
  static constexpr std::string_view kKept = "-._~/?&=#:@+$,;";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (unsigned char byte : text) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       kKept.find(static_cast<char>(byte)) != std::string_view::npos;
    if (plain) {
      escaped += static_cast<char>(byte);
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    }
  }
  return escaped;
}

bool isPlainWord(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace market_url

DataSource& DataSource::sharedSingleton() { return platform::Singleton<DataSource>::get("market.DataSource"); }

DataSource::~DataSource() {
  for (const auto& request : inFlight_) request->setDelegate(nullptr);
}

void DataSource::addToDelegates(const std::shared_ptr<DataSourceDelegate>& delegate) {
  BC_DCHECK_MAIN_THREAD();
  if (!delegate) return;
  for (const auto& held : arrDelegates_) {
    if (held.lock() == delegate) return;
  }
  arrDelegates_.push_back(delegate);
}

void DataSource::removeFromDelegates(const DataSourceDelegate* delegate) {
  std::erase_if(arrDelegates_, [&](const std::weak_ptr<DataSourceDelegate>& held) {
    const auto alive = held.lock();
    return !alive || alive.get() == delegate;
  });
}

bool DataSource::checkNetQuality() {
  return platform::Reachability::forInternetConnection()->currentStatus() != platform::NetworkStatus::NotReachable;
}

// --- Requests --------------------------------------------------------------------------------------

void DataSource::send(int kind, const std::string& path, Value userInfo, bool escapeWholeUrl) {
  BC_DCHECK_MAIN_THREAD();
  const bool silent = kind == kIdentify_PollTimeLimitList;
  if (kind != kIdentify_CircleShowList && !checkNetQuality()) {
    if (!silent) postErrorInfoToDelegateIdentify(kind, kErrorNoNetwork);
    return;
  }
  const std::string text = marketHost() + path;
  const std::string url = escapeWholeUrl ? market_url::escapeWholeUrl(text) : text;
  if (!isUrl(url)) {
    if (!silent) postErrorInfoToDelegateIdentify(kind, kErrorNoURL);
    return;
  }
  auto request = httpRequestWithASI::create();
  request->setURL(url);
  request->setTag(kind);
  request->setUserInfo(std::move(userInfo));
  if (kind == kIdentify_AlbumsList || kind == kIdentify_AlbumDetailList) request->setTimeOutSeconds(kAlbumTimeoutSeconds);
  start(std::move(request));
}

void DataSource::start(std::shared_ptr<httpRequestWithASI> request) {
  request->setDelegate(this);
  inFlight_.push_back(request);
  request->start();
}

void DataSource::getLimitFreeAppsArrayWithDay(int day) {
  send(kIdentify_TimeLimitList, platform::format("/data/lf-%d.json?language=%@", {day, language()}), withSubInfo(day));
}

void DataSource::pollLimitFreeAppsArrayWithDay(int day) {
  send(kIdentify_PollTimeLimitList, platform::format("/data/lf-%d.json?language=%@", {day, language()}),
       withSubInfo(day));
}

void DataSource::getCircleShowArray() { send(kIdentify_CircleShowList, "/data/recommend.json", {}); }

void DataSource::getAlbumsArray() { send(kIdentify_AlbumsList, "/data/album.json", {}); }

void DataSource::getAlbumArrayWithAlbumID(const std::string& albumId) {
  if (!market_url::isPlainWord(albumId)) return postErrorInfoToDelegateIdentify(kIdentify_AlbumDetailList, kErrorNoURL);
  send(kIdentify_AlbumDetailList, "/data/album-" + albumId + ".json", withSubInfo(albumId));
}

void DataSource::getRankingArrayWithPageNum(int page) {
  send(kIdentify_TopRankingList, platform::format("/data/rank-cn-d-p%d.json", {page + 1}), withSubInfo(page));
}

void DataSource::getNecessaryAppsArrayWithPageNum(int page) {
  send(kIdentify_NecessaryList, platform::format("/data/tag-necessary-p%d.json?language=%@", {page + 1, language()}),
       withSubInfo(page));
}

void DataSource::getSelectionAppsArrayWithPageNum(int page) {
  send(kIdentify_SelectionList, platform::format("/data/tag-hot-p%d.json?language=%@", {page + 1, language()}),
       withSubInfo(page));
}

void DataSource::getGameCatalogsArray() { send(kIdentify_GameCategoryList, "/data/genre-game.json", {}); }

void DataSource::getApplicationCatalogsArray() { send(kIdentify_ApplicationCategoryList, "/data/genre-app.json", {}); }

void DataSource::getCatalogArrayWithCatalogID(const std::string& genreId, int style, int page) {
  static constexpr const char* kStylePaths[] = {"/data/rank-g%@-f0-cn-a-p%d.json", "/data/rank-g%@-f1-cn-a-p%d.json",
                                                "/data/rank-g%@-f2-cn-d-p%d.json"};
  if (style < 0 || style > 2 || !market_url::isPlainWord(genreId)) {
    return postErrorInfoToDelegateIdentify(kIdentify_CategoryList, kErrorNoURL);
  }
  Value userInfo(platform::Dictionary{{"s", page}, {"c", platform::format("%@%d", {genreId, style})}});
  send(kIdentify_CategoryList, platform::format(kStylePaths[style], {genreId, page + 1}), std::move(userInfo));
}

void DataSource::getSearchResultArrayWithUserInput(std::string_view text, int stamp) {
  const std::string path =
      platform::format("/search?keywords=%@&source=%@", {NSString_CvnExtension::urlEncode(text), "corvane"});
  send(kIdentify_SearchResult, path, withSubInfo(stamp), false);
}

void DataSource::getAppDetailWithAppID(const std::string& appId) {
  if (!market_url::isPlainWord(appId)) return postErrorInfoToDelegateIdentify(kIdentify_AppDetail, kErrorNoURL);
  send(kIdentify_AppDetail, "/data/app-" + appId + ".json", {});
}

void DataSource::getAppInfoUpdateWithAppID(const std::string& appId) {
  if (!market_url::isPlainWord(appId)) return postErrorInfoToDelegateIdentify(kIdentify_AppInfoUpdate, kErrorNoURL);
  send(kIdentify_AppInfoUpdate, "/data/app-d-" + appId + ".json", {});
}

void DataSource::getAppCommendAppArrayWithAppInfo(const Value& record) {
  const std::string appId = record["id"].stringValue();
  const std::string genreId = record["g"].stringValue();
  if (!market_url::isPlainWord(appId) || !(genreId.empty() || market_url::isPlainWord(genreId))) {
    return postErrorInfoToDelegateIdentify(kIdentify_AppRecommand, kErrorNoURL);
  }
  const CvnApp& app = CvnApp::currentApp();
  send(kIdentify_AppRecommand,
       platform::format("/guessNew?appid=%@&genreid=%@&devideuid=%@&appversion=%@&dv=%@&idfa=%@",
                        {appId, genreId, app.deviceID(), app.appVersion(), app.systemVersion(),
                         app.advertisingIdentifier()}),
       {});
}

void DataSource::getSearchHotWordsArray() { send(kIdentify_Search_hotwords, "/data/hotsearch.json", {}); }

void DataSource::postLog2Server(const std::string& path) {
  postLog([&path](httpRequestWithASI& request) { request.addFile(path); });
}

void DataSource::postLog2ServerWithZipData(const platform::Data& data) {
  postLog([&data](httpRequestWithASI& request) { request.addData(data); });
}

void DataSource::postLog(const std::function<void(httpRequestWithASI&)>& attachBody) {
  if (!checkNetQuality()) return;
  const std::string url = CommomURL::sharedMyURL().get_URL_UPLOAD_LOGS();
  if (!isUrl(url)) return;
  auto request = httpRequestWithASI::createWithRequestType("POST");
  request->setURL(url);
  request->setTag(kIdentify_UploadLog);
  attachBody(*request);
  start(std::move(request));
}

// --- Favourites --------------------------------------------------------------------------------------

Value DataSource::getAppInfoWithAppID(const std::string& appId) {
  return DataManager::sharedSingleton().getAppInfoWithAppID(appId);
}

bool DataSource::checkAppInfoIsInFavoriteListWithAppID(const std::string& appId) {
  return DataManager::sharedSingleton().checkAppIDIsInFavoriteList(appId);
}

platform::Array DataSource::getFavoriteAppsArray() {
  return DataManager::sharedSingleton().getUserFavoriteAppsList();
}

void DataSource::addAppToFavoritesWithAppID(const std::string& appId) {
  DataManager::sharedSingleton().addAppID2Favorite(appId);
}

void DataSource::removeAppFromFavoritesWithAppID(const std::string& appId) {
  DataManager::sharedSingleton().removeAppIDFromFavoriteList(appId);
}
