#pragma once
// The one request hub of the newer market and of the medal server calls. Each request carries its
// request type (0 to 31) as its tag; the reply is checked (MedalNetworkHelper), parsed on a worker
// of the shared concurrent queue and handed back on the main thread to the receiver the caller
// named, through one of the five callbacks of MedalNetworkDelegate, or, for a receiver with reply
// work of its own (the newer market's data source), through that work on the same worker.
//
// Who sends what:
//   medals:  type 0 (sendRequestDownloadNewMedalsWithDelegate), type 3 (the two rank requests);
//            replies arrive as onRequestReturn_resultDic with the reply dictionary ("medals";
//            "data"."rank") and no list model.
//   launch:  type 4 (sendRequestToCheckWhichViewWillDisplay), answered as the notification
//            "checkWhichViewDisplay".
//   market:  types 6, 8, 15 to 19 and 22 to 31 from the newer market's data source.
//
// Statuses (the first argument of every callback): 0 success, 1 failure (the request failed, the
// server answered an HTTP error, the reply did not parse to the callback's kind, or its "errno" is
// not 0: the dictionary is still passed), 2 no network (nothing was sent; reported at once, on the
// calling thread), 3 rejected (empty or undecodable body, a body past the server-answer limit, or a
// reply that fails its type's checks).
//
// Threads: senders and callbacks on the main thread. Receivers are held weakly: a receiver that is
// gone when its reply arrives is skipped. Rank requests are signed with the medals' check value
// (medal_check_value_port.h); while the medals have not installed it, rank requests send nothing.
// One instance (sharedSingleton), dropped by the test reset; requests in flight then call nobody.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/request/http_request_with_asi.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

// The newer market's list model a reply is meant for; the hub only carries it.
class AppInfoDataCollection;
using DataCollectionRef = std::shared_ptr<AppInfoDataCollection>;

// A reply as the hub hands it on: its status, its request type, the page, custom-list index and
// category gid it was asked with (the page is 0 when the reply was rejected or did not parse), and
// the parsed reply (nil when there was none).
struct MedalNetworkReply {
  int status = 0;
  int type = 0;
  int page = 0;
  int num = 0;
  std::string gid;
  platform::Value value;
};

// Every callback is optional.
class MedalNetworkDelegate {
 public:
  virtual ~MedalNetworkDelegate() = default;
  // A receiver that works its replies out itself answers the work for a request made with the
  // model: it runs on the hub's worker right after the parse (at once on the main thread when
  // nothing came back) and answers the step that finishes the reply on the main thread. The
  // callbacks below are then not called. The work is given the reply to keep: nothing else holds
  // the parsed value then, so what it takes from it and changes is changed in place, not copied (a
  // market index holds thousands of records). Asked on the main thread; empty by default.
  using ReplyWork = std::function<std::function<void()>(MedalNetworkReply)>;
  virtual ReplyWork replyWork(const DataCollectionRef& /*dataCol*/) { return {}; }
  // Types 0, 3, 6, 16 to 21, 30 and 31.
  virtual void onRequestReturn_resultDic(int /*status*/, int /*reqType*/, const platform::Value& /*resultDic*/,
                                         const DataCollectionRef& /*dataCol*/) {}
  // Type 8.
  virtual void onRequestReturn_page_resultAry(int /*status*/, int /*reqType*/, int /*page*/,
                                              const platform::Value& /*resultAry*/, const DataCollectionRef&) {}
  // Types 22 to 28.
  virtual void onRequestReturn_page_resultDic(int /*status*/, int /*reqType*/, int /*page*/,
                                              const platform::Value& /*resultDic*/, const DataCollectionRef&) {}
  // Type 29.
  virtual void onRequestReturn_page_gid_resultDic(int /*status*/, int /*reqType*/, int /*page*/,
                                                  const std::string& /*gid*/, const platform::Value& /*resultDic*/,
                                                  const DataCollectionRef&) {}
  // Type 15.
  virtual void onRequestReturn_page_num_resultDic(int /*status*/, int /*reqType*/, int /*page*/, int /*num*/,
                                                  const platform::Value& /*resultDic*/, const DataCollectionRef&) {}
};

// A medal the rank request asks about: the medals' owned-medal record implements it.
class MedalRankable {
 public:
  virtual ~MedalRankable() = default;
  virtual int medalId() const = 0;
  virtual int medalSubId() const = 0;
};

class MedalNetwork final : private kHttpRequestDelegate {
 public:
  enum Status : int { kStatusSuccess = 0, kStatusFailed = 1, kStatusNoNetwork = 2, kStatusRejected = 3 };
  enum RequestType : int {
    kRequestDownloadNewMedals = 0,
    kRequestUploadMyMedals = 1,
    kRequestSynMyMedals = 2,
    kRequestRankAndBeat = 3,
    kRequestFreeModuleTemplate = 4,
    kRequestRootAppItems = 6,
    kRequestHotRecommendList = 8,
    kRequestCustomList = 15,
    kRequestAlbumList = 16,
    kRequestSearchIndex = 17,
    kRequestAppCategories = 18,
    kRequestNecessaryList = 19,
    kRequestWallpaperIPhone4 = 20,
    kRequestWallpaperIPhone5 = 21,
    kRequestTimeLimitFree = 22,
    kRequestTimeLimitFreeGame = 23,
    kRequestTimeLimitFreeApp = 24,
    kRequestTimeLimitFreeB = 25,
    kRequestRank = 26,
    kRequestRankGame = 27,
    kRequestRankApp = 28,
    kRequestCategoryAppsList = 29,
    kRequestSearchMore = 30,
    kRequestSearchResult = 31,
  };
  static constexpr double kMarketTimeoutSeconds = 15;
  static constexpr double kMedalTimeoutSeconds = 5;
  // The free-module template is asked for at most once in this many seconds.
  static constexpr std::int64_t kTemplateIntervalSeconds = 86401;

