/*
 * Sends the market's list requests and announces how they ended. Each request carries this object
 * as delegate together with the model to fill, so a reply can be applied to the model it was asked
 * for. The outcome goes out through post as kReturnNotification, with the model under "collect"; a
 * custom list without an address takes that way at once, with no request. getFilteredDicList is
 * the step that puts replacement items into a list before it is stored.
 */
#include "market/data/app_item_data_source.h"

#include "common/helpers/utility_helper.h"
#include "market/data/app_info_data_collection.h"
#include "market/data/app_item_data_source_helper.h"
#include "net/config/commom_url.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

}  // namespace

AppItemDataSource& AppItemDataSource::sharedSingleton() {
  return platform::Singleton<AppItemDataSource>::get("market.AppItemDataSource");
}

// This object must be owned by a shared_ptr, or shared_from_this() throws.
std::shared_ptr<MedalNetworkDelegate> AppItemDataSource::self() { return shared_from_this(); }

// Looks up each item's "id" among the replacements that came in the list's own "data_replace". The
// result is a changed copy; the list passed in stays as it was.
Value AppItemDataSource::getFilteredDicList(const Value& list) {
  const Value replacements = UtilityHelper::getRecommendDictionary(list["data_replace"]);
  // With no replacements the list goes back untouched, entries that are not dictionaries included.
  // Only the path below drops those: two dictionaries and a text come back as three entries here,
  // but as two from there.
  if (replacements.count() == 0) return list;
  Array items;
  for (const Value& item : list["data"].arrayItems()) {
    if (!item.isDictionary()) continue;
    // Called for each dictionary, with or without a replacement of its own, so the order and
    // number of the dictionaries stay the same.
    items.push_back(UtilityHelper::getActualItem(item, replacements[item["id"].stringValue()]));
  }
  Value filtered = list;
  filtered.set("data", Value(std::move(items)));
  return filtered;
}

// --- Requests --------------------------------------------------------------------------------------

void AppItemDataSource::synAllRootAppItemsToDataInfo(const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadRootAppItemsWithDelegate(self(), model);
}

void AppItemDataSource::synListHotRecommentItemsInPage(int page, const DataCollectionRef& model) {
  // Past the limit nothing is sent and nothing is posted, so a caller must not wait for a
  // notification. The limit itself is still a valid page. The time-limited and rank lists below
  // stop in the same way.
  if (page > kHotRecommendPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadHotRecommendListInPage(page, self(), model);
}

void AppItemDataSource::synCustomListForNum(int num, int page, const DataCollectionRef& model) {
  remember(model);
  // The address belongs to the model's custom list number num, so without a model there is none to
  // ask for.
  const Value firstPage = model ? model->customRootURLForIndex(num) : Value();
  const std::optional<std::string> url = AppInfoDataCollection::pageURL(firstPage.text(), page);
  // The caller hears of a missing address through the same notification as of a network reply,
  // with kStatusRejected. Its "page" is 0, not the page that was asked for, while "num" still
  // tells which list was meant.
  if (!url) {
    return post({{"status", MedalNetwork::kStatusRejected}, {"type", MedalNetwork::kRequestCustomList},
                 {"page", 0}, {"num", num}},
                model);
  }
  MedalNetwork::sharedSingleton().sendRequestDownloadCustomListByUrlStr(*url, num, page, self(), model);
}

void AppItemDataSource::synAlbumAppListByID(int albumId, const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadAlbumListById(albumId, self(), model);
}

void AppItemDataSource::synSearchIndexToDataInfo(const DataCollectionRef& model) {
  MedalNetwork::sharedSingleton().sendRequestDownloadSearchIndexWithDelegate(self(), model);
}

void AppItemDataSource::synAppCategoriesToDataInfo(const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadAppCategoriesWithDelegate(self(), model);
}

void AppItemDataSource::synDownloadNecessaryListToDataInfo(const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadNecessaryListWithDelegate(self(), model);
}

void AppItemDataSource::synTimeLimitFreeInPage(int page, const DataCollectionRef& model) {
  if (page > kTimeLimitFreePageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadTimeLimitFreeInPage(page, self(), model);
}

void AppItemDataSource::synTimeLimitFreeGameInPage(int page, const DataCollectionRef& model) {
  if (page > kTimeLimitFreePageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadTimeLimitFreeGameInPage(page, self(), model);
}

void AppItemDataSource::synTimeLimitFreeAppInPage(int page, const DataCollectionRef& model) {
  if (page > kTimeLimitFreePageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadTimeLimitFreeAppInPage(page, self(), model);
}

void AppItemDataSource::synTimeLimitFreeBInPage(int page, const DataCollectionRef& model) {
  // This list has a limit of its own, apart from the one the three lists above share.
  if (page > kTimeLimitFreeBPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadTimeLimitFreeBInPage(page, self(), model);
}

void AppItemDataSource::synDownloadRankInPage(int page, const DataCollectionRef& model) {
  if (page > kRankPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadRankInPage(page, self(), model);
}

void AppItemDataSource::synDownloadRankGameInPage(int page, const DataCollectionRef& model) {
  if (page > kRankPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadRankGameInPage(page, self(), model);
}

void AppItemDataSource::synDownloadRankAppInPage(int page, const DataCollectionRef& model) {
  if (page > kRankPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadRankAppInPage(page, self(), model);
}

// The gid travels with the request and comes back in onRequestReturn_page_gid_resultDic, where it
// is the key the pages are stored under.
void AppItemDataSource::synCategoryAppsListByUrlStr(const std::string& url, int page, const std::string& gid,
                                                    const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadCategoryAppsListByUrlStr(url, page, gid, self(), model);
}

void AppItemDataSource::synSearchResultChangeToDataInfo(const DataCollectionRef& model) {
  MedalNetwork::sharedSingleton().sendRequestDownloadSearchMoreWithDelegate(self(), model);
}

void AppItemDataSource::synSearchResultWithStr(std::string_view keyword, const DataCollectionRef& model) {
  MedalNetwork::sharedSingleton().sendRequestDownloadSearchResultWithStr(keyword, self(), model);
}

// Must run on the main thread, so replies worked out on a worker have to return there first. The
// dictionary is taken by value because it is added to here and then handed on.
void AppItemDataSource::post(Dictionary userInfo, const DataCollectionRef& model) {
  BC_DCHECK_MAIN_THREAD();
  // Receivers can count on a collection under "collect": a request made without a model gets a new
  // one.
  userInfo["collect"] = Value(model ? model : AppInfoDataCollection::create());
  platform::NotificationCenter::defaultCenter().post(kReturnNotification, this, std::move(userInfo));
}
