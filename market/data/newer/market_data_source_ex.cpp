/*
 * Sends the market's JSON requests and keeps what their replies bring in public lists. A request
 * lives as a record in records_ from start until its answer or its cancellation. The network item
 * first asks checkResponseJson whether the reply passes, then hands it to responseObject, which
 * takes the record out, lets handle update the lists and calls the delegate last. The items point
 * back at this object, so a record's item loses its delegate whenever the record is let go.
 */
#include "market/data/newer/market_data_source_ex.h"

#include <algorithm>

#include "common/foundation/string_extensions.h"
#include "market/data/catalogue/data_manager.h"
#include "market/data/hub/app_item_data_source_helper.h"
#include "market/data/newer/app_item_data_source.h"
#include "net/config/commom_url.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"

namespace {

using platform::Value;

}  // namespace

MarketDataSourceEx& MarketDataSourceEx::sharedSingleton() {
  return platform::Singleton<MarketDataSourceEx>::get("market.MarketDataSourceEx");
}

// The items are shared and may outlive their records, so each must forget this object before it is
// gone.
MarketDataSourceEx::~MarketDataSourceEx() {
  for (const auto& record : records_) record->httNetItem->setDelegate(nullptr);
}

// Returns the record as a handle for cancelRequestWithDelegateItem. Records are held by pointer,
// so the reference stays valid while records_ grows, but it ends once the request is answered or
// cancelled.
const MarketDataSourceExDelegateItem& MarketDataSourceEx::start(
    const std::string& url, int type, Value userinfo, const std::shared_ptr<MarketDataSourceExDelegate>& delegate) {
  BC_DCHECK_MAIN_THREAD();
  auto record = std::make_unique<MarketDataSourceExDelegateItem>();
  record->httNetItem = kHttpNetWorkBase::create();
  record->httNetItem->setDelegate(this);
  // checkResponseJson sees only the request, so the type travels with it as the tag.
  record->httNetItem->setTag(type);
  record->delegate = delegate;
  record->userinfo = std::move(userinfo);
  record->type = type;
  // The record is stored before the item starts, because responseObject finds it by the item's
  // address and ignores a request it cannot find.
  records_.push_back(std::move(record));
  const MarketDataSourceExDelegateItem& started = *records_.back();
  started.httNetItem->start(url);
  return started;
}

void MarketDataSourceEx::sendRequestDownloadSearchIndexWithDelegate(
    const std::shared_ptr<MarketDataSourceExDelegate>& delegate) {
  start(CommomURL::sharedMyURL().get_Search_Index_Url(), kSearchIndex, {}, delegate);
}

void MarketDataSourceEx::getSearchResultArrayWithUserInput(std::string_view input,
                                                           const std::shared_ptr<MarketDataSourceExDelegate>& delegate) {
  // The input is encoded before it enters the query, as raw text could break the address apart.
  start(CommomURL::sharedMyURL().get_NotDefine_APPMARKET_DEBUG_HostNew_Url() +
            platform::format("/search?keywords=%@&source=%@", {NSString_CvnExtension::urlEncode(input), "corvane"}),
        kSearchResult, {}, delegate);
}

void MarketDataSourceEx::sendRequestDownloadRootAppItemsWithDelegate(
    const std::shared_ptr<MarketDataSourceExDelegate>& delegate, Value userinfo) {
  start(CommomURL::sharedMyURL().get_Free_Root_App_Items_Url(), kRootAppItems, std::move(userinfo), delegate);
}

void MarketDataSourceEx::sendRequestDownloadHotRecommendListWithDelegate(
    const std::shared_ptr<MarketDataSourceExDelegate>& delegate, Value userinfo) {
  start(CommomURL::sharedMyURL().get_HotRecommend_List_Url(), kHotRecommendList, std::move(userinfo), delegate);
}

void MarketDataSourceEx::cancelRequest(const MarketDataSourceExDelegate* delegate) {
  std::erase_if(records_, [&](const auto& record) {
    // A record whose delegate is already gone goes too, whichever delegate was asked for, since
    // nobody is left to hear it. This also lets a delegate cancel from its own destructor, where
    // the weak pointer no longer locks.
    const auto held = record->delegate.lock();
    if (held && held.get() != delegate) return false;
    record->httNetItem->setDelegate(nullptr);
    return true;
  });
}

void MarketDataSourceEx::cancelRequestWithDelegateItem(const MarketDataSourceExDelegateItem& record) {
  std::erase_if(records_, [&](const auto& held) {
    // Only addresses are compared. If the record is held, the caller's reference is dead after
    // this call.
    if (held.get() != &record) return false;
    held->httNetItem->setDelegate(nullptr);
    return true;
  });
}