  static MedalNetwork& sharedSingleton();
  ~MedalNetwork() override;
  MedalNetwork(const MedalNetwork&) = delete;
  MedalNetwork& operator=(const MedalNetwork&) = delete;

  // What travels with a request and comes back with its reply.
  struct Args {
    std::weak_ptr<MedalNetworkDelegate> delegate;
    DataCollectionRef dataCollection;
    int page = 0;
    int num = 0;
    std::string gid;
  };

  // --- Medals --------------------------------------------------------------------------------------
  void sendRequestDownloadNewMedalsWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate);
  // Drops from the caller's list the medals that take no part in ranking, then asks for the rank
  // and beat of the rest; nothing is sent (and nothing called back) when none is left.
  void sendRequestGetRanksAndBeatsWithUIMedals(std::vector<std::shared_ptr<MedalRankable>>& medals,
                                               const std::shared_ptr<MedalNetworkDelegate>& delegate);
  void sendRequestGetRankAndBeatWithID(int medalId, int subId, const std::shared_ptr<MedalNetworkDelegate>& delegate);
  static bool checkMedalIsNeedRank(int medalId);
  // The JSON value of a text; nil for an empty text or one that is not JSON.
  static platform::Value stringToDictionary(std::string_view text);
  static void removeMedalsNoNeedRankFromArray(std::vector<std::shared_ptr<MedalRankable>>& medals);
  // Whether a request of the type is in flight: no sender marks one, so always false.
  bool requestIsSending(int type) const;
  void setSending(bool sending, int type);
  // The receiver the remote-medal manager names; the hub never sends to it.
  void setDelegate(std::weak_ptr<MedalNetworkDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- Wallpapers ----------------------------------------------------------------------------------
  // A page of the wallpapers cut for the 3.5-inch (type 20) or the 4-inch (type 21) screen; the
  // reply comes as onRequestReturn_resultDic with no list model. Nothing in the application asks
  // for them: the wallpaper screens have their own requests.
  void sendRequestDownloadIPhone4WallpaperInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate);
  void sendRequestDownloadIPhone5WallpaperInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate);

  // --- Launch --------------------------------------------------------------------------------------
  // Asks the configuration host for the free-module template, at most once a day ("refreshTime"); a
  // stored time before 2001 or more than a day ahead counts as never asked.
  void sendRequestToCheckWhichViewWillDisplay();

  // --- Newer market --------------------------------------------------------------------------------
  void sendRequestDownloadRootAppItemsWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                   DataCollectionRef data);
  void sendRequestDownloadHotRecommendListInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                 DataCollectionRef data);
  void sendRequestDownloadCustomListByUrlStr(const std::string& url, int num, int page,
                                             const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                             DataCollectionRef data);
  void sendRequestDownloadAlbumListById(int albumId, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                        DataCollectionRef data);
  void sendRequestDownloadSearchIndexWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                  DataCollectionRef data);
  void sendRequestDownloadAppCategoriesWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                    DataCollectionRef data);
  void sendRequestDownloadNecessaryListWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                    DataCollectionRef data);
  void sendRequestDownloadTimeLimitFreeInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                              DataCollectionRef data);
  void sendRequestDownloadTimeLimitFreeGameInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                  DataCollectionRef data);
  void sendRequestDownloadTimeLimitFreeAppInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                 DataCollectionRef data);
  void sendRequestDownloadTimeLimitFreeBInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                               DataCollectionRef data);
  void sendRequestDownloadRankInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                     DataCollectionRef data);
  void sendRequestDownloadRankGameInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                         DataCollectionRef data);
  void sendRequestDownloadRankAppInPage(int page, const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                        DataCollectionRef data);
  void sendRequestDownloadCategoryAppsListByUrlStr(const std::string& url, int page, const std::string& gid,
                                                   const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                   DataCollectionRef data);
  void sendRequestDownloadSearchMoreWithDelegate(const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                                 DataCollectionRef data);
  void sendRequestDownloadSearchResultWithStr(std::string_view keyword,
                                              const std::shared_ptr<MedalNetworkDelegate>& delegate,
                                              DataCollectionRef data);

  // The common sender of types 4, 6, 8 and 15 to 31.
  void sendRequestWithType(int type, const std::string& url, Args args);
  // Reports a result without a reply (no network, a failed request) by the type's callback.
  static void onRequestReturnWithType(int type, int status, const Args& args);

  std::size_t requestsInFlight() const { return inFlight_.size(); }

 private:
  friend class platform::Singleton<MedalNetwork>;
  MedalNetwork();

  void start(std::shared_ptr<httpRequestWithASI> request, int type, double timeout, Args args);
  void sendRankRequest(const std::string& url, const platform::Array& ids, bool withDevice,
                       const std::shared_ptr<MedalNetworkDelegate>& delegate);
  void requestFinished(kHttpRequest& request) override;
  void requestFailed(kHttpRequest& request) override;
  Args release(kHttpRequest& request);

  struct InFlight {
    std::shared_ptr<httpRequestWithASI> request;
    Args args;
  };
  std::vector<InFlight> inFlight_;
  std::vector<bool> aryRequestSendingStatus_;
  std::weak_ptr<MedalNetworkDelegate> delegate_;
};

// The notifications the hub posts.
namespace medal_network {
// The market index holds new apps: userInfo {"NewFree": count, "UpDate": 0}.
inline constexpr const char* kChangeNotification = "ChangeNotification";
// The free-module template's reply dictionary, or {"code": -1}.
inline constexpr const char* kCheckWhichViewDisplayNotification = "checkWhichViewDisplay";
}  // namespace medal_network
