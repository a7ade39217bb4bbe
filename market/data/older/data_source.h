#pragma once
// The request source of the older market (the market shown for interface languages other than
// Chinese) and of the app detail and search screens of both generations. Each request operation
// sends one GET (a POST for the log upload) to the market host, tagged with its request kind; the
// reply is checked (ForeignMarketDataSourceHelper), parsed (DataParser), stored in the market model
// (DataManager), read back and handed to every registered delegate through one callback. Failures
// reach the same delegates with an error code.
//
// Main thread only: requests start there, their replies arrive there, and delegates are called
// there, in registration order, before the reply's handling returns. Delegates are held weakly; a
// delegate that is gone is skipped and forgotten. One instance (sharedSingleton), dropped by the
// test reset; requests still in flight then call nobody.
//
// Values from outside that go into a URL (ids of apps, albums and genres) must be plain words
// (letters, digits, "-" and "_"); any other text makes no URL (error 3).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

class DataSource;

class DataSourceDelegate {
 public:
  virtual ~DataSourceDelegate() = default;
  // identify: the request kind; error: 0 or one of the codes below; dataClass: 1 one record (or a
  // comparison, or a text), 2 a list, 0 on failure; subInfo: the day, page, stamp or album id of the
  // request, -1 on failure and for requests without one.
  virtual void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                          int subInfo) = 0;
};

class DataSource final : private kHttpRequestDelegate {
 public:
  enum Identify : int {
    kIdentify_TimeLimitList = 1,
    kIdentify_CircleShowList = 2,
    kIdentify_AlbumsList = 3,
    kIdentify_AlbumDetailList = 4,
    kIdentify_TopRankingList = 5,
    kIdentify_NecessaryList = 6,
    kIdentify_SelectionList = 7,
    kIdentify_GameCategoryList = 8,
    kIdentify_ApplicationCategoryList = 9,
    kIdentify_CategoryList = 10,
    kIdentify_SearchResult = 12,
    kIdentify_AppDetail = 13,
    kIdentify_AppInfoUpdate = 14,
    kIdentify_AppRecommand = 15,
    kIdentify_NewFlag = 16,
    kIdentify_PollTimeLimitList = 18,
    kIdentify_UploadLog = 19,
    kIdentify_Search_hotwords = 20,
  };
  enum Error : int {
    kErrorNone = 0,
    kErrorNoNetwork = 1,
    kErrorEmptyReply = 2,
    kErrorNoURL = 3,
    kErrorRejected = 4,
    kErrorFailed = 5,
  };
  // A reply past the server-answer limit (net/request/answer_limits.h) ends at the transport: a
  // failed request (error 5), as the client reports it.
  static constexpr unsigned kAlbumTimeoutSeconds = 30;

  static DataSource& sharedSingleton();
  ~DataSource() override;
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  void addToDelegates(const std::shared_ptr<DataSourceDelegate>& delegate);
  void removeFromDelegates(const DataSourceDelegate* delegate);

  // --- Requests ----------------------------------------------------------------------------------
  void getLimitFreeAppsArrayWithDay(int day);
  void getCircleShowArray();
  void getAlbumsArray();
  void getAlbumArrayWithAlbumID(const std::string& albumId);
  void getRankingArrayWithPageNum(int page);
  void getNecessaryAppsArrayWithPageNum(int page);
  void getSelectionAppsArrayWithPageNum(int page);
  void getGameCatalogsArray();
  void getApplicationCatalogsArray();
  void getCatalogArrayWithCatalogID(const std::string& genreId, int style, int page);
  void getSearchResultArrayWithUserInput(std::string_view text, int stamp);
  void getAppDetailWithAppID(const std::string& appId);
  void getAppInfoUpdateWithAppID(const std::string& appId);
  void getAppCommendAppArrayWithAppInfo(const platform::Value& record);
  void pollLimitFreeAppsArrayWithDay(int day);
  void postLog2Server(const std::string& path);
  void postLog2ServerWithZipData(const platform::Data& data);
  void getSearchHotWordsArray();

  // Whether the internet can be reached now.
  static bool checkNetQuality();
  // Compares two limited-free replies: {"new_application_array": ids missing from the old reply,
  // "new_updated_application_array": ids whose "p" changed, "data": the new reply}; nil when the
  // new reply has no records. Ids match by integer value.
  static platform::Value getNewApplicationInfomation(const platform::Value& newReply, const platform::Value& oldReply);

  // --- The favourites, through the market model --------------------------------------------------
  platform::Value getAppInfoWithAppID(const std::string& appId);
  bool checkAppInfoIsInFavoriteListWithAppID(const std::string& appId);
  platform::Array getFavoriteAppsArray();
  void addAppToFavoritesWithAppID(const std::string& appId);
  void removeAppFromFavoritesWithAppID(const std::string& appId);

  // The number of requests sent and not yet answered.
  std::size_t requestsInFlight() const { return inFlight_.size(); }

 private:
  friend class platform::Singleton<DataSource>;
  struct Answer;
  DataSource() = default;

  void send(int kind, const std::string& path, platform::Value userInfo, bool escapeWholeUrl = true);
  void start(std::shared_ptr<httpRequestWithASI> request);
  // The log upload's POST with the body `attachBody` adds.
  void postLog(const std::function<void(httpRequestWithASI&)>& attachBody);
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  void release(kHttpRequest& request);
  void handleReply(int kind, const std::string& text, const platform::Value& userInfo);
  Answer answerFor(int kind, const platform::Value& parsed, const std::string& text, const platform::Value& userInfo);
  Answer limitFreeAnswer(const platform::Value& reply, int day);
  Answer pagedAnswer(int kind, const platform::Value& reply, int page);
  Answer categoryAnswer(const platform::Value& reply, const platform::Value& userInfo);
  void postInfoToDelegatesIdentify(int kind, int error, const platform::Value& data, int dataClass, int subInfo);
  void postErrorInfoToDelegateIdentify(int kind, int error);

  std::vector<std::weak_ptr<DataSourceDelegate>> arrDelegates_;
  std::vector<std::shared_ptr<httpRequestWithASI>> inFlight_;
};

// Parses a reply of a request kind: nil for a text shorter than 4 characters, text that is not
// JSON, a kind the source does not know, or an empty array or dictionary.
class DataParser {
 public:
  static platform::Value parser(std::string_view text, int kind);
};

namespace market_url {
// The whole-URL escape: every UTF-8 byte but ASCII letters, digits, "-._~" and "/?&=#:@+$,;" as
// %XX.
std::string escapeWholeUrl(std::string_view text);
// Whether a value from outside may go into a URL: letters, digits, "-" and "_", at least one.
bool isPlainWord(std::string_view text);
}  // namespace market_url
