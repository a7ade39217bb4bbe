#pragma once
// The older market's two paged lists under the root's segment bar: the hot list
// (RankListViewController, numbered rows, request kind 7) and the must-have list
// (NeskViewController, kind 6). Pages of apps come from the older market's request source; a
// load-more row at the end asks for the next page, a pull asks for page 0 again, and a placeholder
// shows loading and failure (with a retry tap) while the list is empty. A failed request raises the
// root's network-bad tip and keeps what was loaded. A row tap opens the app detail page through the
// market's detail seam. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "market/data/older/data_source.h"
#include "market/data/older/market_list_operations.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform {
class ImageView;
}

class MarketPagedListViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public DataSourceDelegate,
                                      public PleoRefreshTableHeaderDelegate,
                                      public WifiFailViewDelegate {
 public:
  static constexpr double kRowHeight = 96;
  static constexpr const char* kNetworkBadNotification = "kAppMarketAlertNetWorkBadNotification";

  // What tells the two lists apart.
  struct Traits {
    int kind;              // the request kind the list takes
    int detailParentType;  // 1 must-have, 2 hot
    bool mustHave;
  };

  explicit MarketPagedListViewController(Traits traits);
  ~MarketPagedListViewController() override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;

  // The root's first selection of the list's segment.
  void viewWillShow();
  // Asks for a page; the hot list sends nothing for -1.
  void beginLoadWithPage(int page);
  void reloadTableViewDataSource();
  // The must-have list's retry: asks the next page again, the one the list stopped at.
  void reloadData();
  void reloadTableView();
  void reloadView(bool failed);
  void judgeShowLoadingView(bool failed);
  void doneLoadingTableViewData();

  void setParent(std::weak_ptr<platform::ViewController> parent) { parent_ = std::move(parent); }
  std::shared_ptr<platform::ViewController> parent() const { return parent_.lock(); }
  platform::TableView* tableView() const { return tableView_.get(); }
  WifiFailView* wifiFailView() const { return wifiFailView_.get(); }
  const platform::Array& appData() const { return appData_; }
  int nextPage() const { return page_; }
  bool isReloading() const { return reloading_; }
  bool isInWeixinShare() const { return inWeixinShare_; }
  bool showsLoadMoreRow() const;

  // Table.
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  // Replies, pull and retry.
  void dataSource(DataSource& source, int identify, int error, const platform::Value& data, int dataClass,
                  int subInfo) override;
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override { return reloading_; }
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  void WifiFailViewClicked(WifiFailView&) override;

 protected:
  // Registers with the request source; the factories call it once the list is owned.
  void registerForReplies();

 private:
  void buildBorders();
  void showBorders();
  void takePage(const platform::Value& data, int dataClass, int page);

  Traits traits_;
  platform::Array appData_;
  int page_ = 0;
  bool reloading_ = false;
  bool inWeixinShare_ = false;
  std::weak_ptr<platform::ViewController> parent_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<PleoRefreshTableHeaderView> refreshHeaderView_;
  std::shared_ptr<WifiFailView> wifiFailView_;
  std::shared_ptr<platform::ImageView> tableViewBorderTop_, tableViewBorderBotton_;
};

// The must-have list: plain names, a load-more row while the next page is neither 0 nor -1. It
// answers the tag-list operation's callbacks, which it never asks for, with nothing.
class NeskViewController final : public MarketPagedListViewController,
                                 public kAppMarketAppDataGetListFromTagDelegate {
 public:
  static std::shared_ptr<NeskViewController> create();
  NeskViewController();

  void ListLoaded(const std::string&, unsigned) override {}
  void ListLoadedFailWithTag(unsigned) override {}
};

// The hot list: names numbered from 1, the title "market_download_rank".
class RankListViewController final : public MarketPagedListViewController {
 public:
  static std::shared_ptr<RankListViewController> create();
  RankListViewController();
};
