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
#include <vector>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/data/app_info_data_collection.h"
#include "market/data/app_item_data_source.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class NewMarketAppListViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public PleoRefreshTableHeaderDelegate {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr double kPullDoneDelay = 1.5;

  ~NewMarketAppListViewController() override;

  void loadView() override;
  void viewDidLoad() override;

  int nPage() const { return nPage_; }
  bool bRefreshing() const { return bRefreshing_; }
  const DataCollectionRef& infoCollection() const { return infoCollection_; }
  void setInfoCollection(DataCollectionRef model) { infoCollection_ = std::move(model); }
  platform::TableView& tableView() const { return *tableView_; }
  LoadingView& loadingView() const { return *loadingView_; }
  PleoRefreshTableHeaderView& refreshHeader() const { return *refreshHeader_; }

  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return bRefreshing_; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void doneLoadingTableViewData();

 protected:
  explicit NewMarketAppListViewController(DataCollectionRef model);

  // What tells the two lists apart.
  virtual void requestPage(int page) = 0;
  virtual int appCount() const = 0;
  virtual platform::Value appAt(int index) const = 0;
  virtual bool isListFull() const = 0;
  // The download report's position of the rows and the detail page; none for a category.
  virtual std::optional<std::string> reportPos() const { return std::nullopt; }
  virtual void onReply(const platform::Dictionary& userInfo) = 0;
  // Before the table is laid: the custom list sends its first request here.
  virtual void afterLoadingViewAdded() {}

  void observeReplies();
  void showTable();
  void stopLoading();
  static void showFailureToast(int status);
  static int nextPageAfter(int repliedPage) { return repliedPage <= 0 ? repliedPage : repliedPage + 1; }

  int nPage_ = 1;
  bool bRefreshing_ = false;
  DataCollectionRef infoCollection_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<LoadingView> loadingView_;
  std::shared_ptr<PleoRefreshTableHeaderView> refreshHeader_;

 private:
  std::vector<platform::ScopedObservation> observations_;
};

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
  void requestPage(int page) override;
  int appCount() const override;
  platform::Value appAt(int index) const override;
  bool isListFull() const override;
  void onReply(const platform::Dictionary& userInfo) override;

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
  void requestPage(int page) override;
  int appCount() const override;
  platform::Value appAt(int index) const override;
  bool isListFull() const override;
  std::optional<std::string> reportPos() const override;
  void onReply(const platform::Dictionary& userInfo) override;
  void afterLoadingViewAdded() override;

  int nNum_;
};
