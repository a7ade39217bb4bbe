// The list slots of the market model: limited-free days, banner, albums, paged lists, genres and
// favourites.
#include <algorithm>
#include <cmath>

#include "market/data/catalogue/data_manager.h"
#include "market/data/catalogue/market_app_record.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/random.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/image_cache.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr int kLimitFreeDays = 7;
constexpr std::uint32_t kListsLimitFreeEndMin = 28800;
constexpr std::uint32_t kListsLimitFreeEndBound = 43200;
constexpr const char* kListsNewFlagKey = "new";

// Lists store ids alone, so a record without one could never be looked up again and is left out.
bool hasListId(const Value& record) { return !market_record::idText(record["id"]).empty(); }

// A value a property list can hold: the null placeholders of a server value are left out.
Value plistSafe(const Value& value) {
  // Works down through nested values: {"a": null, "b": [1, null]} becomes {"b": [1]}. A null
  // passed in directly comes back unchanged, so callers test for that themselves.
  if (const Array* items = value.asArray()) {
    Array kept;
    for (const Value& item : *items) {
      if (!item.isNull()) kept.push_back(plistSafe(item));
    }
    return Value(std::move(kept));
  }
  if (const Dictionary* entries = value.asDictionary()) {
    Dictionary kept;
    for (const auto& [key, item] : *entries) {
      if (!item.isNull()) kept.emplace(key, plistSafe(item));
    }
    return Value(std::move(kept));
  }
  return value;
}

// The positions a page covers of a list of `count`, as [first, end).
std::pair<std::size_t, std::size_t> pageRange(std::size_t count, int page) {
  // For 65 entries, page 1 covers [30, 60), page 2 covers [60, 65) and page 3 is empty at [65,
  // 65).
  const std::size_t size = DataManager::kPageSize;
  if (page == 0 || page == -2) return {0, count};
  if (page == -1) {
    if (count == 0) return {0, 0};
    // An exact multiple has to step back one page: 60 entries give 30, where 30 * (60 / 30) would
    // start at 60 and answer nothing. With 65 entries the last page starts at 60.
    const std::size_t first = count % size == 0 ? count - size : size * (count / size);
    return {first, count};
  }
  if (page < -2) return {0, 0};
  const std::size_t first = size * static_cast<std::size_t>(page);
  // Both ends are clamped to the count, because pagedRecords turns them into iterators.
  return {std::min(first, count), std::min(first + size, count)};
}

}  // namespace

// --- Limited-free days ------------------------------------------------------------------------------

int DataManager::addTimeLimitAppsList(const Value& reply, int day) {
  // Days run from 0 to 6.
  if (!reply.isDictionary() || day < 0 || day >= kLimitFreeDays) return kRefused;
  Array ids;
  for (const Value& record : reply["data"].arrayItems()) {
    if (!hasListId(record)) continue;
    ids.push_back(record["id"]);
    if (record["itm"].intValue() == 1) {
      // The reply is const, so the key is removed from a copy. A key missing from an update leaves
      // the stored value alone, whereas passing the server's "ent" would overwrite it.
      Value kept = record;
      kept.remove("ent");  // the end chosen on the device stays
      updateAppInfo(kept);
    } else {
      updateAppInfo(record);
    }
  }
  const Value date = reply["date"];
  // The records above have already been merged into the cache by now; a reply without a date
  // leaves only the day list unchanged.
  if (date.isNil() || date.isNull()) return kRefused;
  Value entry(Dictionary{{"data", Value(std::move(ids))}, {"date", plistSafe(date)}});
  Array& days = mArrAllList_[kSlotLimitFreeDays].mutableArray();
  // Day 0 starts the list over, so the later days must be added again after it. A day already
  // present is replaced in place, and one beyond the end goes to the next free position: with two
  // days stored, day 5 lands at index 2.
  if (day == 0) days.clear();
  if (static_cast<std::size_t>(day) < days.size()) {
    days[static_cast<std::size_t>(day)] = std::move(entry);
  } else {
    days.push_back(std::move(entry));
  }
  writeDataToFile();
  return kStored;
}

Value DataManager::getTimeLimitAppWithDay(int day) {
  const Array& days = mArrAllList_[kSlotLimitFreeDays].arrayItems();
  if (day < 0 || static_cast<std::size_t>(day) >= days.size()) return {};
  const Value entry = days[static_cast<std::size_t>(day)];
  Array records = getAppInfosArrayWithAppIDArray(entry["data"].arrayItems());
  // These records are copies. Renewing changes the copy and merges it into the cache, so the
  // caller gets the same end time that is kept.
  for (Value& record : records) {
    if (record["itm"].intValue() == 1) renewLimitFreeEnd(record);
  }
  // Queues the write-back that carries renewed end times to the file.
  saveToSqlite();
  return Value(Dictionary{{"data", Value(std::move(records))}, {"date", entry["date"]}});
}