// The range test relies on the order of the Type values. "errno" must be a text: {"errno": "0"}
// passes, {"errno": 0} does not, and isText is asked before the text is read.
bool MarketDataSourceEx::checkDefaultValue1(const Value& reply, int type) {
  return type >= kSearchIndex && type <= kRootAppItems && reply.isDictionary() && reply["errno"].isText() &&
         reply["errno"].text() == "0";
}

std::optional<bool> MarketDataSourceEx::checkResponseJson(kHttpNetWorkBase& request, const Value& json) {
  if (json.isNil()) return false;
  return checkDefaultValue1(json, request.tag());
}

void MarketDataSourceEx::responseObject(kHttpNetWorkBase& request, const Value& object, int completeType) {
  const auto found = std::find_if(records_.begin(), records_.end(),
                                  [&](const auto& record) { return record->httNetItem.get() == &request; });
  // The request was dropped before its answer came, so there is nobody to tell.
  if (found == records_.end()) return;
  // The record leaves records_ before anything else runs, so the delegate may start or cancel
  // requests from its callback without disturbing this one. Held locally, it keeps the request and
  // the item passed to the delegate alive until the end.
  std::unique_ptr<MarketDataSourceExDelegateItem> record = std::move(*found);
  records_.erase(found);
  record->httNetItem->setDelegate(nullptr);
  const bool success = completeType == kHttpNetWorkBase::kCompleteGood;
  // The lists are updated before the delegate is called, so it can read them at once. After a
  // failure they keep their earlier content and the delegate hears success as false.
  if (success) handle(record->type, object);
  const bool listReply = record->type == kSearchResult || record->type == kHotRecommendList;
  if (auto delegate = record->delegate.lock()) {
    delegate->marketDataSourceExResponse(*this, listReply ? object["data"] : object, success, *record);
  }
}

// Search results are not stored here; they reach only the delegate.
void MarketDataSourceEx::handle(int type, const Value& reply) {
  if (type == kSearchIndex) {
    // Each list is replaced only by an array, so a reply with "hot_data" alone leaves the search
    // index as it was.
    if (reply["rec_data"].isArray()) allSearchIndexAppDic = reply["rec_data"];
    if (reply["hot_data"].isArray()) allHotWordArray = reply["hot_data"];
  } else if (type == kRootAppItems) {
    rebuildRoot(reply);
  } else if (type == kHotRecommendList) {
    platform::Array pages;
    for (const Value& page : reply["data"].arrayItems()) {
      if (page.isDictionary()) pages.push_back(AppItemDataSource::getFilteredDicList(page));
    }
    aryListHotRecommendListDics = Value(std::move(pages));
  }
}

// Sections 0 (the covers as they came), 1, 2, 6, 4, 5 and the custom lists as they came under "8".
void MarketDataSourceEx::rebuildRoot(const Value& reply) {
  // Both lists start empty, so a section the new reply lacks does not linger from the one before.
  dicRootLists = Value(platform::Dictionary{});
  aryRootLists = Value(platform::Array{});
  // Puts a section in both lists, marked with its type as text: type 4 gets "mrk_type" "4", the
  // next place in aryRootLists and the key "4" in dicRootLists. A nil section leaves no gap.
  auto add = [&](int type, Value section) {
    if (section.isNil()) return;
    section.set("mrk_type", Value(std::to_string(type)));
    aryRootLists.append(section);
    dicRootLists.set(std::to_string(type), section);
  };
  add(0, AppItemDataSourceHelper::getDicForKey("data_nav", reply));
  // This order, not the type number, is the order of aryRootLists, so 6 stands before 4 and 5.
  for (auto [type, key] : {std::pair{1, "data_lf"}, {2, "data_hot"}, {6, "data_rec"}, {4, "data_game"}, {5, "data_app"}}) {
    // Section 6 is taken as it came, without the typed conversion and the title the others get.
    if (type == 6) {
      add(6, AppItemDataSourceHelper::getDicForKey(key, reply));
      continue;
    }
    Value section = AppItemDataSource::typedRootSection(reply, key, type);
    // The title is stored as text in the language of the moment, so it changes only with the next
    // rebuild. A missing section must stay nil here for add to skip it.
    if (!section.isNil()) section.set("mrk_title", Value(platform::localizedString(marketSectionTitleKey(type))));
    add(type, section);
  }
  const Value defines = AppItemDataSourceHelper::getArrForKey("data_define", reply);
  // The custom lists go only into dicRootLists; a reader of aryRootLists does not meet them.
  if (!defines.isNil()) dicRootLists.set("8", defines);
  DataManager::sharedSingleton().saveToSqlite();
}
