#include "market/data/newer/app_item_data_source.h"

#include "common/helpers/utility_helper.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "net/config/commom_url.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;

}  // namespace

AppItemDataSource& AppItemDataSource::sharedSingleton() {
  return platform::Singleton<AppItemDataSource>::get("market.AppItemDataSource");
}

std::shared_ptr<MedalNetworkDelegate> AppItemDataSource::self() { return shared_from_this(); }

Value AppItemDataSource::getFilteredDicList(Value list) {
  const Value replacements = UtilityHelper::getRecommendDictionary(list["data_replace"]);
  if (replacements.count() == 0) return list;
  Array items;
  for (const Value& item : list["data"].arrayItems()) {
    if (!item.isDictionary()) continue;
    items.push_back(UtilityHelper::getActualItem(item, replacements[item["id"].stringValue()]));
  }
  list.set("data", Value(std::move(items)));
  return list;
}

// --- Requests --------------------------------------------------------------------------------------

void AppItemDataSource::synAllRootAppItemsToDataInfo(const DataCollectionRef& model) {
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadRootAppItemsWithDelegate(self(), model);
}

void AppItemDataSource::synListHotRecommentItemsInPage(int page, const DataCollectionRef& model) {
  if (page > kHotRecommendPageLimit) return;
  remember(model);
  MedalNetwork::sharedSingleton().sendRequestDownloadHotRecommendListInPage(page, self(), model);
}

void AppItemDataSource::synCustomListForNum(int num, int page, const DataCollectionRef& model) {
  remember(model);
  const Value firstPage = model ? model->customRootURLForIndex(num) : Value();
  const std::optional<std::string> url = AppInfoDataCollection::pageURL(firstPage.text(), page);
  if (!url) return complete({MedalNetwork::kStatusRejected, MedalNetwork::kRequestCustomList, 0, num, {}}, {}, model);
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

// --- Replies ---------------------------------------------------------------------------------------

namespace {

bool isPagedType(int type) {
  return type == MedalNetwork::kRequestHotRecommendList || type == MedalNetwork::kRequestCustomList ||
         (type >= MedalNetwork::kRequestTimeLimitFree && type <= MedalNetwork::kRequestCategoryAppsList);
}

bool tellsTheSearchScreen(int type) {
  return type == MedalNetwork::kRequestSearchIndex || type == MedalNetwork::kRequestAppCategories ||
         type == MedalNetwork::kRequestNecessaryList || type == MedalNetwork::kRequestSearchMore ||
         type == MedalNetwork::kRequestSearchResult;
}

Dictionary userInfoOf(const AppInfoReply& reply, const DataCollectionRef& collect) {
  Dictionary userInfo{{"status", reply.status}, {"type", reply.type}, {"collect", Value(collect)}};
  if (isPagedType(reply.type)) userInfo["page"] = reply.page;
  if (reply.type == MedalNetwork::kRequestCategoryAppsList) userInfo["gid"] = reply.gid;
  if (reply.type == MedalNetwork::kRequestCustomList) userInfo["num"] = reply.num;
  return userInfo;
}

}  // namespace

// The change is worked out on the hub's worker with the parse. A list without pages that failed
// is told on a later turn of the main queue, as its reply would have been.
MedalNetworkDelegate::ReplyWork AppItemDataSource::replyWork(const DataCollectionRef& model) {
  std::weak_ptr<AppItemDataSource> weakSource = weak_from_this();
  return [weakSource, model](MedalNetworkReply reply) -> std::function<void()> {
    const AppInfoReply ended{reply.status, reply.type, reply.page, reply.num, reply.gid};
    std::function<void()> finish = [weakSource, model, change = changeFor(std::move(reply)), ended] {
      if (const std::shared_ptr<AppItemDataSource> source = weakSource.lock()) source->complete(ended, change, model);
    };
    if (ended.status == MedalNetwork::kStatusSuccess || isPagedType(ended.type)) return finish;
    return [finish = std::move(finish)] { platform::RunLoop::main().post(finish); };
  };
}

void AppItemDataSource::complete(const AppInfoReply& reply, const ModelChange& change, const DataCollectionRef& model) {
  BC_DCHECK_MAIN_THREAD();
  if (change && model) change(*model);
  if (const std::shared_ptr<AppDataSourceDelegate> searchScreen = delegate1_.lock();
      searchScreen && tellsTheSearchScreen(reply.type)) {
    if (reply.status != MedalNetwork::kStatusSuccess) {
      searchScreen->appDataSourceReturnFail();
    } else if (reply.type == MedalNetwork::kRequestSearchIndex) {
      searchScreen->appSearchResultIsNotNull();
    }
  }
  const DataCollectionRef collect = model ? model : AppInfoDataCollection::create();
  platform::NotificationCenter::defaultCenter().post(kReturnNotification, this, userInfoOf(reply, collect));
}
