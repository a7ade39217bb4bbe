#pragma once
// The newer market's two paged app lists: one category's apps (CategoryAppsListViewController,
// request type 29, opened from a row of the categories screen) and the whole of one custom section
// of the market root (CustomAppsListViewController, type 15, opened by the section's "more").
//
// Both read their apps back from the model they are given and hear every reply of the newer
// market's data source through its notification, taking only those for their own model (and the
// custom list only those for its own list number). The table shows nothing until a first reply
// came; then the apps, and a load-more row while the list is not complete, which asks for the next
// page unless a request is out. A failure shows a toast and keeps the rows; the same page is asked
// again the next time the load-more row shows. A right swipe leaves. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "market/data/newer/app_info_data_collection.h"
#include "market/screens/newer/new_market_app_list_view_controller.h"
#include "platform/foundation/value.h"

class CategoryAppsListViewController final : public NewMarketAppListViewController {
 public:
  static constexpr int kReplyType = 29;

  // Sends the request of page 1 at once.
  static std::shared_ptr<CategoryAppsListViewController> initWithCategoryItemDictionary(platform::Value category,
                                                                                      DataCollectionRef model);
  // The same with a model of its own.
  static std::shared_ptr<CategoryAppsListViewController> initWithCategoryItemDictionary(platform::Value category);
  CategoryAppsListViewController(platform::Value category, DataCollectionRef model);

  void viewDidLoad() override;
  // The table when the category's list has apps, else the loading view.
  void refreshUI(const platform::Value& category);
  const platform::Value& dicCategoryItem() const { return dicCategoryItem_; }

 private:
  std::string gid() const;
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  void onReply(const AppInfoReply& reply) override;

  platform::Value dicCategoryItem_;
};

class CustomAppsListViewController final : public NewMarketAppListViewController {
 public:
  static constexpr int kReplyType = 15;
  static constexpr double kDoneDelayAfterReply = 0.2;

  // listNumber counts from 1; the first request goes out when the view loads.
  static std::shared_ptr<CustomAppsListViewController> initWithCustomListNum(int listNumber, DataCollectionRef model);
  static std::shared_ptr<CustomAppsListViewController> initWithCustomListNum(int listNumber);
  CustomAppsListViewController(int listNumber, DataCollectionRef model);

  void viewDidLoad() override;
  int nNum() const { return nNum_; }

 private:
  void requestPage(int list, int page) override;
  int appCount(int list, int section) const override;
  platform::Value appAt(int list, int section, int row) const override;
  bool canLoadMore(int list) const override;
  std::optional<std::string> reportPos() const override;
  void onReply(const AppInfoReply& reply) override;
  void afterLoadingViewAdded() override;

  int nNum_;
};
