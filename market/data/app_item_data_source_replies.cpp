// The replies of the newer market's data source: the market index, the background lists and the
// paged lists, each applied to the model that came back with it.
#include <functional>
#include <map>
#include <set>

#include "common/helpers/predicate_utility.h"
#include "common/helpers/utility_helper.h"
#include "common/helpers/valide_object.h"
#include "market/data/app_info_data_collection.h"
#include "market/data/app_item_data_source.h"
#include "market/data/app_item_data_source_helper.h"
#include "market/data/data_base_wrapper.h"
#include "market/data/data_manager.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Helper = AppItemDataSourceHelper;
using ModelChange = AppItemDataSource::ModelChange;

// The sum of two counts kept as texts, as a text.
Value summedCount(const Value& stored, const Value& added) {
  // Joining the texts would turn "20" and "15" into "2015"; going through numbers gives "35".
  return Value(std::to_string(Helper::getStrForKey("count", stored).integerValue() +
                              Helper::getStrForKey("count", added).integerValue()));
}

// Builds a new array and leaves the list alone, so the caller has to store the result.
Array appendedItems(const Value& list, const Array& items) {
  Array all = list.arrayItems();
  all.insert(all.end(), items.begin(), items.end());
  return all;
}

// Does nothing when the model has no section of this type, as when the index came without one. The
// section is read, changed and put back with setSectionForType. With emptyFirst the items take the
// place of the old rows instead of following them.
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
  // The size is checked before subtracting, since an unsigned result below zero would wrap to a
  // huge number. 30 rows less 20 leave 10; 10 rows less 20 leave none. Counting from the end
  // relies on the rank's rows being the last in the section.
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
  // This comes before the wallpaper is looked at, so a wallpaper alone makes no group and type 8
  // stays out of the index.
  if (defines.count() == 0) return {};
  Array group;
  for (const Value& entry : defines.arrayItems()) group.push_back(AppItemDataSource::getFilteredDicList(entry));
  const Value wallpaper = Helper::getDicForKey("data_wallpaper", reply);
  if (wallpaper["wallpaper"].boolValue()) {
    const std::int64_t position = wallpaper["position"].integerValue();
    // Keeps the position within the group, where insert() is valid. In a group of 5, position 2
    // goes in before the third entry, 99 goes to the end and -3 to the front. Entries behind it
    // move up by one index.
    const auto at = position < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(position), group.size());
    group.insert(group.begin() + static_cast<std::ptrdiff_t>(at), wallpaper);
  }
  return Value(std::move(group));
}

// A cover section (types 0, 6, 7): the index's covers with the ads merged in at their positions and
// only the covers a screen can show. Main thread (the ads' rules read the settings).
Value coverSection(const Value& reply, const char* key, const Value& ads, int type) {
  Value section = Helper::getDicForKey(key, reply);
  // The ads keep their covers under the same key as the section they belong to, so one key serves
  // both lookups.
  const Array merged = PredicateUtility::mergeArray(Helper::getArrForKey(key, ads).arrayItems(),
                                                    Helper::getArrForKey("data", section).arrayItems());
  const Value items = Helper::filteredNavArrayFromArray(Value(merged));
  // Nil tells marketIndexChange to leave the whole section out, so no cover section is stored
  // without covers.
  if (items.count() == 0) return {};
  section.set("data", items);
  section.set("mrk_type", Value(std::to_string(type)));
  return section;
}

// Builds the index on a worker; the returned change puts it into a model on the main thread.
ModelChange marketIndexChange(const Value& reply) {
  std::map<int, Value> typed;
  for (auto [type, key] : {std::pair{2, "data_hot"}, {1, "data_lf"}, {4, "data_game"}, {5, "data_app"}}) {
    // Only these four sections are finished on the worker. Their titles, and the cover sections,
    // wait for the change itself.
    typed[type] = Helper::typedRootSection(reply, key, type);
  }
  const Value group = customListGroup(reply);
  DataManager::sharedSingleton().saveToSqlite();
  // The reply is captured whole because the cover sections are built from it only when the change
  // runs.
  return [reply, typed, group](AppInfoDataCollection& model) {
    model.dicRootLists = Value(Dictionary{});
    model.aryRootLists = Value(Array{});
    model.dicTimeLimitFreeAppsB = model.dicDownloadRank = Value(Dictionary{});
    model.dicDownloadRankGames = model.dicDownloadRankApps = Value(Dictionary{});
    // The new sections hold no rows from rank pages yet. Old counts left here would make
    // dropSectionTail cut rows of the new index.
    model.rankRowsInSections = {0, 0, 0};
    const Value ads = Helper::getDicForKey("data_ad", reply);
    // Each section goes into two places: the array, which keeps the order of the add calls, and
    // the dictionary, where it is found by its type as text. Nil sections are skipped in both.
    // Only the four typed sections get a title here.
    auto add = [&](int type, Value section) {
      if (section.isNil()) return;
      if (typed.contains(type)) section.set("mrk_title", Value(platform::localizedString(marketSectionTitleKey(type))));
      model.aryRootLists.append(section);
      model.dicRootLists.set(std::to_string(type), section);
    };
    // The order of these calls is the order in aryRootLists: 0, 2, 1, 6, 4, 5, 7, then the
    // custom-list group as 8. It is not the numeric order of the types.
    add(0, coverSection(reply, "data_nav", ads, 0));
    add(2, typed.at(2));
    add(1, typed.at(1));
    add(6, coverSection(reply, "data_rec", ads, 6));
    add(4, typed.at(4));
    add(5, typed.at(5));
    add(7, coverSection(reply, "data_rec2", ads, 7));
    if (!group.isNil()) {
      model.aryRootLists.append(group);
      model.dicRootLists.set("8", group);
    }
  };
}

