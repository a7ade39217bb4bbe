/*
 * Answers questions about the market's lists from stored JSON values: which rows exist, what they
 * hold, which page they are on and whether they are full. Root sections are held twice, in display
 * order in aryRootLists and by type text in dicRootLists, so a change must reach both. Custom
 * lists sit together as an array under "8", which is one entry of the ordered list but one row per
 * list on screen. Categories, ranks, necessary apps, albums and recommendations have stores of
 * their own.
 */
#include "market/data/newer/app_info_data_collection.h"

#include "market/data/hub/app_item_data_source_helper.h"
#include "platform/foundation/format.h"

namespace {

using platform::Value;
using Helper = AppItemDataSourceHelper;

constexpr std::size_t kPageSuffixLength = 6;  // "1.json"

std::string typeKey(int type) { return std::to_string(type); }

// The integer of a text, 0 for anything else (counts are kept as texts).
std::int64_t textCount(const Value& value) { return value.isText() ? value.integerValue() : 0; }

// A list with no total, or a total of 0, is not full, so one that has never loaded can still be
// asked for. With total 50, a count of 49 is not full and 50 is.
bool pagedListFull(const Value& list) {
  const std::int64_t total = textCount(Helper::getStrForKey("total", list));
  return total > 0 && textCount(Helper::getStrForKey("count", list)) >= total;
}

}  // namespace

std::optional<AppInfoReply> ownAppInfoReply(const platform::Dictionary& userInfo, const AppInfoDataCollection* model) {
  // Matches a reply to its collection by object identity, so replies meant for another collection
  // are dropped. A null model is refused first, as it could otherwise equal a null pointer from
  // userInfo.
  if (!model || platform::valueFor(userInfo, "collect").object().get() != model) return std::nullopt;
  const auto number = [&userInfo](const char* key) {
    return static_cast<int>(platform::valueFor(userInfo, key).integerValue());
  };
  return AppInfoReply{number("status"), number("type"), number("page"), number("num"),
                      platform::valueFor(userInfo, "gid").stringValue()};
}

// The URL must be that of the first page: "list-p1.json" with page 3 becomes "list-p3.json".
// Starting from "list-p10.json" would leave the 1 behind and give "list-p13.json". A text shorter
// than the suffix gives nothing.
std::optional<std::string> AppInfoDataCollection::pageURL(const std::string& firstPageUrl, int page) {
  if (firstPageUrl.size() < kPageSuffixLength) return std::nullopt;
  return firstPageUrl.substr(0, firstPageUrl.size() - kPageSuffixLength) + std::to_string(page) + ".json";
}

// --- Root rows and sections ---------------------------------------------------------------------------

int AppInfoDataCollection::countOfCustomLists() const {
  return static_cast<int>(Helper::getArrForKey("8", dicRootLists).count());
}

int AppInfoDataCollection::countOfRootRows() const {
  const int sections = static_cast<int>(aryRootLists.count());
  const int custom = countOfCustomLists();
  // The group's single entry is replaced by its lists: 5 entries, one of them a group of 3, make 5
  // + 3 - 1 = 7 rows.
  return custom > 0 ? sections + custom - 1 : sections;
}

// Number of rows before the first custom one, which works only while the group is last in the
// ordered list. In the example of 7 rows this is 4, so rows 4 to 6 are custom.
int AppInfoDataCollection::typedRootRowCount() const {
  return countOfCustomLists() > 0 ? static_cast<int>(aryRootLists.count()) - 1 : countOfRootRows();
}

Value AppInfoDataCollection::sectionForType(int type) const { return Helper::getObjForKey(typeKey(type), dicRootLists); }

void AppInfoDataCollection::setSectionForType(int type, const Value& section) {
  const std::string key = typeKey(type);
  for (Value& entry : aryRootLists.mutableArray()) {
    // The custom group is an array, not a dictionary, so it is passed over. When no entry has this
    // type, the ordered list gains no row and only the keyed copy changes.
    if (entry.isDictionary() && entry["mrk_type"].isText() && entry["mrk_type"].text() == key) entry = section;
  }
  dicRootLists.set(key, section);
}

void AppInfoDataCollection::setCustomList(int num, const Value& list) {
  Value group = Helper::getArrForKey("8", dicRootLists);
  // An index outside the group is ignored: lists can be replaced here but not added.
  if (num < 0 || static_cast<std::size_t>(num) >= group.count()) return;
  group.mutableArray()[static_cast<std::size_t>(num)] = list;
  // The group is the last entry of the ordered list.
  if (aryRootLists.count() > 0 && aryRootLists.arrayItems().back().isArray()) aryRootLists.mutableArray().back() = group;
  // Stores the edited group under its key too, so that reads by row and reads by custom number
  // agree.
  dicRootLists.set("8", group);
}

Value AppInfoDataCollection::appRootListItemsForIndex(int row) const {
  const int typed = typedRootRowCount();
  // The range check covers typed and custom rows together; a row outside it gives an empty value.
  if (row < 0 || row >= countOfRootRows()) return {};
  if (row < typed) return Helper::getArrForKey("data", Helper::getDicForIndex(row, aryRootLists));
  // Custom numbers start again at 0: with 4 typed rows, row 5 is custom list 1. The title, URL and
  // type lookups split rows the same way and must change together with this one.
  return customRootListForIndex(row - typed);
}

