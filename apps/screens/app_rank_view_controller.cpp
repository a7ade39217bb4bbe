#include "apps/screens/app_rank_view_controller.h"

#include "appearance/skin/skin_color.h"
#include "appearance/skin/skin_manager.h"
#include "apps/info/app_info_manager_environment.h"
#include "apps/info/app_info_url_scheme_libs.h"
#include "battery/ports/medal_events_port.h"
#include "common/foundation/view_extensions.h"
#include "common/helpers/utility_helper.h"
#include "medals/medals_module.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/device/reachability.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

constexpr const char* kRankTabJumpNotification = "onTabBarControllerWillJumpToViewController.notification";
constexpr double kRankNavigationBarHeight = 44;
constexpr double kRankStatusBarHeight = 20;

struct RankPageProcessState {
  std::shared_ptr<KTabBarItem> tabItem;
  bool libraryUpdateStarted = false;
};

RankPageProcessState& rankPageState() {
  return platform::Singleton<RankPageProcessState>::get("apps.AppRankViewController");
}

std::shared_ptr<platform::Label> rankHeaderLabel(const platform::Rect& frame, const std::string& text,
                                                 platform::TextAlignment alignment) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setBackgroundColor(platform::Color::clearColor());
  label->setOpaque(false);
  label->setFont(platform::Font::boldSystemFont(16));
  label->setTextColor(platform::Color::fromRGB255(124, 190, 66));
  label->setHighlightedTextColor(platform::Color::whiteColor());
  label->setTextAlignment(alignment);
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<AppRankViewController> AppRankViewController::create() {
  return std::shared_ptr<AppRankViewController>(new AppRankViewController);
}

AppRankViewController::AppRankViewController() {
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setRightBarButtonItem(nullptr);
  setHidesBottomBarWhenPushed(true);
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kRankTabJumpNotification, nullptr, [this](const platform::Notification& notification) {
        auto name = notification.userInfo.find("name");
        if (name != notification.userInfo.end() && name->second.stringValue() == "charge" && isButtonPressed_) {
          _deleteWebViewCell();
        }
      });
  didBecomeActiveObservation_ = platform::NotificationCenter::defaultCenter().observe(
      platform::kApplicationDidBecomeActiveNotification, nullptr,
      [this](const platform::Notification&) { applicationDidBecomeActive(); });
}

AppRankViewController::~AppRankViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::cancelPerformRequests(this);
  if (tableview_) {
    tableview_->setDelegate({});
    tableview_->setDataSource({});
  }
  // The masks live in the key window, which outlives the page.
  if (maskViewTop_) maskViewTop_->removeFromSuperview();
  if (maskViewBottom_) maskViewBottom_->removeFromSuperview();
}

std::weak_ptr<AppRankViewController> AppRankViewController::weakSelf() {
  return std::static_pointer_cast<AppRankViewController>(shared_from_this());
}

std::shared_ptr<KTabBarItem> AppRankViewController::customTabBarItem() {
  RankPageProcessState& state = rankPageState();
  if (!state.tabItem) {
    state.tabItem = KTabBarItem::createWithTitle(platform::localizedString("usage_title"), "tab_icon_proc.png",
                                                 "tab_icon_proc_selected.png");
  }
  return state.tabItem;
}

bool AppRankViewController::loadLockHeld() { return theLock_.load(); }

std::string AppRankViewController::timeStringForInterval(double seconds) {
  if (seconds < 60) return platform::format(platform::localizedString("usage_min_less"), {static_cast<int>(seconds)});
  if (seconds < 3600) return platform::format(platform::localizedString("usage_min"), {static_cast<int>(seconds / 60)});
  return platform::format(platform::localizedString("usage_hour"), {static_cast<int>(seconds / 3600)});
}

void AppRankViewController::loadView() {
  const platform::Size screen = platform::Screen::main().bounds().size;
  auto view = std::make_shared<platform::View>(
      platform::Rect(0, 0, screen.width, screen.height - kRankStatusBarHeight - kRankNavigationBarHeight));
  tableview_ = std::make_shared<platform::TableView>(view->bounds(), platform::TableViewStyle::Plain);
  tableview_->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  tableview_->setBackgroundColor(platform::Color::clearColor());
  tableview_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  view->addSubview(tableview_);
  setView(view);
}