void DataManager::renewLimitFreeEnd(Value& record) {
  const std::int64_t now = static_cast<std::int64_t>(std::floor(platform::nowSince1970()));
  const std::int64_t end = record["ent"].integerValue();
  // An end equal to the current second counts as passed, and 0 stands for no end at all.
  if (end != 0 && now < end) return;
  // Starting below the minimum forces at least one draw. Draws fall in 0 to 43199 and those under
  // 28800 are thrown away, so a third are accepted, about three draws on average, and the accepted
  // values stay evenly spread.
  std::uint32_t ahead = 0;
  while (ahead < kListsLimitFreeEndMin) ahead = platform::random::arc4randomUniform(kListsLimitFreeEndBound);
  // Stored as a text of whole seconds: now 1000 and ahead 30000 give "31000".
  record.set("ent", Value(std::to_string(now + ahead)));
  updateAppInfo(record);
}

// --- Banner and albums ------------------------------------------------------------------------------

int DataManager::addCircleShowAppList(const Value& entries) {
  if (!entries.isArray()) return kRefused;
  Array& banner = mArrAllList_[kSlotBanner].mutableArray();
  banner.clear();
  for (const Value& entry : entries.arrayItems()) {
    if (!entry.isDictionary() || !hasListId(entry)) continue;
    Value album = entry;
    const Value type = entry["t"];
    // The kinds become numbers, 0 an app and 1 an album; read back from the database they are
    // texts, so readers take their integer value.
    if (type.isText() && type.text() == "app") {
      // The apps nested in an entry are merged as records of their own, which lets "data" be
      // dropped from the album record below.
      for (const Value& record : entry["data"].arrayItems()) updateAppInfo(record);
      if (entry["data"].count() > 0) album.set("t", 0);
    } else if (type.isText() && type.text() == "album") {
      album.set("t", 1);
    }
    album.remove("data");
    updateAlbumInfo(album);
    // The slot keeps just the id and kind; title, cover and the rest are read from the catalogue
    // by getCircleShowList.
    Value kept(Dictionary{{"id", album["id"]}});
    if (!album["t"].isNull()) kept.set("t", plistSafe(album["t"]));
    banner.push_back(std::move(kept));
  }
  saveToSqlite();
  writeDataToFile();
  return kStored;
}

Array DataManager::getCircleShowList() {
  Array list;
  for (const Value& entry : mArrAllList_[kSlotBanner].arrayItems()) {
    const std::string id = market_record::idText(entry["id"]);
    Value album = getAlbumInfoWithAlbumID(id);
    // For an app entry, the entry's own id is also the app's id, and that app is attached under
    // "ai". The count check keeps "ai" off an entry with no stored album, which stays in the list
    // as an empty dictionary.
    if (album.count() > 0 && album["t"].intValue() == 0) {
      if (Value app = getAppInfoWithAppID(id); !app.isNil()) album.set("ai", app);
    }
    list.push_back(std::move(album));
  }
  return list;
}

int DataManager::addAlbumsList(const Value& albums) {
  if (!albums.isArray()) return kRefused;
  Array& list = mArrAllList_[kSlotAlbums].mutableArray();
  list.clear();
  for (const Value& record : albums.arrayItems()) {
    if (!record.isDictionary() || !hasListId(record)) continue;
    Value album = record;
    // Whatever kind the server sent, entries of this list are stored as albums.
    album.set("t", 1);
    updateAlbumInfo(album);
    list.push_back(Value(Dictionary{{"t", 1}, {"id", album["id"]}}));
  }
  saveToSqlite();
  writeDataToFile();
  return kStored;
}

Array DataManager::getAlbumsList() {
  Array list;
  for (const Value& entry : mArrAllList_[kSlotAlbums].arrayItems()) {
    list.push_back(getAlbumInfoWithAlbumID(market_record::idText(entry["id"])));
  }
  return list;
}

