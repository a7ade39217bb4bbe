// The replies of the newer market's data source: the market index, the background lists and the
// paged lists, each applied to the model that came back with it.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/helpers/predicate_utility.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/valide_object.h"
#include "market/data/catalogue/data_base_wrapper.h"
#include "market/data/catalogue/data_manager.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/newer/summed_count.h"
#include "platform/foundation/string_table.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Helper = AppItemDataSourceHelper;
using ModelChange = AppItemDataSource::ModelChange;

using summed_count::summedCount;

// Builds a new array and leaves `list` untouched, so the caller has to store the result for the
// rows to appear in the model.
Array appendedItems(const Value& list, const Array& items) {
  Array all = list.arrayItems();
  all.insert(all.end(), items.begin(), items.end());
  return all;
}

// Adds rows to a section of the index, or replaces its rows when `emptyFirst` is set. The section
// is changed as a local value and handed back with setSectionForType. A type the index left out
// has no section, and then nothing happens, so a paged list may arrive whether or not its section
// is shown.
void appendToSection(AppInfoDataCollection& model, int type, const Array& items, bool emptyFirst = false) {
  Value section = model.sectionForType(type);
  if (!section.isDictionary()) return;
  section.set("data", Value(appendedItems(emptyFirst ? Value(Array{}) : section["data"], items)));
  model.setSectionForType(type, section);
}

// Drops the last `count` rows of a section (the rows a rank's earlier pages appended).
void dropSectionTail(AppInfoDataCollection& model, int type, std::size_t count) {
  Value section = model.sectionForType(type);
  if (!section.isDictionary() || count == 0) return;
  Array items = section["data"].arrayItems();
  // The comparison keeps the unsigned subtraction from wrapping: 50 rows less 20 leave 30, while
  // 10 rows less 20 leave none.
  items.resize(items.size() > count ? items.size() - count : 0);
  section.set("data", Value(std::move(items)));
  model.setSectionForType(type, section);
}

Array dictionariesOf(const Value& list) {
  Array items;
  for (const Value& item : list.arrayItems()) {
    if (item.isDictionary()) items.push_back(item);
  }
  return items;
}

// The custom-list group, the wallpaper entry placed at its position; nil without custom lists.
Value customListGroup(const Value& reply) {
  const Value defines = Helper::getArrForKey("data_define", reply);
  // The wallpaper entry never forms a group by itself: without custom lists it is dropped too.
  if (defines.count() == 0) return {};
  Array group;
  for (const Value& entry : defines.arrayItems()) group.push_back(AppItemDataSource::getFilteredDicList(entry));
  const Value wallpaper = Helper::getDicForKey("data_wallpaper", reply);
  if (wallpaper["wallpaper"].boolValue()) {
    // A negative position is caught before the cast, which would turn it into a huge number and
    // put the entry last. With four lists, -3 gives 0 and 9 gives 4, the end. The entry takes up
    // an index of its own, so at position 1 the second custom list moves to index 2, and
    // customListPageChange looks lists up by that index.
    const std::int64_t position = wallpaper["position"].integerValue();
    const auto at = position < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position), group.size());
    group.insert(group.begin() + static_cast<std::ptrdiff_t>(at), wallpaper);
  }
  return Value(std::move(group));
}

// A cover section (types 0, 6, 7): the index's covers with the ads merged in at their positions and
// only the covers a screen can show. Main thread (the ads' rules read the settings).
Value coverSection(const Value& reply, const char* key, const Value& ads, int type) {
  // The index holds a dictionary with its covers under "data", while the ads hold a plain array
  // under the same key. If no cover is left after filtering, the result is nil and the index gets
  // no such section.
  Value section = Helper::getDicForKey(key, reply);
  const Array merged = PredicateUtility::mergeArray(Helper::getArrForKey(key, ads).arrayItems(),
                                                    Helper::getArrForKey("data", section).arrayItems());
  const Value items = Helper::filteredNavArrayFromArray(Value(merged));
  if (items.count() == 0) return {};
  section.set("data", items);
  section.set("mrk_type", Value(std::to_string(type)));
  return section;
}

}  // namespace

Value AppItemDataSource::typedRootSection(const Value& reply, std::string_view key, int type) {
  return typedRootSection(Helper::getDicForKey(key, reply), type);
}

