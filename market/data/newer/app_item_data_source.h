#pragma once
// The data source of the newer market (the market shown for a Chinese interface). A screen asks it
// for a list and passes the list model it owns (AppInfoDataCollection); the source sends the request
// through the hub (MedalNetwork) with itself as receiver and the model riding along, applies the
// reply to that model and posts "appItemDataSourceReturn" (object: the source) with {"status",
// "type", "page" (types 8, 15, 22 to 29), "gid" (29), "num" (15), "collect": the model}, so every
// screen can tell whether the reply is for its own model.
//
// Replies are applied only with status 0; the notification follows every reply, and each screen
// takes it only when "collect" is its own model (ownAppInfoReply, app_info_data_collection.h). A
// reply is parsed once, on the hub's worker, where the work of the market index, album,
// search-index, categories, necessary, search-more and keyword-search replies is done too; every
// change of a model happens on the main thread just before its notification, so screens and later
// replies always see whole models.
//
// Main thread only. One instance (sharedSingleton), dropped by the test reset.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "market/data/hub/medal_network.h"
#include "net/request/download_manager.h"
#include "platform/codec/zip_reader.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

class AppInfoDataCollection;
struct AppInfoReply;

// The search screen's view of the source's search replies.
class AppDataSourceDelegate {
 public:
  virtual ~AppDataSourceDelegate() = default;
  virtual void appSearchResultIsNotNull() {}
  virtual void appDataSourceReturnFail() {}
};