Value AppInfoDataCollection::appRootTitleForIndex(int row) const {
  const int typed = typedRootRowCount();
  if (row < 0 || row >= countOfRootRows()) return {};
  if (row < typed) return Helper::getStrForKey("mrk_title", Helper::getDicForIndex(row, aryRootLists));
  return customRootTitleForIndex(row - typed);
}

Value AppInfoDataCollection::appRootURLForIndex(int row) const {
  const int typed = typedRootRowCount();
  if (row < 0 || row >= countOfRootRows()) return {};
  if (row < typed) return Helper::getStrForKey("url", Helper::getDicForIndex(row, aryRootLists));
  return customRootURLForIndex(row - typed);
}

int AppInfoDataCollection::appRootTypeForIndex(int row) const {
  const int typed = typedRootRowCount();
  // 0 stands for a row that doesn't exist.
  if (row < 0 || row >= countOfRootRows()) return 0;
  if (row < typed) return Helper::getStrForKey("mrk_type", Helper::getDicForIndex(row, aryRootLists)).intValue();
  const Value entry = Helper::getDicForIndex(row - typed, Helper::getArrForKey("8", dicRootLists));
  const Value wallpaper = Helper::getObjForKey("wallpaper", entry);
  // A custom row reports 8 unless its "wallpaper" value is present and non-zero, in which case it
  // reports 3. The type of a row therefore can't be used to tell whether it lies in the custom
  // group.
  return !wallpaper.isNil() && wallpaper.intValue() != 0 ? 3 : 8;
}

// Reads the keyed copy, so the result doesn't depend on where the section stands on screen.
Value AppInfoDataCollection::appRootListItemsForType(int type) const {
  return Helper::getArrForKey("data", sectionForType(type));
}

Value AppInfoDataCollection::appDicInType(int type, int index) const {
  return Helper::getDicForIndex(index, appRootListItemsForType(type));
}

Value AppInfoDataCollection::appRootTitleForType(int type) const { return Helper::getStrForKey("name", sectionForType(type)); }

Value AppInfoDataCollection::appRootURLForType(int type) const { return Helper::getStrForKey("url", sectionForType(type)); }

// Fullness comes from the separately stored limited-free and rank lists, not from the root
// section. Types 2, 4 and 5 become rank numbers 0, 1 and 2; types without such a list count as
// full.
bool AppInfoDataCollection::isRootListFullForType(int type) const {
  switch (type) {
    case 1:
      return isTimeLimitFreeBFull();
    case 2:
      return isRankListFull(0);
    case 4:
      return isRankListFull(1);
    case 5:
      return isRankListFull(2);
    default:
      return true;
  }
}

// --- Custom lists -------------------------------------------------------------------------------------

Value AppInfoDataCollection::customRootListForIndex(int num) const {
  return Helper::getArrForKey("data", Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists)));
}

Value AppInfoDataCollection::customRootTitleForIndex(int num) const {
  return Helper::getStrForKey("name", Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists)));
}

Value AppInfoDataCollection::customRootURLForIndex(int num) const {
  return Helper::getStrForKey("url", Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists)));
}

Value AppInfoDataCollection::idForCustomAppList(int num) const {
  return Helper::getStrForKey("id", Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists)));
}

Value AppInfoDataCollection::appDicInCustomNum(int num, int index) const {
  return Helper::getDicForIndex(index, customRootListForIndex(num));
}

bool AppInfoDataCollection::isCustomApplistFull(int num) const {
  const Value list = Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists));
  // Unlike pagedListFull, missing counts mean full here, since 0 >= 0. With total 50 and count 20
  // the list is still open.
  return textCount(Helper::getStrForKey("count", list)) >= textCount(Helper::getStrForKey("total", list));
}

// Not const, because asking can write: a list without a page gets page 1.
int AppInfoDataCollection::currentPageOfCustomNum(int num) {
  const Value list = Helper::getDicForIndex(num, Helper::getArrForKey("8", dicRootLists));
  const Value page = Helper::getStrForKey("page", list);
  if (page.isText()) return page.intValue();
  if (!list.isNil()) {
    Value firstPage = list;
    firstPage.set("page", 1);
    // Goes through setCustomList so that both copies of the group receive the page. A missing list
    // also answers 1, but nothing is stored for it.
    setCustomList(num, firstPage);
  }
  return 1;
}

// --- Categories ---------------------------------------------------------------------------------------

Value AppInfoDataCollection::categoryListForType(int kind) const {
  // The position in this table is the kind number, so its order must stay fixed and the range
  // check must match its length.
  static constexpr const char* kKinds[] = {"game", "app", "rec"};
  if (kind < 0 || kind > 2) return {};
  return Helper::getArrForKey(kKinds[kind], dicCategoryArys);
}

Value AppInfoDataCollection::categoryDicForType(int kind, int index) const {
  return Helper::getDicForIndex(index, categoryListForType(kind));
}