void AppRankViewController::buildTable() {
  auto self = weakSelf();
  tableview_->setDataSource(self);
  tableview_->setDelegate(self);
  tableview_->setShowsVerticalScrollIndicator(false);
  tableview_->setAllowsSelection(true);
  if (!refreshHeaderView_) {
    const platform::Rect table = tableview_->frame();
    refreshHeaderView_ = std::make_shared<PleoRefreshTableHeaderView>(
        platform::Rect(0, -table.size.height, view()->frame().size.width, table.size.height));
    refreshHeaderView_->setBackgroundColor(platform::Color::clearColor());
    refreshHeaderView_->setDelegate(self);
    tableview_->addSubview(refreshHeaderView_);
  }
  refreshHeaderView_->refreshLastUpdatedDate();
  wifiFailView_ = std::make_shared<WifiFailView>(tableview_->frame());
  wifiFailView_->setDelegate(this);
  // The placeholder's failure text is dark for the light market lists; on this dark page it takes
  // the skin's colour for the placeholder's texts, as its loading text does.
  wifiFailView_->textLabel().setTextColor(
      SkinColorValue::colorIn(SkinManager::sharedManager().textAttributesForKey(LoadingView::kLabelSkinKey))
          .value_or(platform::Color::whiteColor()));
  view()->insertSubviewBelow(wifiFailView_, tableview_.get());
}

void AppRankViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  bOpenView_ = true;
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  setTitle(platform::localizedString("chargerank_title"));
  if (auto navigation = navigationController()) navigation->tabBarItem().setTitle(platform::localizedString("rank_title"));
  buildTable();
  alertNetworkBadTipsLock_ = false;
  alertNetworkBadTipsLabel_ = UtilityHelper::marketAlertNetWorkBadTipsLabel();
  view()->addSubview(alertNetworkBadTipsLabel_);
  if (sectionManager_ || loading_) {
    CheckNetWorkState();
    _reloadItemData();
  } else {
    _displayLoading(true);
    platform::performAfterDelay(weakSelf(), "_beginLoad:", true, kFirstLoadDelay, [this] { _beginLoad(true); });
    UpdateLocalLibFile();
  }
  buildMasks();
  auto self = weakSelf();
  platform::addGestureRecognizer(*view(), UtilityHelper::swipLeft(this, "swipeRight", [self](platform::GestureRecognizer&) {
    auto page = self.lock();
    if (auto navigation = page ? page->navigationController() : nullptr) navigation->popViewControllerAnimated(true);
  }));
}

void AppRankViewController::viewDidUnload() {
  ViewController::viewDidUnload();
  refreshHeaderView_.reset();
}

void AppRankViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // A status-bar tap scrolls this table back to the first app, and no scroll view behind it.
  if (tableview_) UIScrollView_CvnExtension::resignScrollToTopView(*tableview_);
  if (maskViewTop_) maskViewTop_->setHidden(false);
  if (maskViewBottom_) maskViewBottom_->setHidden(false);
  medalsOnUseSystemFuction(MedalFunctionAppChargingRank);
}

void AppRankViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  kGATracker::sharedTracker().trackPageview(kAnalyticsPageName);
  CvnApp::currentApp().logEvent(kStatisticsPageName);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5(kStatisticsPageName);
}

void AppRankViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  platform::performAfterDelay(weakSelf(), "CloseAllExpendCell", {}, 0.5, [this] { CloseAllExpendCell(); });
  isButtonPressed_ = false;
  if (maskViewTop_) maskViewTop_->setHidden(true);
  if (maskViewBottom_) maskViewBottom_->setHidden(true);
}

// --- Load cycle -------------------------------------------------------------------------------

void AppRankViewController::_beginLoad(bool showLoading) {
  bool expected = false;
  if (!theLock_.compare_exchange_strong(expected, true)) return;
  if (loading_) {
    theLock_ = false;
    return;
  }
  loading_ = true;
  CheckNetWorkState();
  _startLoadDataFunc(true, showLoading);
}

void AppRankViewController::_startLoadDataFunc(bool reload, bool showLoading) {
  if (!dataMgr_) dataMgr_ = AppRankDataMgr::create();
  std::shared_ptr<AppRankDataMgr> keep = dataMgr_;
  if (showLoading) _displayLoading(true);
  if (reload) keep->StartLoadData();
  updateSectionManager();
  UpdateUIData();
  if (showLoading) _displayLoading(false);
  UpdateLocalLibFile();
  _continueLoadDataFunc(loading_);
}