ModelChange searchIndexChange(const Value& reply) {
  Array apps;
  Array words;
  // A missing or wrongly typed list leaves the array empty, and the change then replaces the
  // model's old entries with nothing.
  if (ValideObject::isArrayClassOfObject(reply["rec_data"])) {
    for (const Value& app : reply["rec_data"].arrayItems()) {
      if (ValideObject::isDictionaryClassOfObject(app)) apps.push_back(app);
    }
  }
  if (ValideObject::isArrayClassOfObject(reply["hot_data"])) {
    for (const Value& word : reply["hot_data"].arrayItems()) {
      // A hot word is kept only when its "kw", "kcl" and "id" are all strings; one bad entry costs
      // only itself, not the list.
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

// The replies whose failure the search screen hears of through its delegate. The market index and
// the album lists are not among them; their failures show only in the notification.
bool tellsTheSearchScreen(int type) {
  return type == MedalNetwork::kRequestSearchIndex || type == MedalNetwork::kRequestAppCategories ||
         type == MedalNetwork::kRequestNecessaryList || type == MedalNetwork::kRequestSearchMore ||
         type == MedalNetwork::kRequestSearchResult;
}

}  // namespace

// The change a background reply makes, worked out on a worker; none for a type without one.
ModelChange AppItemDataSource::backgroundChange(int type, const Value& reply) {
  const Value data = reply["data"];
  switch (type) {
    case MedalNetwork::kRequestRootAppItems:
      return marketIndexChange(reply);
    case MedalNetwork::kRequestAlbumList:
      // An empty album yields no change, so the list stored earlier under that id stays. The
      // necessary list and the search lists below are replaced even by an empty reply.
      if (data.count() == 0 || !data.isArray()) return {};
      return [reply](AppInfoDataCollection& model) { model.dicAlbumApplistArray.set(reply["id"].stringValue(), reply); };
    case MedalNetwork::kRequestSearchIndex:
      return searchIndexChange(reply);
    case MedalNetwork::kRequestAppCategories:
      return [reply](AppInfoDataCollection& model) { model.dicCategoryArys = reply; };
    case MedalNetwork::kRequestNecessaryList:
      return [data](AppInfoDataCollection& model) { model.aryNecessaryAppListDics = Value(data.arrayItems()); };
    case MedalNetwork::kRequestSearchMore:
      return [data](AppInfoDataCollection& model) { model.arySearchMore = Value(data.arrayItems()); };
    case MedalNetwork::kRequestSearchResult:
      return [data](AppInfoDataCollection& model) { model.arySearchResultDics = Value(data.arrayItems()); };
    default:
      return {};
  }
}

// Works in two hops: a worker prepares the change without touching the model, then the main thread
// applies it and tells the listeners.
void AppItemDataSource::onRequestReturn_resultDic(int status, int type, const Value& reply,
                                                  const DataCollectionRef& model) {
  // Held weakly so that a waiting reply does not keep the source alive. If the source is gone by
  // the time the main thread runs, the change is dropped and nothing is posted.
  std::weak_ptr<AppItemDataSource> weakSource = weak_from_this();
  platform::DispatchQueue::global().async([weakSource, status, type, reply, model] {
    // A failed request gets an empty change, so the model stays as it was, yet the steps below
    // still report the status.
    ModelChange change = status == MedalNetwork::kStatusSuccess ? backgroundChange(type, reply) : ModelChange{};
    platform::RunLoop::main().post([weakSource, status, type, change = std::move(change), model] {
      const std::shared_ptr<AppItemDataSource> source = weakSource.lock();
      if (!source) return;
      // Applied before the search screen and the notification, so whoever reads the model on
      // hearing from them finds the new data.
      if (change && model) change(*model);
      const std::shared_ptr<AppDataSourceDelegate> searchScreen = source->delegate1_.lock();
      // Among successful replies only the search index is told to the screen directly; the others
      // reach it by notification.
      if (searchScreen && type == MedalNetwork::kRequestSearchIndex && status == MedalNetwork::kStatusSuccess) {
        searchScreen->appSearchResultIsNotNull();
      }
      if (searchScreen && tellsTheSearchScreen(type) && status != MedalNetwork::kStatusSuccess) {
        searchScreen->appDataSourceReturnFail();
      }
      source->post({{"status", status}, {"type", type}}, model);
    });
  });
}

void AppItemDataSource::onRequestReturn_page_resultAry(int status, int type, int page, const Value& reply,
                                                       const DataCollectionRef& model) {
  if (status == MedalNetwork::kStatusSuccess && model) {
    // A first page starts the hot list over and clears the stored overall rank; later pages add to
    // what is there.
    if (page == 1) {
      model->aryListHotRecommendListDics = Value(Array{});
      model->dicDownloadRank = Value(Dictionary{});
    }
    for (const Value& element : reply.arrayItems()) {
      if (!element.isDictionary()) continue;
      const Value pageList = getFilteredDicList(element);
      model->aryListHotRecommendListDics.append(pageList);
      // The rows are stored twice: grouped as they came in aryListHotRecommendListDics, and flat
      // at the end of section 2.
      appendToSection(*model, 2, pageList["data"].arrayItems());
    }
  }
  post({{"status", status}, {"type", type}, {"page", page}}, model);
}

void AppItemDataSource::onRequestReturn_page_resultDic(int status, int type, int page, const Value& reply,
                                                       const DataCollectionRef& model) {
  if (status == MedalNetwork::kStatusSuccess && model) applyPagedList(type, page, reply, *model);
  post({{"status", status}, {"type", type}, {"page", page}}, model);
}

void AppItemDataSource::applyPagedList(int type, int page, const Value& reply, AppInfoDataCollection& model) {
  // Relies on the three time-limited requests having consecutive numbers with nothing else between
  // them, because kLists.at() throws for a type it does not hold.
  if (type >= MedalNetwork::kRequestTimeLimitFree && type <= MedalNetwork::kRequestTimeLimitFreeApp) {
    static const std::map<int, std::pair<Value AppInfoDataCollection::*, int>> kLists{
        {MedalNetwork::kRequestTimeLimitFree, {&AppInfoDataCollection::aryTimeLimitFree, 1}},
        {MedalNetwork::kRequestTimeLimitFreeGame, {&AppInfoDataCollection::aryTimeLimitFreeGames, 4}},
        {MedalNetwork::kRequestTimeLimitFreeApp, {&AppInfoDataCollection::aryTimeLimitFreeApps, 5}}};
    const auto [list, section] = kLists.at(type);
    const Array items = dictionariesOf(getFilteredDicList(reply)["data"]);
    if (page == 1) {
      model.*list = Value(Array{});
      // The B list's rows follow this one in aryTimeLimitFree, so when that array starts over the
      // B list's record has to go too.
      if (type == MedalNetwork::kRequestTimeLimitFree) model.dicTimeLimitFreeAppsB = Value(Dictionary{});
    }
    model.*list = Value(appendedItems(model.*list, items));
    // For games and apps a first page takes the place of the rows in section 4 or 5. For the
    // overall list the rows in section 1 stay and the page is added after them.
    appendToSection(model, section, items, page == 1 && type != MedalNetwork::kRequestTimeLimitFree);
    return;
  }
  if (type == MedalNetwork::kRequestTimeLimitFreeB) {
    // The first page's reply becomes the stored record; later pages only raise its count and page
    // number. With "20" stored, a second page of "20" makes "40". The rows of each page go to
    // aryTimeLimitFree and section 1, behind those already there.
    Value stored = page == 1 ? reply : model.dicTimeLimitFreeAppsB;
    stored.set("count", page == 1 ? Helper::getStrForKey("count", reply) : summedCount(stored, reply));
    stored.set("page", page);
    model.dicTimeLimitFreeAppsB = stored;
    const Array items = reply["data"].arrayItems();
    model.aryTimeLimitFree = Value(appendedItems(model.aryTimeLimitFree, items));
    appendToSection(model, 1, items);
    return;
  }
  // Anything that gets this far must be one of the three rank requests, numbered in a row, since
  // the difference is used as an index into arrays of three.
  const int rank = type - MedalNetwork::kRequestRank;  // 0 overall, 1 games, 2 apps
  static constexpr int kRankSections[] = {2, 4, 5};
  Value AppInfoDataCollection::*const kRankLists[] = {&AppInfoDataCollection::dicDownloadRank,
                                                       &AppInfoDataCollection::dicDownloadRankGames,
                                                       &AppInfoDataCollection::dicDownloadRankApps};
  Value list = getFilteredDicList(reply);
  list.set("page", page);
  const Array items = list["data"].arrayItems();
  std::size_t& rows = model.rankRowsInSections[static_cast<std::size_t>(rank)];
  if (page == 1) {
    model.*kRankLists[rank] = list;
    if (type == MedalNetwork::kRequestRank) {
      // The overall rank also joins the hot list as one more group, with a localized "more" where
      // other groups have their date and -1 as its count.
      model.aryListHotRecommendListDics.append(Value(Dictionary{
          {"data", list["data"]}, {"count", -1}, {"date", Value(platform::localizedString("more"))}}));
    }
    // A new first page replaces the rows earlier pages of this rank appended; the index's stay.
    if (type == MedalNetwork::kRequestRankApp) {
      // Section 5 is emptied outright, index rows included, so there is no tail to drop first.
      appendToSection(model, 5, items, true);
    } else {
      // Take 30 index rows in section 2 and rank pages of 20. After two pages there are 70 rows
      // and the count is 40. A new first page drops those 40, leaving 30, adds its 20 and sets the
      // count to 20.
      dropSectionTail(model, kRankSections[rank], rows);
      appendToSection(model, kRankSections[rank], items);
    }
    rows = items.size();
    return;
  }
  // Later pages extend the record the first page left: counts are summed and rows appended, while
  // its other fields stay those of the first page.
  Value stored = model.*kRankLists[rank];
  stored.set("count", summedCount(stored, list));
  stored.set("page", page);
  stored.set("data", Value(appendedItems(stored["data"], items)));
  model.*kRankLists[rank] = stored;
  appendToSection(model, kRankSections[rank], items);
  // Has to grow with each page appended, or the next first page would leave some of these rows
  // behind.
  rows += items.size();
}

void AppItemDataSource::onRequestReturn_page_gid_resultDic(int status, int type, int page, const std::string& gid,
                                                           const Value& reply, const DataCollectionRef& model) {
  if (status == MedalNetwork::kStatusSuccess && model) {
    Value copy = reply;
    copy.set("page", page);
    Value entry = Helper::getDicForKey(gid, model->dicCategoryAppsList);
    // Pages are joined only when this gid already has an entry. A first page, or a later one that
    // finds no entry, is stored as it came, with its page number added.
    if (!entry.isNil() && page != 1) {
      entry.set("count", summedCount(entry, reply));
      entry.set("page", page);
      entry.set("data", Value(appendedItems(entry["data"], reply["data"].arrayItems())));
      model->dicCategoryAppsList.set(gid, entry);
    } else {
      model->dicCategoryAppsList.set(gid, copy);
    }
  }
  post({{"status", status}, {"type", type}, {"page", page}, {"gid", gid}}, model);
}

void AppItemDataSource::onRequestReturn_page_num_resultDic(int status, int type, int page, int num,
                                                           const Value& reply, const DataCollectionRef& model) {
  // num is an index into the group stored under "8", so a wallpaper entry placed in that group
  // counts as well. Without a model, or without a list at that index, nothing is stored and only
  // the notification goes out.
  Value entry = model ? Helper::getDicForIndex(num, Helper::getArrForKey("8", model->dicRootLists)) : Value();
  if (status == MedalNetwork::kStatusSuccess && entry.isDictionary()) {
    Value copy = reply;
    // The replacements are kept in the stored entry, so they are copied into the reply for
    // getFilteredDicList to find them there.
    copy.set("data_replace", entry["data_replace"]);
    const Value list = getFilteredDicList(copy);
    // A first page sets the count and the rows afresh; a later one adds to both, so a stored "10"
    // and a reply of "10" make "20". The entry's other fields, its replacements among them, are
    // kept for the next page.
    entry.set("count", page == 1 ? list["count"] : summedCount(entry, list));
    entry.set("data", Value(appendedItems(page == 1 ? Value(Array{}) : entry["data"], list["data"].arrayItems())));
    model->setCustomList(num, entry);
  }
  post({{"status", status}, {"type", type}, {"page", page}, {"num", num}}, model);
}