// Turns one entry of the index into a section: filters it, marks the new apps, passes the records
// to the catalogue and puts the marked rows back. Returns nil for an entry that is no dictionary
// or has no rows, which callers take as no section.
Value AppItemDataSource::typedRootSection(Value entry, int type) {
  if (!entry.isDictionary()) return {};
  Value section = getFilteredDicList(std::move(entry));
  Value data = Helper::getArrForKey("data", section);
  if (data.count() == 0) return {};
  // Out of the section while it is marked, so that the list is held once and changed where it is.
  section.remove("data");
  section.set("mrk_type", Value(std::to_string(type)));
  const Value replacements = UtilityHelper::getRecommendDictionary(section["data_replace"]);
  platform::Array& items = data.mutableArray();
  std::vector<std::int64_t> ids;
  for (const Value& item : items) ids.push_back(item["id"].integerValue());
  // An app is new only where the index first shows it: once marked it counts as stored, as it is
  // by the time the section's next entry is looked at.
  std::set<std::int64_t> known = Helper::knownAppIds(ids);
  platform::Array stored;
  for (Value& item : items) {
    if (!item.isDictionary()) continue;
    // insert() reports true only for an id not yet in the set, which covers both stored apps and
    // repeats in this list. With ids 7, 9, 7 and 9 already stored, only the first 7 is marked.
    if (known.insert(item["id"].integerValue()).second) item.set("mrk_app_isnew", true);
    // The catalogue gets the item with its replacement from "data_replace" applied, while the
    // section keeps the item itself. The mark is set before this line so that the catalogue's
    // record is made from the marked item.
    stored.push_back(UtilityHelper::getActualItem(item, replacements[item["id"].stringValue()]));
  }
  // The caller asks for the catalogue's write-back once all its sections are in.
  dataBaseWrapper::sharedSingleton().updateApps(stored);
  section.set("data", std::move(data));
  return section;
}