int DataManager::addAlbumDetailList(const Value& records, const std::string& albumId) {
  if (!records.isArray() || albumId.empty()) return kRefused;
  // Built from an empty list, so a new answer replaces the album's earlier contents. An empty
  // answer is stored as an empty array, which getAlbumDetail tells apart from an album never
  // stored.
  Value ids = appendRecordIds(Value(Array{}), records);
  mArrAllList_[kSlotAlbumContents].set(albumId, std::move(ids));
  saveToSqlite();
  writeDataToFile();
  return kStored;
}

Value DataManager::getAlbumDetail(const std::string& albumId) {
  const Value ids = mArrAllList_[kSlotAlbumContents][albumId];
  if (!ids.isArray()) return {};
  return Value(getAppInfosArrayWithAppIDArray(ids.arrayItems()));
}

// --- Paged lists -----------------------------------------------------------------------------------

Value DataManager::appendRecordIds(Value list, const Value& records) {
  // The list is the caller's value, so nothing reaches a slot until the caller assigns the result.
  // Ids are appended in record order without looking for repeats.
  Array& ids = list.mutableArray();
  for (const Value& record : records.arrayItems()) {
    if (!hasListId(record)) continue;
    ids.push_back(record["id"]);
    updateAppInfo(record);
  }
  return list;
}

int DataManager::addPagedList(Slot slot, const Value& records, int page) {
  if (!records.isArray()) return kRefused;
  // Only page 0 has a special meaning; other numbers append at the end whatever their value. Pages
  // must therefore arrive in order, and adding the same page twice lists its ids twice.
  Value list = page == 0 ? Value(Array{}) : mArrAllList_[slot];
  mArrAllList_[slot] = appendRecordIds(std::move(list), records);
  saveToSqlite();
  writeDataToFile();
  return kStored;
}

Array DataManager::pagedRecords(const Value& ids, int page) {
  const Array& all = ids.arrayItems();
  const auto [first, end] = pageRange(all.size(), page);
  // The page is cut from the ids before the lookup, so ids without a record make a page shorter
  // than 30 instead of pulling in later ones.
  return getAppInfosArrayWithAppIDArray(Array(all.begin() + static_cast<std::ptrdiff_t>(first),
                                              all.begin() + static_cast<std::ptrdiff_t>(end)));
}

int DataManager::addTopRankingList(const Value& records, int page) { return addPagedList(kSlotRanking, records, page); }

Array DataManager::getTopRankingAppListWithPageNum(int page) { return pagedRecords(mArrAllList_[kSlotRanking], page); }

int DataManager::addNecessaryList(const Value& records, int page) {
  return addPagedList(kSlotNecessary, records, page);
}

Array DataManager::getNecessaryAppListWithPageNum(int page) {
  return pagedRecords(mArrAllList_[kSlotNecessary], page);
}

int DataManager::addSelectionList(const Value& records, int page) {
  return addPagedList(kSlotSelection, records, page);
}

Array DataManager::getSelectionAppListWithPageNum(int page) {
  return pagedRecords(mArrAllList_[kSlotSelection], page);
}

// --- Genres ----------------------------------------------------------------------------------------

void DataManager::addGameCategoryList(const Value& genres) {
  // Wrapping the items keeps the slot an array whatever came in, as the kind check on the next
  // load requires. Nulls are removed because a property list cannot hold them.
  mArrAllList_[kSlotGameGenres] = plistSafe(Value(genres.arrayItems()));
}

Value DataManager::getGameCategoryList() const { return mArrAllList_[kSlotGameGenres]; }

void DataManager::addApplicationCategoryList(const Value& genres) {
  mArrAllList_[kSlotAppGenres] = plistSafe(Value(genres.arrayItems()));
}

Value DataManager::getApplicationCategoryList() const { return mArrAllList_[kSlotAppGenres]; }

int DataManager::addCategoryList(const Value& records, std::uint32_t genreId, int style, int page) {
  if (!records.isArray() || style < 0 || style > 2) return kRefused;
  const std::string key = std::to_string(genreId);
  Value styles = mArrAllList_[kSlotGenreLists][key];
  // A genre holds three lists, one for each style from 0 to 2. Creating all three at once means
  // that storing style 1 first leaves styles 0 and 2 as empty lists, which getCategoryID answers
  // as empty rather than nil.
  if (!styles.isArray() || styles.count() != 3) styles = Value(Array{Value(Array{}), Value(Array{}), Value(Array{})});
  Array& lists = styles.mutableArray();
  const auto index = static_cast<std::size_t>(style);
  // Follows the page rule of addPagedList but for one style only: genre 12, style 1, page 0
  // replaces index 1 under key "12" and leaves the other two alone.
  lists[index] = appendRecordIds(page == 0 ? Value(Array{}) : lists[index], records);
  mArrAllList_[kSlotGenreLists].set(key, std::move(styles));
  saveToSqlite();
  writeDataToFile();
  return kStored;
}