std::string AppInfoDataCollection::categoryURLForGid(const std::string& gid, int page) const {
  // Only games and apps are searched, games first, and the first entry with the gid wins. Kind 2
  // is left out.
  for (int kind : {0, 1}) {
    for (const Value& category : categoryListForType(kind).arrayItems()) {
      const Value entryGid = Helper::getStrForKey("gid", category);
      if (!entryGid.isText() || entryGid.text() != gid) continue;
      // A URL too short to page gives an empty text, the same answer as an unknown gid.
      return pageURL(Helper::getStrForKey("url", category).text(), page).value_or("");
    }
  }
  return {};
}

Value AppInfoDataCollection::appListForCategoryGid(const std::string& gid) const {
  return Helper::getArrForKey("data", Helper::getDicForKey(gid, dicCategoryAppsList));
}

Value AppInfoDataCollection::appForCategoryGid(const std::string& gid, int index) const {
  return Helper::getDicForIndex(index, appListForCategoryGid(gid));
}

bool AppInfoDataCollection::isCategoryApplistFull(const std::string& gid) const {
  const Value list = Helper::getDicForKey(gid, dicCategoryAppsList);
  // As with custom lists, absent counts compare as 0 >= 0 and report full, so full doesn't prove
  // that any apps have arrived.
  return textCount(Helper::getStrForKey("count", list)) >= textCount(Helper::getStrForKey("total", list));
}

int AppInfoDataCollection::currentPageOfCategoryGid(const std::string& gid) const {
  const std::int64_t page = Helper::getObjForKey("page", Helper::getDicForKey(gid, dicCategoryAppsList)).integerValue();
  // Zero, negative and missing pages all become 1. Unlike currentPageOfCustomNum, nothing is
  // stored.
  return page > 1 ? static_cast<int>(page) : 1;
}

// --- Limited-free lists and ranks -----------------------------------------------------------------------

bool AppInfoDataCollection::isTimeLimitFreeBFull() const { return pagedListFull(dicTimeLimitFreeAppsB); }

Value AppInfoDataCollection::appDownloadRankList() const { return Helper::getArrForKey("data", dicDownloadRank); }

Value AppInfoDataCollection::appDownloadRankGameList() const {
  return Helper::getArrForKey("data", dicDownloadRankGames);
}

Value AppInfoDataCollection::appDownloadRankAppList() const { return Helper::getArrForKey("data", dicDownloadRankApps); }

bool AppInfoDataCollection::isRankListFull(int which) const {
  if (which == 0) return pagedListFull(dicDownloadRank);
  if (which == 1) return pagedListFull(dicDownloadRankGames);
  if (which == 2) return pagedListFull(dicDownloadRankApps);
  // An unknown rank number counts as full, in line with isRootListFullForType.
  return true;
}

// --- Necessary apps, albums, hot recommendations -----------------------------------------------------------

int AppInfoDataCollection::countOfSectionsForNecessary() const { return static_cast<int>(aryNecessaryAppListDics.count()); }

Value AppInfoDataCollection::appsNecessaryForIndex(int section) const {
  // Sections here keep their records under "apps", not under "data" as the other lists do.
  return Helper::getArrForKey("apps", Helper::getDicForIndex(section, aryNecessaryAppListDics));
}

int AppInfoDataCollection::countOfNecessaryAppsForIndex(int section) const {
  return static_cast<int>(appsNecessaryForIndex(section).count());
}

Value AppInfoDataCollection::titleNecessaryForIndex(int section) const {
  return Helper::getStrForKey("name", Helper::getDicForIndex(section, aryNecessaryAppListDics));
}

Value AppInfoDataCollection::appNecessaryDicForSection(int section, int row) const {
  return Helper::getDicForIndex(row, appsNecessaryForIndex(section));
}

Value AppInfoDataCollection::albumAppListForId(std::int64_t albumId) const {
  // Albums are keyed by the decimal text of their id, so 7 is looked up as "7". The value is
  // returned as stored, with no check that it is an array.
  return dicAlbumApplistArray[std::to_string(albumId)]["data"];
}

Value AppInfoDataCollection::albumCoverImageURLForId(std::int64_t albumId) const {
  return dicAlbumApplistArray[std::to_string(albumId)]["c"];
}

Value AppInfoDataCollection::albumDescriptionForId(std::int64_t albumId) const {
  return dicAlbumApplistArray[std::to_string(albumId)]["desc"];
}

Value AppInfoDataCollection::allHotRecommendListDics() const {
  // An empty store gives a nil value, not an empty array, whereas allHotRecommendAppDics gives an
  // empty array in that case.
  return aryListHotRecommendListDics.count() > 0 ? aryListHotRecommendListDics : Value();
}

Value AppInfoDataCollection::allHotRecommendAppDics() const {
  // Joins the pages into one list in their stored order: pages of 20 and 5 apps give 25. An app
  // found on two pages appears twice.
  Value apps{platform::Array{}};
  for (const Value& page : aryListHotRecommendListDics.arrayItems()) {
    if (!page.isDictionary()) continue;
    for (const Value& app : Helper::getArrForKey("data", page).arrayItems()) apps.append(app);
  }
  return apps;
}