namespace {

// Builds the index on a worker; the returned change puts it into a model on the main thread. The
// typed sections are taken out of the reply, so their records are marked without a copy and the
// change keeps them once.
ModelChange marketIndexChange(Value reply) {
  std::map<int, Value> typed;
  for (auto [type, key] : {std::pair{2, "data_hot"}, {1, "data_lf"}, {4, "data_game"}, {5, "data_app"}}) {
    Value entry = reply[key];
    reply.remove(key);
    // A type whose section came out nil still gets its key, which the `typed.at` calls below need,
    // as at() throws on a missing one.
    typed[type] = AppItemDataSource::typedRootSection(std::move(entry), type);
  }
  const Value group = customListGroup(reply);
  DataManager::sharedSingleton().saveToSqlite();
  // Everything the change needs is captured by value, because it runs later and on another thread
  // than the one that built it. The captures are const inside it, hence at() instead of the
  // subscript for `typed`.
  return [reply, typed, group](AppInfoDataCollection& model) {
    model.dicRootLists = Value(Dictionary{});
    model.aryRootLists = Value(Array{});
    model.dicTimeLimitFreeAppsB = model.dicDownloadRank = Value(Dictionary{});
    model.dicDownloadRankGames = model.dicDownloadRankApps = Value(Dictionary{});
    // The new sections hold only the index's own rows. A count left over from before would make
    // the next first page of a rank cut that many of them away.
    model.rankRowsInSections = {0, 0, 0};
    const Value ads = Helper::getDicForKey("data_ad", reply);
    // Puts a section in both places the model keeps it: aryRootLists by order and dicRootLists by
    // type. A nil section is skipped and the later ones move up, so a position in aryRootLists
    // does not tell the type. Only the four typed sections get a localized title here.
    auto add = [&](int type, Value section) {
      if (section.isNil()) return;
      if (typed.contains(type)) section.set("mrk_title", Value(platform::localizedString(marketSectionTitleKey(type))));
      model.aryRootLists.append(section);
      model.dicRootLists.set(std::to_string(type), section);
    };
    // The order of these calls is the order of aryRootLists. It can't come from `typed`, since a
    // map runs through its keys in ascending order.
    add(0, coverSection(reply, "data_nav", ads, 0));
    add(2, typed.at(2));
    add(1, typed.at(1));
    add(6, coverSection(reply, "data_rec", ads, 6));
    add(4, typed.at(4));
    add(5, typed.at(5));
    add(7, coverSection(reply, "data_rec2", ads, 7));
    // The group is an array and not a dictionary like the sections, so it is added directly, last
    // in order and under "8".
    if (!group.isNil()) {
      model.aryRootLists.append(group);
      model.dicRootLists.set("8", group);
    }
  };
}

// Filters both lists before the change is made. A missing or malformed list becomes an empty one,
// and applying it clears what the model held. A hot word is kept only if "kw", "kcl" and "id" are
// all strings, so one with a numeric id is left out.
ModelChange searchIndexChange(const Value& reply) {
  Array apps;
  Array words;
  if (ValideObject::isArrayClassOfObject(reply["rec_data"])) {
    for (const Value& app : reply["rec_data"].arrayItems()) {
      if (ValideObject::isDictionaryClassOfObject(app)) apps.push_back(app);
    }
  }
  if (ValideObject::isArrayClassOfObject(reply["hot_data"])) {
    for (const Value& word : reply["hot_data"].arrayItems()) {
      if (ValideObject::isDictionaryClassOfObject(word) && ValideObject::isStringClassOfObject(word["kw"]) &&
          ValideObject::isStringClassOfObject(word["kcl"]) && ValideObject::isStringClassOfObject(word["id"])) {
        words.push_back(word);
      }
    }
  }
  return [apps, words](AppInfoDataCollection& model) {
    model.arySearchIndexAppDics = Value(apps);
    model.aryHotWordDics = Value(words);
  };
}

// A page of the overall, games or apps rank (types 26 to 28).
void applyRankPage(int type, int page, const Value& reply, AppInfoDataCollection& model) {
  // The result indexes both tables below and the model's row counts, so the three rank types must
  // stay consecutive and the tables in the same order.
  const int rank = type - MedalNetwork::kRequestRank;  // 0 overall, 1 games, 2 apps
  static constexpr int kRankSections[] = {2, 4, 5};
  Value AppInfoDataCollection::*const kRankLists[] = {&AppInfoDataCollection::dicDownloadRank,
                                                       &AppInfoDataCollection::dicDownloadRankGames,
                                                       &AppInfoDataCollection::dicDownloadRankApps};
  Value list = AppItemDataSource::getFilteredDicList(reply);
  list.set("page", page);
  const Array items = list["data"].arrayItems();
  // A reference into the model: it counts the rows this rank has added to its section, so that the
  // next first page can take them off again.
  std::size_t& rows = model.rankRowsInSections[static_cast<std::size_t>(rank)];
  if (page == 1) {
    model.*kRankLists[rank] = list;
    // Only the overall rank also adds its first page to the hot recommendation list, which
    // hotRecommendChange empties on its own first page.
    if (type == MedalNetwork::kRequestRank) {
      model.aryListHotRecommendListDics.append(Value(Dictionary{
          {"data", list["data"]}, {"count", -1}, {"date", Value(platform::localizedString("more"))}}));
    }
    // A new first page replaces the rows earlier pages of this rank appended; the index's stay.
    if (type == MedalNetwork::kRequestRankApp) {
      // The apps rank is the exception to the rule above: its first page clears section 5
      // altogether, the index's rows included.
      appendToSection(model, 5, items, true);
    } else {
      // With 10 rows from the index and two pages of 20, the section has 50 rows and the count is
      // 40. A new first page drops those 40, keeps the 10, adds its own 20 and sets the count to
      // 20.
      dropSectionTail(model, kRankSections[rank], rows);
      appendToSection(model, kRankSections[rank], items);
    }
    rows = items.size();
    return;
  }
  // Later pages build on the stored list: the page number is overwritten, while the count and the
  // rows are carried on.
  Value stored = model.*kRankLists[rank];
  stored.set("count", summedCount(stored, list));
  stored.set("page", page);
  stored.set("data", Value(appendedItems(stored["data"], items)));
  model.*kRankLists[rank] = stored;
  appendToSection(model, kRankSections[rank], items);
  rows += items.size();
}

// The paged lists (types 22 to 28) on the main thread, at once, as the model stands.
void applyPagedList(int type, int page, const Value& reply, AppInfoDataCollection& model) {
  // The range test relies on the three types lying next to each other with no other type between
  // them, as kLists.at throws for a type it does not hold.
  if (type >= MedalNetwork::kRequestTimeLimitFree && type <= MedalNetwork::kRequestTimeLimitFreeApp) {
    static const std::map<int, std::pair<Value AppInfoDataCollection::*, int>> kLists{
        {MedalNetwork::kRequestTimeLimitFree, {&AppInfoDataCollection::aryTimeLimitFree, 1}},
        {MedalNetwork::kRequestTimeLimitFreeGame, {&AppInfoDataCollection::aryTimeLimitFreeGames, 4}},
        {MedalNetwork::kRequestTimeLimitFreeApp, {&AppInfoDataCollection::aryTimeLimitFreeApps, 5}}};
    const auto [list, section] = kLists.at(type);
    const Array items = dictionariesOf(AppItemDataSource::getFilteredDicList(reply)["data"]);
    if (page == 1) {
      model.*list = Value(Array{});
      // The rows of the B list are appended to aryTimeLimitFree too, so when that list starts
      // over, the record of the B pages has to go with it.
      if (type == MedalNetwork::kRequestTimeLimitFree) model.dicTimeLimitFreeAppsB = Value(Dictionary{});
    }
    model.*list = Value(appendedItems(model.*list, items));
    // A first page replaces the rows of sections 4 and 5, but in section 1 it is added after the
    // rows already there.
    appendToSection(model, section, items, page == 1 && type != MedalNetwork::kRequestTimeLimitFree);
    return;
  }
  if (type == MedalNetwork::kRequestTimeLimitFreeB) {
    // Page 1 is the reply as it came, its "count" too; later pages add theirs to it.
    Value stored = page == 1 ? reply : model.dicTimeLimitFreeAppsB;
    if (page != 1) stored.set("count", summedCount(stored, reply));
    stored.set("page", page);
    model.dicTimeLimitFreeAppsB = stored;
    // Page 1 is appended here as well: this type never empties the shared list, which starts over
    // only with page 1 of kRequestTimeLimitFree.
    const Array items = reply["data"].arrayItems();
    model.aryTimeLimitFree = Value(appendedItems(model.aryTimeLimitFree, items));
    appendToSection(model, 1, items);
    return;
  }
  // Only the three rank types may get this far, since applyRankPage uses the type as an array
  // index unchecked. changeMakers keeps to that by sending just the seven paged types here.
  applyRankPage(type, page, reply, model);
}

ModelChange hotRecommendChange(const MedalNetworkReply& reply) {
  return [page = reply.page, pages = reply.value](AppInfoDataCollection& model) {
    // The first page also forgets the overall rank, whose own first page adds an entry to this
    // same list.
    if (page == 1) {
      model.aryListHotRecommendListDics = Value(Array{});
      model.dicDownloadRank = Value(Dictionary{});
    }
    for (const Value& element : pages.arrayItems()) {
      if (!element.isDictionary()) continue;
      const Value pageList = AppItemDataSource::getFilteredDicList(element);
      model.aryListHotRecommendListDics.append(pageList);
      // The rows go to section 2 as well, after those it already holds, on the first page too.
      appendToSection(model, 2, pageList["data"].arrayItems());
    }
  };
}

ModelChange categoryPageChange(const MedalNetworkReply& reply) {
  return [page = reply.page, gid = reply.gid, list = reply.value](AppInfoDataCollection& model) {
    Value copy = list;
    copy.set("page", page);
    Value entry = Helper::getDicForKey(gid, model.dicCategoryAppsList);
    // Pages are joined per category id. A later page with no stored entry, for instance after the
    // lists were dropped, is kept as it came and becomes the entry.
    if (!entry.isNil() && page != 1) {
      entry.set("count", summedCount(entry, list));
      entry.set("page", page);
      entry.set("data", Value(appendedItems(entry["data"], list["data"].arrayItems())));
      model.dicCategoryAppsList.set(gid, entry);
    } else {
      model.dicCategoryAppsList.set(gid, copy);
    }
  };
}

ModelChange customListPageChange(const MedalNetworkReply& reply) {
  return [page = reply.page, num = reply.num, list = reply.value](AppInfoDataCollection& model) {
    Value entry = Helper::getDicForIndex(num, Helper::getArrForKey("8", model.dicRootLists));
    // The index may have been replaced since the request was sent. If no list stands at this
    // number any more, the page is dropped.
    if (!entry.isDictionary()) return;
    Value copy = list;
    // The replacements come from the entry the index delivered and go in before filtering, so that
    // the page is filtered with the same ones. Changing the entry itself keeps its other fields,
    // and only "count" and "data" are renewed.
    copy.set("data_replace", entry["data_replace"]);
    const Value filtered = AppItemDataSource::getFilteredDicList(copy);
    entry.set("count", page == 1 ? filtered["count"] : summedCount(entry, filtered));
    entry.set("data",
              Value(appendedItems(page == 1 ? Value(Array{}) : entry["data"], filtered["data"].arrayItems())));
    model.setCustomList(num, entry);
  };
}

ModelChange pagedListChange(const MedalNetworkReply& reply) {
  // Nothing is worked out ahead here, because appending and dropping rows depends on what the
  // model holds when the change is applied.
  return [type = reply.type, page = reply.page, list = reply.value](AppInfoDataCollection& model) {
    applyPagedList(type, page, list, model);
  };
}

ModelChange albumChange(const MedalNetworkReply& reply) {
  const Value data = reply.value["data"];
  // An album without rows gives an empty change, so one stored earlier under the same id stays.
  // Otherwise only this album's entry is replaced.
  if (data.count() == 0 || !data.isArray()) return {};
  return [album = reply.value](AppInfoDataCollection& model) {
    model.dicAlbumApplistArray.set(album["id"].stringValue(), album);
  };
}

// The list a reply's "data" replaces.
template <Value AppInfoDataCollection::*kList>
ModelChange listChange(const MedalNetworkReply& reply) {
  // The template argument names the model's field, so one function serves several request types.
  // The rows are taken out first and the change carries only them. It replaces the field whole,
  // with no regard to pages.
  return [items = reply.value["data"].arrayItems()](AppInfoDataCollection& model) { model.*kList = Value(items); };
}

using ChangeMaker = ModelChange (*)(const MedalNetworkReply&);

// What each request type's successful reply does to its model.
const std::map<int, ChangeMaker>& changeMakers() {
  // Built once, on first use. kRequestRootAppItems is not in it, because its maker takes the
  // reply's value by move, which the const reference of a ChangeMaker does not allow.
  static const std::map<int, ChangeMaker> kMakers{
      {MedalNetwork::kRequestHotRecommendList, hotRecommendChange},
      {MedalNetwork::kRequestCustomList, customListPageChange},
      {MedalNetwork::kRequestAlbumList, albumChange},
      {MedalNetwork::kRequestSearchIndex, [](const MedalNetworkReply& reply) { return searchIndexChange(reply.value); }},
      {MedalNetwork::kRequestAppCategories,
       [](const MedalNetworkReply& reply) -> ModelChange {
         // The return type is written out because a lambda converts to a ChangeMaker only if it
         // returns a ModelChange, and not the type of the inner lambda.
         return [categories = reply.value](AppInfoDataCollection& model) { model.dicCategoryArys = categories; };
       }},
      {MedalNetwork::kRequestNecessaryList, listChange<&AppInfoDataCollection::aryNecessaryAppListDics>},
      {MedalNetwork::kRequestTimeLimitFree, pagedListChange},
      {MedalNetwork::kRequestTimeLimitFreeGame, pagedListChange},
      {MedalNetwork::kRequestTimeLimitFreeApp, pagedListChange},
      {MedalNetwork::kRequestTimeLimitFreeB, pagedListChange},
      {MedalNetwork::kRequestRank, pagedListChange},
      {MedalNetwork::kRequestRankGame, pagedListChange},
      {MedalNetwork::kRequestRankApp, pagedListChange},
      {MedalNetwork::kRequestCategoryAppsList, categoryPageChange},
      {MedalNetwork::kRequestSearchMore, listChange<&AppInfoDataCollection::arySearchMore>},
      {MedalNetwork::kRequestSearchResult, listChange<&AppInfoDataCollection::arySearchResultDics>}};
  return kMakers;
}

}  // namespace

// Chooses the change for a reply. A failed status, an unknown type or an album without rows gives
// an empty change, which the caller has to check for before applying it. For the market index the
// work is not all put off: its apps go to the catalogue during this call, before the model is
// touched.
AppItemDataSource::ModelChange AppItemDataSource::changeFor(MedalNetworkReply reply) {
  if (reply.status != MedalNetwork::kStatusSuccess) return {};
  if (reply.type == MedalNetwork::kRequestRootAppItems) return marketIndexChange(std::move(reply.value));
  const auto maker = changeMakers().find(reply.type);
  return maker == changeMakers().end() ? ModelChange{} : maker->second(reply);
}
