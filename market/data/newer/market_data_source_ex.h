#pragma once
// A second data source for the newer market over the JSON request item (kHttpNetWorkBase) instead
// of the request hub: the search index (type 0), a keyword search (1), the market index (2) and the
// hot-recommendation list (3), with a small model of its own. Nothing in the application creates
// it; the market runs on AppItemDataSource.
//
// Each request is a record (MarketDataSourceExDelegateItem) kept until its answer; the caller's
// delegate is held weakly and hears every answer once, with the reply (the "data" array for types 1
// and 3) and whether it passed. Replies of types 0 to 2 pass only as dictionaries whose "errno" is
// the text "0"; type 3 replies never pass. Main thread only; one instance (sharedSingleton).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/request/http_network_base.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/value.h"

class MarketDataSourceEx;
class MarketDataSourceExDelegate;

struct MarketDataSourceExDelegateItem {
  std::shared_ptr<kHttpNetWorkBase> httNetItem;
  std::weak_ptr<MarketDataSourceExDelegate> delegate;
  platform::Value userinfo;
  int type = 0;
};

class MarketDataSourceExDelegate {
 public:
  virtual ~MarketDataSourceExDelegate() = default;
  virtual void marketDataSourceExResponse(MarketDataSourceEx& source, const platform::Value& reply, bool success,
                                          const MarketDataSourceExDelegateItem& item) = 0;
};

class MarketDataSourceEx final : private kHttpNetWorkBaseDelegate {
 public:
  enum Type : int { kSearchIndex = 0, kSearchResult = 1, kRootAppItems = 2, kHotRecommendList = 3 };

  static MarketDataSourceEx& sharedSingleton();
  ~MarketDataSourceEx() override;

  const MarketDataSourceExDelegateItem& start(const std::string& url, int type, platform::Value userinfo,
                                              const std::shared_ptr<MarketDataSourceExDelegate>& delegate);
  void sendRequestDownloadSearchIndexWithDelegate(const std::shared_ptr<MarketDataSourceExDelegate>& delegate);
  void getSearchResultArrayWithUserInput(std::string_view input,
                                         const std::shared_ptr<MarketDataSourceExDelegate>& delegate);
  void sendRequestDownloadRootAppItemsWithDelegate(const std::shared_ptr<MarketDataSourceExDelegate>& delegate,
                                                   platform::Value userinfo);
  void sendRequestDownloadHotRecommendListWithDelegate(const std::shared_ptr<MarketDataSourceExDelegate>& delegate,
                                                       platform::Value userinfo);
  // Drops every request of the delegate; none of them calls back.
  void cancelRequest(const MarketDataSourceExDelegate* delegate);
  // Drops the one request of the record (start's answer); it does not call back. A record no longer
  // held (answered or dropped) changes nothing.
  void cancelRequestWithDelegateItem(const MarketDataSourceExDelegateItem& record);
  void clearRootViewData() { dicRootLists = platform::Value(platform::Dictionary{}); }
  static bool checkDefaultValue1(const platform::Value& reply, int type);
  std::size_t requestsInFlight() const { return records_.size(); }

  platform::Value allSearchIndexAppDic{platform::Array{}};
  platform::Value allHotWordArray{platform::Array{}};
  platform::Value dicRootLists{platform::Dictionary{}};
  platform::Value aryRootLists{platform::Array{}};
  platform::Value aryListHotRecommendListDics{platform::Array{}};

 private:
  friend class platform::Singleton<MarketDataSourceEx>;
  MarketDataSourceEx() = default;

  std::optional<bool> checkResponseJson(kHttpNetWorkBase& request, const platform::Value& json) override;
  void responseObject(kHttpNetWorkBase& request, const platform::Value& object, int completeType) override;
  void handle(int type, const platform::Value& reply);
  void rebuildRoot(const platform::Value& reply);

  std::vector<std::unique_ptr<MarketDataSourceExDelegateItem>> records_;
};