class AppItemDataSource final : public MedalNetworkDelegate,
                                public DownloadManagerDelegate,
                                public std::enable_shared_from_this<AppItemDataSource> {
 public:
  static constexpr const char* kReturnNotification = "appItemDataSourceReturn";
  // The folder of the temporary folder the suggestion archive is unpacked in.
  static constexpr const char* kSuggestionUnpackFolder = "market-newtop3000";
  // The suggestion archive holds the one list: a list of text packs to a tenth or less, so an archive
  // at its 1 MiB download holds a list of some 8 MB, and what unpacks to more is no suggestion list.
  static constexpr platform::codec::UnzipLimits kSuggestionArchiveUnzipLimits{
      .maximumTotalSize = std::uint64_t{8} << 20, .maximumEntries = 8};
  // Pages above these are not asked for.
  static constexpr int kHotRecommendPageLimit = 7;
  static constexpr int kTimeLimitFreePageLimit = 7;
  static constexpr int kTimeLimitFreeBPageLimit = 20;
  static constexpr int kRankPageLimit = 10;

  static AppItemDataSource& sharedSingleton();
  AppItemDataSource(const AppItemDataSource&) = delete;
  AppItemDataSource& operator=(const AppItemDataSource&) = delete;

  void synAllRootAppItemsToDataInfo(const DataCollectionRef& model);
  void synListHotRecommentItemsInPage(int page, const DataCollectionRef& model);
  // Page `page` of the num-th custom list of the model's market index. A first-page URL too short to
  // hold a page and ".json" sends nothing and answers status 3, page 0.
  void synCustomListForNum(int num, int page, const DataCollectionRef& model);
  void synAlbumAppListByID(int albumId, const DataCollectionRef& model);
  void synSearchIndexToDataInfo(const DataCollectionRef& model);
  void synAppCategoriesToDataInfo(const DataCollectionRef& model);
  void synDownloadNecessaryListToDataInfo(const DataCollectionRef& model);
  void synTimeLimitFreeInPage(int page, const DataCollectionRef& model);
  void synTimeLimitFreeGameInPage(int page, const DataCollectionRef& model);
  void synTimeLimitFreeAppInPage(int page, const DataCollectionRef& model);
  void synTimeLimitFreeBInPage(int page, const DataCollectionRef& model);
  void synDownloadRankInPage(int page, const DataCollectionRef& model);
  void synDownloadRankGameInPage(int page, const DataCollectionRef& model);
  void synDownloadRankAppInPage(int page, const DataCollectionRef& model);
  void synCategoryAppsListByUrlStr(const std::string& url, int page, const std::string& gid,
                                   const DataCollectionRef& model);
  void synSearchResultChangeToDataInfo(const DataCollectionRef& model);
  void synSearchResultWithStr(std::string_view keyword, const DataCollectionRef& model);

  // Told by the root's app tiles when an app stops being new to the person (pressed, or its new mark
  // removed); nothing keeps that, so an app's new mark comes from the catalogue alone.
  void setOldForAppID(int /*appId*/) {}

  // The model of the last request other than the searches.
  const DataCollectionRef& infoCollection() const { return infoCollection_; }
  void setDelegate1(std::weak_ptr<AppDataSourceDelegate> delegate) { delegate1_ = std::move(delegate); }

  // --- Search keyword files ----------------------------------------------------------------------------
  // Both refresh at most every 28800 s, only for a Simplified Chinese interface and off the mobile
  // network. The suggestion list comes as "newtop3000.zip", unpacked in a private folder: only its
  // "newtop3000.plist" is moved into Documents, and only when it reads as an array of dictionaries
  // (then the time is stored). The keyword list "keywords.plist" is installed when every entry
  // passes isLegalAboutAppCompeteData; anything else is deleted and its time left alone.
  static constexpr std::int64_t kKeywordRefreshSeconds = 28800;
  void synSearchNewTop3000File();
  void synAppCompetePlist();
  static bool isLegalAboutAppCompeteData(const platform::Value& list);
  // Moves an unpacked "newtop3000.plist" into Documents in place of the stored list, only when it
  // reads as an array of dictionaries; false when it does not or cannot be stored.
  static bool installSuggestionList(const std::string& unpacked);
  // The downloaded list when the interface is Simplified Chinese and it is a non-empty array of
  // dictionaries; otherwise the resource list ("newtop3000-cn" for Chinese, "newtop3000-en").
  static platform::Value configTop3000Array();
  static platform::Value getAppCompetFile();
  static std::string defalutTop300Path();
  static std::string defaultAppCompeteFile();
  // Seconds since 1970 of the key's last download; 0 (never) when absent, before 2001 or more than a
  // day after now.
  static std::int64_t getDownloadTimeForKey(const char* key);
  static void setDownloadTimeForKey(const char* key);
  void downloadManager(DownloadManager& manager, int flag, const std::optional<platform::Data>& data) override;

  // What a reply does to its model: none for a failure or a type without a change. Worked out on the
  // hub's worker; what it answers runs on the main thread (the paged lists' whole work, as their
  // pages add to the model as it then stands).
  using ModelChange = std::function<void(AppInfoDataCollection&)>;
  // The change keeps what it needs of the reply: records nothing else holds are marked in place.
  static ModelChange changeFor(MedalNetworkReply reply);

  // The data-replace step: the items of "data" replaced by their replacements where one applies.
  static platform::Value getFilteredDicList(platform::Value list);
  // One typed root section of a market index (types 1, 2, 4, 5, from "data_lf", "data_hot",
  // "data_game", "data_app"): filtered, its new apps marked "mrk_app_isnew", every app put into the
  // catalogue (after all of them were tested); nil when it has no items. Any thread.
  static platform::Value typedRootSection(const platform::Value& reply, std::string_view key, int type);
  // The same for the index's entry itself. Records that only the entry holds are marked where they
  // are; shared ones are copied as they are marked, so a kept index never sees the mark.
  static platform::Value typedRootSection(platform::Value entry, int type);

  // Every reply of the source's requests comes back here, parsed once, on the hub's worker.
  ReplyWork replyWork(const DataCollectionRef& model) override;

 private:
  friend class platform::Singleton<AppItemDataSource>;
  AppItemDataSource() = default;

  std::shared_ptr<MedalNetworkDelegate> self();
  void remember(const DataCollectionRef& model) { infoCollection_ = model; }
  // Applies the change, tells the search screen, posts the notification and completes the request on
  // the model that asked (a new empty one when none did). Main thread.
  void complete(const AppInfoReply& reply, const ModelChange& change, const DataCollectionRef& model);

  void installSuggestionArchive();
  void installKeywordList();

  DataCollectionRef infoCollection_;
  std::unique_ptr<DownloadManager> downloadtop3k_;
  std::weak_ptr<AppDataSourceDelegate> delegate1_;
};