Value DataManager::getCategoryID(std::uint32_t genreId, int style, int page) {
  if (style < 0 || style > 2) return {};
  const Value styles = mArrAllList_[kSlotGenreLists][std::to_string(genreId)];
  const Value list = styles[style];
  // Catches a genre never stored as well, since its missing entry yields no array here.
  if (!list.isArray()) return {};
  return Value(pagedRecords(list, page));
}

// --- Favourites --------------------------------------------------------------------------------------

void DataManager::addAppID2Favorite(const std::string& id) {
  if (id.empty() || checkAppIDIsInFavoriteList(id)) return;
  mArrAllList_[kSlotFavourites].append(Value(id));
  // The catalogue has to learn of each change, because its trimming spares only the ids it was
  // last given.
  shareFavourites();
  writeDataToFile();
}

void DataManager::removeAppIDFromFavoriteList(const std::string& id) {
  Array& favourites = mArrAllList_[kSlotFavourites].mutableArray();
  // Compared as texts, so an id stored as a number is found too. Removing the first match is
  // enough, since addAppID2Favorite refuses an id already present.
  const auto found = std::find_if(favourites.begin(), favourites.end(),
                                  [&](const Value& entry) { return market_record::idText(entry) == id; });
  if (found == favourites.end()) return;
  favourites.erase(found);
  shareFavourites();
  writeDataToFile();
}

bool DataManager::checkAppIDIsInFavoriteList(const std::string& id) const {
  const Array& favourites = mArrAllList_[kSlotFavourites].arrayItems();
  return std::any_of(favourites.begin(), favourites.end(),
                     [&](const Value& entry) { return market_record::idText(entry) == id; });
}

Array DataManager::getUserFavoriteAppsList() {
  // Favourites whose app has no catalogue record are skipped here but keep their place in the
  // slot.
  return getAppInfosArrayWithAppIDArray(mArrAllList_[kSlotFavourites].arrayItems());
}

void DataManager::saveImageWithAppInfo(const Value& record) {
  const std::string id = market_record::idText(record["id"]);
  if (id.empty()) return;
  const Value lic = record["lic"];
  const Value dic = record["dic"];
  const std::string iconName = id + ".png";
  // Pictures are looked up only when "lic" is a text; "dic" is just the fallback for a "lic" that
  // is not cached.
  if (lic.isText()) {
    platform::ImageCache& images = platform::ImageCache::shared();
    std::shared_ptr<platform::Image> picture = images.cachedImage(lic.text());
    if (!picture && dic.isText()) picture = images.cachedImage(dic.text());
    if (picture) {
      // The shared pointer keeps the picture alive here even if the image cache lets go of it.
      mDicFavoriteAppIconsCache_[iconName] = picture;
      writeImage(picture, iconName);
    } else if (dic.isText()) {
      getImageWithURL(lic.text(), iconName);
    }
  }
  Dictionary icons;
  // Absent addresses get no key, so a record with neither stores an empty dictionary under its id.
  if (!lic.isNil()) icons["lic"] = lic;
  if (!dic.isNil()) icons["dic"] = dic;
  mArrAllList_[kSlotFavouriteIcons].set(id, Value(std::move(icons)));
  writeDataToFile();
}

std::shared_ptr<platform::Image> DataManager::getImageWithAppInfo(const Value& /*record*/) {
  platform::files::createDirectories(platform::Sandbox::current().documentsPath() + "/.favorite");
  return nullptr;
}

std::shared_ptr<platform::Image> DataManager::favoriteAppIcon(const std::string& name) const {
  // The name includes the extension, as saved above: app 42 is found under "42.png".
  const auto found = mDicFavoriteAppIconsCache_.find(name);
  return found == mDicFavoriteAppIconsCache_.end() ? nullptr : found->second;
}

bool DataManager::checkHaveNewFlag(std::int64_t position) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const Value stored = defaults.objectForKey(kListsNewFlagKey);
  bool answer = false;
  // On a fresh install, position 7 is stored and answers false, 7 again answers false, and 9 then
  // answers true. A stored value that is not a number counts as a different position.
  if (!(stored.isNumber() && stored.integerValue() == position)) {
    answer = !stored.isNil();
    defaults.setInteger(position, kListsNewFlagKey);
  }
  defaults.synchronize();
  return answer;
}
