#pragma once
// The in-memory model behind every screen of the newer market: the market index as an ordered
// list of root sections (and the same sections by type), the server-defined custom lists, the
// categories, the limited-free lists, the download ranks, the necessary apps, the albums, the
// hot-recommendation pages and the search lists. Each screen makes its own model and passes it with
// its requests to AppItemDataSource, which writes the replies into it (always on the main thread)
// and then posts "appItemDataSourceReturn" with the model as "collect". Every screen takes the
// replies of its own model only, through the one filter ownAppInfoReply.
//
// The slots hold the server's dictionaries and arrays as they came (after the source's filtering);
// the accessors read them through typed lookups, so a value of another kind reads as absent.
//
// Root sections by type: 0 navigation covers, 1 limited-free, 2 hot recommendations, 4 hot games,
// 5 hot apps, 6 and 7 covers, 8 the custom-list group (an array; it may hold the wallpaper entry,
// type 3). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

// How a request made with a model ended: the values "appItemDataSourceReturn" carries for it ("page"
// is 0 for a type without pages, "num" and "gid" are those of the custom list and the category).
struct AppInfoReply {
  int status = 0;
  int type = 0;
  int page = 0;
  int num = 0;
  std::string gid;
};

class AppInfoDataCollection;

// The one filter of "appItemDataSourceReturn": the reply its userInfo tells, when its "collect" is
// `model`; nothing for another model's reply, one without a model, or a null `model`. A value
// missing from the userInfo reads as 0 (or an empty gid).
std::optional<AppInfoReply> ownAppInfoReply(const platform::Dictionary& userInfo, const AppInfoDataCollection* model);

class AppInfoDataCollection final : public platform::ValueObject {
 public:
  static std::shared_ptr<AppInfoDataCollection> create() { return std::make_shared<AppInfoDataCollection>(); }

  // --- Slots -----------------------------------------------------------------------------------------
  platform::Value dicRootLists{platform::Dictionary{}};
  platform::Value aryRootLists{platform::Array{}};
  platform::Value dicCategoryArys{platform::Dictionary{}};
  platform::Value aryTimeLimitFree{platform::Array{}};
  platform::Value aryTimeLimitFreeGames{platform::Array{}};
  platform::Value aryTimeLimitFreeApps{platform::Array{}};
  platform::Value dicTimeLimitFreeAppsB{platform::Dictionary{}};
  platform::Value dicDownloadRank{platform::Dictionary{}};
  platform::Value dicDownloadRankGames{platform::Dictionary{}};
  platform::Value dicDownloadRankApps{platform::Dictionary{}};
  platform::Value aryNecessaryAppListDics{platform::Array{}};
  platform::Value dicCategoryAppsList{platform::Dictionary{}};
  platform::Value aryListHotRecommendListDics{platform::Array{}};
  platform::Value dicAlbumApplistArray{platform::Dictionary{}};
  platform::Value arySearchMore{platform::Array{}};
  platform::Value arySearchIndexAppDics{platform::Array{}};
  platform::Value aryHotWordDics{platform::Array{}};
  platform::Value arySearchResultDics{platform::Array{}};
  // Rows that pages of the overall, games and apps ranks appended to their root sections (2, 4, 5),
  // so that a new page 1 replaces them instead of repeating them.
  std::array<std::size_t, 3> rankRowsInSections{0, 0, 0};

  // --- Root rows and sections ---------------------------------------------------------------------
  int countOfCustomLists() const;
  int countOfRootRows() const;
  platform::Value appRootListItemsForIndex(int row) const;
  platform::Value appRootTitleForIndex(int row) const;
  platform::Value appRootURLForIndex(int row) const;
  int appRootTypeForIndex(int row) const;
  platform::Value appRootListItemsForType(int type) const;
  platform::Value appRootTitleForType(int type) const;
  platform::Value appRootURLForType(int type) const;
  platform::Value appDicInType(int type, int index) const;
  platform::Value appDicForType(int type, int index) const { return appDicInType(type, index); }
  bool isRootListFullForType(int type) const;
  // The section stored under the type (nil when the index has none).
  platform::Value sectionForType(int type) const;
  // Changes the section of the type where it is held: in dicRootLists and in aryRootLists.
  void setSectionForType(int type, const platform::Value& section);
  // Changes one custom list of the group, in both places.
  void setCustomList(int num, const platform::Value& list);

  // --- Custom lists ---------------------------------------------------------------------------------
  platform::Value customRootListForIndex(int num) const;
  platform::Value customRootTitleForIndex(int num) const;
  platform::Value customRootURLForIndex(int num) const;
  platform::Value idForCustomAppList(int num) const;
  platform::Value appDicInCustomNum(int num, int index) const;
  bool isCustomApplistFull(int num) const;
  // The list's "page" text as a number; a list without one is given page 1.
  int currentPageOfCustomNum(int num);

  // --- Categories -----------------------------------------------------------------------------------
  platform::Value categoryListForType(int kind) const;
  platform::Value categoryDicForType(int kind, int index) const;
  // The gid's first-page URL with its page replaced; empty for a gid of no game or app category, and
  // for a URL too short to end in a page digit and ".json".
  std::string categoryURLForGid(const std::string& gid, int page) const;
  platform::Value appListForCategoryGid(const std::string& gid) const;
  platform::Value appForCategoryGid(const std::string& gid, int index) const;
  bool isCategoryApplistFull(const std::string& gid) const;
  // The gid's last page loaded, at least 1.
  int currentPageOfCategoryGid(const std::string& gid) const;

  // --- Limited-free lists and ranks -------------------------------------------------------------------
  const platform::Value& appTimeLimitFreeList() const { return aryTimeLimitFree; }
  const platform::Value& appTimeLimitFreeGameList() const { return aryTimeLimitFreeGames; }
  const platform::Value& appTimeLimitFreeAppList() const { return aryTimeLimitFreeApps; }
  bool isTimeLimitFreeBFull() const;
  platform::Value appDownloadRankList() const;
  platform::Value appDownloadRankGameList() const;
  platform::Value appDownloadRankAppList() const;
  bool isRankListFull(int which) const;

  // --- Necessary apps, albums, hot recommendations and search ---------------------------------------
  int countOfSectionsForNecessary() const;
  platform::Value appsNecessaryForIndex(int section) const;
  int countOfNecessaryAppsForIndex(int section) const;
  platform::Value titleNecessaryForIndex(int section) const;
  platform::Value appNecessaryDicForSection(int section, int row) const;
  // Albums are found by the text of their id, whether the reply's "id" was a number or a text.
  platform::Value albumAppListForId(std::int64_t albumId) const;
  platform::Value albumCoverImageURLForId(std::int64_t albumId) const;
  platform::Value albumDescriptionForId(std::int64_t albumId) const;
  platform::Value allHotRecommendListDics() const;
  // The apps of every hot-recommendation page, in page order, as one new array.
  platform::Value allHotRecommendAppDics() const;
  const platform::Value& allSearchIndexAppDic() const { return arySearchIndexAppDics; }
  const platform::Value& allHotWordArray() const { return aryHotWordDics; }
  const platform::Value& allSearchMore() const { return arySearchMore; }
  const platform::Value& allSearchResult() const { return arySearchResultDics; }

  // The last 6 characters (a one-digit page and ".json") of a first-page URL replaced by the page;
  // nothing for a text shorter than that.
  static std::optional<std::string> pageURL(const std::string& firstPageUrl, int page);

 private:
  // The root rows that are typed sections: all of them, or all but the custom-list group's entry.
  int typedRootRowCount() const;
};
