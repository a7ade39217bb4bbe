#pragma once
// The model of the older market and the store of every app either market generation has seen.
// Records (market_app_record.h) go through the catalogue's write-back cache (dataBaseWrapper);
// the ordered id lists of each market list (limited-free days, banner, albums, album contents,
// ranking, must-have, selection, genres, genre lists, favourites) live in the twelve slots of
// "list.plist" in Documents, written whole and atomically after each change of a list (the genre
// slots wait for the next write).
//
// A "list.plist" that is not an array of twelve slots of the right kinds is moved aside
// ("list.plist.damaged...") and the slots start empty.
//
// Threads: the lists and the file belong to the main thread. updateAppInfo, addAppInfoWithAppDic
// and getAppInfoWithAppID touch only the catalogue cache, which locks for itself, and may be
// called from any thread. One instance (sharedSingleton), dropped by the test reset.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

namespace platform {
class Image;
}

class DataManager {
 public:
  // Answers of the list stores.
  static constexpr int kStored = 0;
  static constexpr int kRefused = 2;
  // Apps on one page of a paged list.
  static constexpr int kPageSize = 30;

  enum Slot : std::size_t {
    kSlotLimitFreeDays = 0,
    kSlotBanner,
    kSlotRanking,
    kSlotAlbums,
    kSlotAlbumContents,
    kSlotNecessary,
    kSlotSelection,
    kSlotGameGenres,
    kSlotAppGenres,
    kSlotFavourites,
    kSlotGenreLists,
    kSlotFavouriteIcons,
    kSlotCount
  };

  static DataManager& sharedSingleton();
  static std::string listFilePath();

  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  // --- Records -----------------------------------------------------------------------------------
  void updateAppInfo(const platform::Value& record);
  void updateAlbumInfo(const platform::Value& record);
  // Each record of the array, then one write-back.
  void updateAppInfos(const platform::Value& records);
  void updateAlbumInfos(const platform::Value& records);
  // A write-back of the catalogue cache on its queue.
  void saveToSqlite();
  void addAppInfoWithAppDic(const platform::Value& record);
  int addSearchAppList(const platform::Value& records);
  void addGuessAppsArray(const platform::Value& records);
  // The stored record, nil when none is stored.
  platform::Value getAppInfoWithAppID(const std::string& id);
  // The stored album record, an empty dictionary when none is stored.
  platform::Value getAlbumInfoWithAlbumID(const std::string& id);
  // The stored records in the ids' order; ids without a record are skipped.
  platform::Array getAppInfosArrayWithAppIDArray(const platform::Array& ids);

  // --- Lists -------------------------------------------------------------------------------------
  int addTimeLimitAppsList(const platform::Value& reply, int day);
  // {"data": records, "date"} of the day, nil past the stored days. An "itm" 1 app whose end time
  // is missing or passed gets a new one 28800 to 43199 s ahead.
  platform::Value getTimeLimitAppWithDay(int day);
  int addCircleShowAppList(const platform::Value& entries);
  platform::Array getCircleShowList();
  int addAlbumsList(const platform::Value& albums);
  platform::Array getAlbumsList();
  int addAlbumDetailList(const platform::Value& records, const std::string& albumId);
  // Nil for an album never stored.
  platform::Value getAlbumDetail(const std::string& albumId);
  // Pages: 0 empties the list before appending; reading 0 or -2 answers the whole list, n >= 1 the
  // apps 30n to 30n + 29, -1 the last page.
  int addTopRankingList(const platform::Value& records, int page);
  platform::Array getTopRankingAppListWithPageNum(int page);
  int addNecessaryList(const platform::Value& records, int page);
  platform::Array getNecessaryAppListWithPageNum(int page);
  int addSelectionList(const platform::Value& records, int page);
  platform::Array getSelectionAppListWithPageNum(int page);
  void addGameCategoryList(const platform::Value& genres);
  platform::Value getGameCategoryList() const;
  void addApplicationCategoryList(const platform::Value& genres);
  platform::Value getApplicationCategoryList() const;
  int addCategoryList(const platform::Value& records, std::uint32_t genreId, int style, int page);
  // Nil for a style of 3 or more or a genre list never stored.
  platform::Value getCategoryID(std::uint32_t genreId, int style, int page);

  // --- Favourites ----------------------------------------------------------------------------------
  void addAppID2Favorite(const std::string& id);
  void removeAppIDFromFavoriteList(const std::string& id);
  bool checkAppIDIsInFavoriteList(const std::string& id) const;
  platform::Array getUserFavoriteAppsList();
  // A favourite's icon: the picture the image cache already holds for its "lic" (else its "dic") is
  // kept in memory under "<id>.png", and the icon addresses go to the favourite-icon slot, written.
  void saveImageWithAppInfo(const platform::Value& record);
  // Makes Documents/.favorite when missing; no picture is kept there, so none is answered.
  std::shared_ptr<platform::Image> getImageWithAppInfo(const platform::Value& record);
  // Favourite icons stay in memory: nothing is written to disk or fetched for them.
  void writeImage(const std::shared_ptr<platform::Image>& /*picture*/, const std::string& /*name*/) {}
  void getImageWithURL(const std::string& /*url*/, const std::string& /*name*/) {}
  std::shared_ptr<platform::Image> favoriteAppIcon(const std::string& name) const;

  // False when the position is the one stored under the user default "new"; otherwise stores it and
  // answers whether another position was stored before.
  bool checkHaveNewFlag(std::int64_t position);

  void readDataFromFile();
  bool writeDataToFile();
  const platform::Array& slots() const { return mArrAllList_; }

 private:
  friend class platform::Singleton<DataManager>;
  DataManager();

  int addPagedList(Slot slot, const platform::Value& records, int page);
  platform::Array pagedRecords(const platform::Value& ids, int page);
  platform::Value appendRecordIds(platform::Value list, const platform::Value& records);
  void renewLimitFreeEnd(platform::Value& record);
  // Tells the catalogue which apps its bound must keep.
  void shareFavourites();

  platform::Array mArrAllList_;
  std::map<std::string, std::shared_ptr<platform::Image>> mDicFavoriteAppIconsCache_;
};
