#pragma once
// The page "dischargerank": the apps of the device ranked by power drain in up to three sections
// (running apps, installed apps that do not run, running system apps). While the installed-app
// loader works the page polls the model every 5 s on the main loop's clock; a pull refreshes, a
// placeholder shows loading and failure, a notice says when the network is away (at most once in
// 4 s), and a tap on an app opens a tip row under it that explains its drain level, with two masks
// in the key window catching every tap outside the app and its tip.
//
// Pushed with the bottom bar hidden by the router, the home tab and the module grid; never a tab.
// Main thread only. The load lock is taken without waiting and held for a whole cycle; once the
// loader ends no poll of the page remains.

#include <memory>
#include <atomic>
#include <optional>
#include <string>

#include "apps/rank/app_rank_data_mgr.h"
#include "apps/screens/charge_rank_cells.h"
#include "common/widgets/loading_view.h"
#include "common/widgets/pleo_refresh_table_header_view.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_page_navigation_hooks.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class Control;
class Label;
}  // namespace platform

class AppRankViewController : public platform::ViewController,
                              public KViewControllerProtocol,
                              public KBackButtonHandling,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public PleoRefreshTableHeaderDelegate,
                              public WifiFailViewDelegate,
                              public ChargeRankCellDelegate {
 public:
  static constexpr const char* kPageName = "dischargerank";
  // The page view as the analytics service and the usage statistics name it.
  static constexpr const char* kAnalyticsPageName = "/视图.耗电排行";
  static constexpr const char* kStatisticsPageName = "view.chargerank";
  static constexpr double kRowHeight = 73;
  static constexpr double kHeaderHeight = 25;
  static constexpr double kPollSeconds = 5;
  static constexpr double kFirstLoadDelay = 0.8;
  static constexpr double kTipAnimationSeconds = 0.3;
  static constexpr double kNoticeShownSeconds = 3;
  static constexpr double kRefreshDoneDelay = 2;
  static constexpr double kCheckFirstEnterDelay = 0.5;

  static std::shared_ptr<AppRankViewController> create();
  ~AppRankViewController() override;

  std::string name() const override { return kPageName; }
  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  static std::string getRecordUsingName() { return "app_rank"; }
  // The back button is refused while a tip row opens or closes.
  bool whenBackButtonPressed() override { return !isDoAnimationIng_; }
  // A use time: seconds below a minute, whole minutes below an hour, else whole hours.
  static std::string timeStringForInterval(double seconds);

  void loadView() override;
  void viewDidLoad() override;
  // A view dropped under memory pressure takes its refresh header along; the next load makes one.
  void viewDidUnload() override;
  // Reports the page's use to the medals and takes the status bar's scroll-to-top.
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Table.
  int numberOfSectionsInTableView(platform::TableView&) override;
  int numberOfRowsInSection(platform::TableView&, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
  double heightForHeaderInSection(platform::TableView&, int) override { return kHeaderHeight; }
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int section) override;
  void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
  void scrollViewDidScroll(platform::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ScrollView&, bool decelerate) override;

  // Refresh header and placeholder.
  void pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) override;
  bool pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) override;
  std::optional<platform::Date> pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) override;
  std::optional<bool> pleoRefreshTableHeaderDataSourceAutoHideWhenLoading(PleoRefreshTableHeaderView&) override {
    return false;
  }
  void WifiFailViewClicked(WifiFailView&) override;

  // Load cycle.
  void _beginLoad(bool showLoading);
  void ResetTableView();
  void CheckNetWorkState();
  // Tip row.
  void stateSwitcherCell(platform::TableViewCell& cell);
  void OnClickMaskView();
  void CloseAllExpendCell();
  // The tip's title markup and description for a record: "l" above 5 reads 5, below 1 reads 2.
  static std::pair<std::string, std::string> tipFor(const platform::Value& record);
  // The row's top in the table: (apps of the sections before + row) x 73 + section x 25.
  double rowTop(int section, int row) const;

  // What tests and pictures read.
  platform::TableView* tableview() const { return tableview_.get(); }
  std::shared_ptr<const AppRankViewSectionManager> sectionManager() const { return sectionManager_; }
  bool isLoadingCycle() const { return loading_; }
  bool isDoAnimationIng() const { return isDoAnimationIng_; }
  const std::optional<platform::IndexPath>& insertCellIndexPath() const { return insertCellIndexPath_; }
  platform::Label* alertNetworkBadTipsLabel() const { return alertNetworkBadTipsLabel_.get(); }
  WifiFailView* wifiFailView() const { return wifiFailView_.get(); }
  platform::Control* maskViewTop() const { return maskViewTop_.get(); }
  platform::Control* maskViewBottom() const { return maskViewBottom_.get(); }
  bool loadLockHeld();

 private:
  AppRankViewController();
  std::weak_ptr<AppRankViewController> weakSelf();

  void buildTable();
  void buildMasks();
  void _startLoadDataFunc(bool reload, bool showLoading);
  void _continueLoadDataFunc(bool stillLoading);
  void updateSectionManager();
  void UpdateUIData();
  void _reloadItemData();
  // Nothing to do on a first entry or on becoming active: the page polls while the loader works.
  void CheckFirstEnter() {}
  void applicationDidBecomeActive() {}
  void _displayLoading(bool show);
  void reloadTableViewDataSource();
  void doneLoadingTableViewData();
  void showAlertNetWorkBadTips();
  void UpdateLocalLibFile();
  AppRankItemPtr _getDataAtIndexPath(const platform::IndexPath& path) const;
  bool _isSelectedRow(const platform::IndexPath& path) const;
  std::shared_ptr<platform::TableViewCell> tipCell(platform::TableView& table, const AppRankItem& above);
  void openTip(const platform::IndexPath& path);
  void _deleteWebViewCell();
  void doDeleteWebViewCell();
  bool tipOpen() const { return nSelectSection_ >= 0; }

  std::shared_ptr<AppRankDataMgr> dataMgr_;
  std::shared_ptr<const AppRankViewSectionManager> sectionManager_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<PleoRefreshTableHeaderView> refreshHeaderView_;
  std::shared_ptr<WifiFailView> wifiFailView_;
  std::shared_ptr<platform::Label> alertNetworkBadTipsLabel_;
  std::shared_ptr<platform::Control> maskViewTop_, maskViewBottom_;
  // The load lock, taken without waiting; held from a cycle's start to its end. A flag rather than
  // a mutex, since the main thread that holds it is also the one that tries it again.
  std::atomic<bool> theLock_ = false;
  bool loading_ = false;
  bool isCanSelectCell_ = true;
  std::optional<platform::IndexPath> insertCellIndexPath_;
  int nSelectSection_ = -1;
  int nSelectRow_ = -1;
  bool isButtonPressed_ = false;
  bool isDoAnimationIng_ = false;
  bool isDeletingCell_ = false;
  bool isDeleteCell_ = false;
  bool alertNetworkBadTipsLock_ = false;
  bool bOpenView_ = false;
  std::string strTitle_, strDes_;
  platform::ScopedObservation didBecomeActiveObservation_;
};