void AppRankViewController::_continueLoadDataFunc(bool stillLoading) {
  if (stillLoading) {
    platform::performAfterDelay(weakSelf(), "_startLoadDataFunc:", {}, kPollSeconds,
                                [this] { _startLoadDataFunc(false, false); });
  } else {
    theLock_ = false;
  }
}

// The not-running list is sorted only once no load was under way; while a tip is open nothing
// changes, so the open row never jumps.
void AppRankViewController::updateSectionManager() {
  const AppRankDataMgr::SortTable sortTable{{2, !loading_}};
  if (tipOpen() || !dataMgr_) return;
  loading_ = dataMgr_->isLoading();
  std::vector<AppRankViewSectionPtr> copies;
  std::shared_ptr<const AppRankViewSectionManager> snapshot = dataMgr_->getSectionManager(sortTable);
  for (const AppRankViewSectionPtr& section : snapshot->sections()) {
    copies.push_back(AppRankViewSection::sectionWithAppRankItems(section->appRankItems(), section->title()));
  }
  sectionManager_ = std::make_shared<const AppRankViewSectionManager>(std::move(copies));
}

void AppRankViewController::UpdateUIData() {
  updateSectionManager();
  if (sectionManager_) {
    _reloadItemData();
    platform::RunLoop::main().post([self = weakSelf()] {
      if (auto page = self.lock()) page->isCanSelectCell_ = true;
    });
  }
  // A load that has ended without a single app (its records could not be fetched) fails like one
  // that gave no sections: the placeholder would otherwise read "loading" for good. Its tap retries.
  const bool endedEmpty = sectionManager_ && !loading_ && sectionManager_->isEmpty();
  if ((!sectionManager_ || endedEmpty) && wifiFailView_) wifiFailView_->loadFailed();
}

void AppRankViewController::_reloadItemData() {
  if (tipOpen() || isDeleteCell_ || !tableview_) return;
  tableview_->reloadData();
  if (!tableview_->visibleCells().empty()) _displayLoading(false);
  platform::performAfterDelay(weakSelf(), "CheckFirstEnter", {}, kCheckFirstEnterDelay, [this] { CheckFirstEnter(); });
}

void AppRankViewController::_displayLoading(bool show) {
  if (!tableview_ || !wifiFailView_) return;
  if (show) {
    tableview_->setHidden(true);
    wifiFailView_->loading();
  } else if (!tableview_->visibleCells().empty()) {
    wifiFailView_->hide();
    tableview_->setHidden(false);
  }
}

void AppRankViewController::UpdateLocalLibFile() {
  RankPageProcessState& state = rankPageState();
  if (state.libraryUpdateStarted) return;
  state.libraryUpdateStarted = true;
  AppInfoManagerEnvironment::sharedSingleton().findAppInfoUrlSchemeLibs().update();
}

// --- Refresh, retry and the network notice ----------------------------------------------------

void AppRankViewController::WifiFailViewClicked(WifiFailView&) {
  platform::RunLoop::main().post([self = weakSelf()] {
    if (auto page = self.lock()) {
      page->ResetTableView();
      page->_beginLoad(true);
    }
  });
}

void AppRankViewController::ResetTableView() {
  if (!loading_) _beginLoad(false);
}

void AppRankViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) {
  isCanSelectCell_ = false;
  reloadTableViewDataSource();
  platform::performAfterDelay(weakSelf(), "doneLoadingTableViewData", {}, kRefreshDoneDelay,
                              [this] { doneLoadingTableViewData(); });
}

void AppRankViewController::reloadTableViewDataSource() {
  if (loading_) return;
  CloseAllExpendCell();
  platform::RunLoop::main().post([self = weakSelf()] {
    if (auto page = self.lock()) {
      page->ResetTableView();
      page->_beginLoad(false);
    }
  });
}

void AppRankViewController::doneLoadingTableViewData() {
  if (refreshHeaderView_ && tableview_) refreshHeaderView_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*tableview_);
}

bool AppRankViewController::pleoRefreshTableHeaderDataSourceIsLoading(PleoRefreshTableHeaderView&) {
  if (loading_) {
    platform::performAfterDelay(weakSelf(), "doneLoadingTableViewData", {}, kRefreshDoneDelay,
                                [this] { doneLoadingTableViewData(); });
  }
  return loading_;
}

std::optional<platform::Date> AppRankViewController::pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) {
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void AppRankViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidScroll(scrollView);
}

void AppRankViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  if (refreshHeaderView_) refreshHeaderView_->pleoRefreshScrollViewDidEndDragging(scrollView);
}

void AppRankViewController::CheckNetWorkState() {
  if (!platform::Reachability::forInternetConnection()->isReachable() && bOpenView_) showAlertNetWorkBadTips();
}

void AppRankViewController::showAlertNetWorkBadTips() {
  if (alertNetworkBadTipsLock_ || !alertNetworkBadTipsLabel_) return;
  alertNetworkBadTipsLock_ = true;
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseInOut;
  platform::View::animate(0.4, 0, options, [this] { alertNetworkBadTipsLabel_->setAlpha(1); });
  platform::performAfterDelay(weakSelf(), "hideAlertNetWorkBadTips", {}, kNoticeShownSeconds, [this] {
    platform::View::animate(0.4, [this] { alertNetworkBadTipsLabel_->setAlpha(0); });
    platform::performAfterDelay(weakSelf(), "unlockAlertNetWorkBadTips", {}, 1.0, [this] { alertNetworkBadTipsLock_ = false; });
  });
}

// --- Rows -------------------------------------------------------------------------------------

int AppRankViewController::numberOfSectionsInTableView(platform::TableView&) {
  return sectionManager_ ? static_cast<int>(sectionManager_->getSectionCount()) : 0;
}

int AppRankViewController::numberOfRowsInSection(platform::TableView&, int section) {
  AppRankViewSectionPtr found = sectionManager_ ? sectionManager_->getSectionAtIndex(section) : nullptr;
  if (!found) return 0;
  int rows = static_cast<int>(found->getCount());
  if (section == nSelectSection_) ++rows;
  if (loading_ && section + 1 == static_cast<int>(sectionManager_->getSectionCount())) ++rows;
  return rows;
}

// The tip row maps to the app above it, and the rows after it shift up by one.
AppRankItemPtr AppRankViewController::_getDataAtIndexPath(const platform::IndexPath& path) const {
  if (!sectionManager_) return nullptr;
  int row = path.row;
  if (path.section == nSelectSection_ && nSelectRow_ >= 0 && row >= nSelectRow_) --row;
  return sectionManager_->getAppRankItemAtIndexPath(platform::IndexPath::forRow(row, path.section));
}

bool AppRankViewController::_isSelectedRow(const platform::IndexPath& path) const {
  return insertCellIndexPath_ && *insertCellIndexPath_ == path && tipOpen();
}

std::shared_ptr<platform::TableViewCell> AppRankViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                      const platform::IndexPath& path) {
  AppRankItemPtr item = _getDataAtIndexPath(path);
  if (!item) return std::make_shared<LoadingMessageCell>();
  if (_isSelectedRow(path)) return tipCell(table, *item);
  auto cell = std::dynamic_pointer_cast<ChargeRankCell>(table.dequeueReusableCellWithIdentifier(ChargeRankCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ChargeRankCell>();
  cell->setDelegate(weakSelf());
  cell->HideUpFlag();
  cell->fillCellWithAppRankItem(*item);
  return cell;
}

std::shared_ptr<platform::View> AppRankViewController::viewForHeaderInSection(platform::TableView&, int section) {
  auto header = std::make_shared<platform::View>(platform::Rect(0, 0, 320, kHeaderHeight));
  auto background = std::make_shared<platform::ImageView>(platform::Image::namedOrPlaceholder("title_bg_320.png"));
  background->setFrame(platform::Rect(0, 0, 320, 30));
  header->addSubview(background);
  AppRankViewSectionPtr found = sectionManager_ ? sectionManager_->getSectionAtIndex(section) : nullptr;
  header->addSubview(rankHeaderLabel(platform::Rect(10, 6, 200, 16), found ? found->title() : "", platform::TextAlignment::Left));
  header->addSubview(rankHeaderLabel(platform::Rect(120, 6, 190, 16), platform::localizedString("usage_right_title_history"),
                                     platform::TextAlignment::Right));
  return header;
}

void AppRankViewController::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
  std::shared_ptr<platform::TableViewCell> cell = table.cellForRowAtIndexPath(path);
  if (isCanSelectCell_ && std::dynamic_pointer_cast<ChargeRankCell>(cell)) stateSwitcherCell(*cell);
  table.deselectRowAtIndexPath(path, true);
}
