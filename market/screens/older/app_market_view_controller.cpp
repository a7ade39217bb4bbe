#include "market/screens/older/app_market_view_controller.h"

#include <optional>
#include <utility>

#include "common/foundation/view_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/older/album_list_detail_view_controller.h"
#include "market/screens/older/market_paged_list_view_controller.h"
#include "market/screens/older/xsmf_view_controller.h"
#include "market/screens/search/search_english_view_controller.h"
#include "medals/medals_module.h"
#include "messages/share/weixin_share_page.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/number_text.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Rect;

namespace {

constexpr int kMarketMedalFunction = 3;  // the market, among the functions the medals count
constexpr double kMarketOpenedMarkDelay = 1;
constexpr const char* kMarketOpenedKey = "market.alreadopened_2.3";

struct MarketRootState {
  std::weak_ptr<AppMarketViewController> current;
  std::shared_ptr<KTabBarItem> tabItem;
};

MarketRootState& marketRootState() {
  static auto* state = [] {
    auto* made = new MarketRootState();
    platform::registerReset("market.AppMarketViewController", [made] { *made = MarketRootState(); });
    return made;
  }();
  return *state;
}

}  // namespace

bool marketPageIsInWeixinShare(const platform::ViewController* page) {
  std::shared_ptr<platform::NavigationController> navigation = page ? page->navigationController() : nullptr;
  if (!navigation || navigation->viewControllers().empty()) return false;
  return std::dynamic_pointer_cast<WeixinSharePage>(navigation->viewControllers().front()) != nullptr;
}

std::shared_ptr<AppMarketViewController> AppMarketViewController::create() {
  auto page = std::make_shared<AppMarketViewController>();
  marketRootState().current = page;
  page->observe();
  return page;
}

AppMarketViewController::AppMarketViewController() = default;

AppMarketViewController::~AppMarketViewController() { platform::cancelPerformRequests(this); }

std::shared_ptr<AppMarketViewController> AppMarketViewController::currentAppMarketViewController() {
  return marketRootState().current.lock();
}

void AppMarketViewController::observe() {
  std::weak_ptr<AppMarketViewController> weak = std::static_pointer_cast<AppMarketViewController>(shared_from_this());
  using Handler = void (AppMarketViewController::*)(const platform::Notification&);
  const std::pair<const char*, Handler> observers[] = {
      {platform::kApplicationDidBecomeActiveNotification, &AppMarketViewController::applicationDidBecomeActive},
      {MarketPagedListViewController::kNetworkBadNotification, &AppMarketViewController::showAlertNetWorkBadTipsNotify},
      {kSkinChangedNotification, &AppMarketViewController::notificationHandler},
      {kNewFreeLimitedNotification, &AppMarketViewController::onNewFreeLimited}};
  for (const auto& [name, handler] : observers) {
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [weak, handler](const platform::Notification& note) {
          if (auto page = weak.lock()) (page.get()->*handler)(note);
        }));
  }
}

// A skin change: the tab item is made again in the new skin when next asked for, and a page out of
// sight lets its view go, to be built again in the new skin. A page on screen keeps its view.
void AppMarketViewController::notificationHandler(const platform::Notification&) {
  marketRootState().tabItem.reset();
  if (isViewLoaded() && !view()->window()) didReceiveMemoryWarning();
}

std::shared_ptr<KTabBarItem> AppMarketViewController::customTabBarItem() {
  MarketRootState& state = marketRootState();
  if (!state.tabItem) {
    state.tabItem = KTabBarItem::createWithTitle(platform::localizedString("market_title"), "tab_icon_market.png",
                                                 "tab_icon_market_selected.png");
    if (platform::UserDefaults::standard().boolForKey(XSMFViewController::kMarketHasNewKey)) state.tabItem->setBadgeValue("1");
  }
  return state.tabItem;
}

void AppMarketViewController::loadView() {
  auto view = std::make_shared<platform::View>(common::frameRect());
  view->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  setView(view);
}

double AppMarketViewController::listBaseHeight() const {
  return common::frameHeight() - 135 + (marketPageIsInWeixinShare(this) ? 49 : 0);
}

void AppMarketViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  setTitle(platform::localizedString("limitfree"));
  if (auto navigation = navigationController()) navigation->tabBarItem().setTitle(platform::localizedString("market_title"));
  std::shared_ptr<platform::Button> search = UtilityHelper::marketNavSearchButton();
  std::weak_ptr<AppMarketViewController> weak = std::static_pointer_cast<AppMarketViewController>(shared_from_this());
  search->addTarget(shared_from_this(), "searchAction:", [weak](platform::Control&) {
    if (auto page = weak.lock()) page->searchAction();
  }, platform::ControlEvent::kTouchUpInside);
  navigationItem().setRightBarButtonItem(platform::BarButtonItem::withCustomView(search));
  buildLists();
  segView_ = MarketSegmentControl::create(Rect(0, 0, 320, 40));
  segView_->setDelegate(weak);
  view()->addSubview(segView_);
  currentTag_ = 0;
  neskFirst_ = rankListFirst_ = true;
  xsmf_->viewWillShow();
  tipLabel_ = UtilityHelper::marketAlertNetWorkBadTipsLabel();
  tipLabel_->setAlpha(0);
  view()->addSubview(tipLabel_);
  tipLock_ = false;
}

void AppMarketViewController::buildLists() {
  xsmf_ = XSMFViewController::create();
  nesk_ = NeskViewController::create();
  rankList_ = RankListViewController::create();
  const double base = listBaseHeight();
  double limitedFree = base + 7;
  if (common::isIphone5orTouch5()) limitedFree = base + (common::isIos7Later() ? 30 : 60);
  xsmf_->view()->setFrame(Rect(0, 40, 320, limitedFree));
  nesk_->view()->setFrame(Rect(-640, 40, 320, base + 7));
  rankList_->view()->setFrame(Rect(-320, 37, 320, base + 10));
  std::weak_ptr<platform::ViewController> self = shared_from_this();
  xsmf_->setParent(self);
  nesk_->setParent(self);
  rankList_->setParent(self);
  for (const std::shared_ptr<platform::ViewController>& list :
       std::initializer_list<std::shared_ptr<platform::ViewController>>{xsmf_, nesk_, rankList_}) {
    addChildViewController(list);
    view()->addSubview(list->view());
  }
}

void AppMarketViewController::viewDidUnload() {
  if (currentAppMarketViewController().get() == this) marketRootState().current.reset();
  for (const std::shared_ptr<platform::ViewController>& list :
       std::initializer_list<std::shared_ptr<platform::ViewController>>{xsmf_, nesk_, rankList_}) {
    if (list) list->removeFromParentViewController();
  }
  xsmf_.reset();
  nesk_.reset();
  rankList_.reset();
  segView_.reset();
  tipLabel_.reset();
  ViewController::viewDidUnload();
}

// --- Segments -------------------------------------------------------------------------------------

void AppMarketViewController::placeLists(int selection) {
  const double base = listBaseHeight();
  const double tall = base + 7;
  const double limitedFree = common::isIphone5orTouch5() ? base + 140 : tall;
  const Rect frames[3][3] = {{Rect(0, 40, 320, limitedFree), Rect(-320, 40, 320, tall), Rect(-640, 40, 320, tall)},
                             {Rect(320, 40, 320, tall), Rect(0, 40, 320, tall), Rect(-320, 40, 320, tall)},
                             {Rect(640, 40, 320, tall), Rect(320, 40, 320, tall), Rect(0, 40, 320, tall)}};
  xsmf_->view()->setFrame(frames[selection][0]);
  rankList_->view()->setFrame(frames[selection][1]);
  nesk_->view()->setFrame(frames[selection][2]);
  static const char* const kTitles[] = {"limitfree", "hot", "nessary"};
  setTitle(platform::localizedString(kTitles[selection]));
  if (auto navigation = navigationController()) navigation->tabBarItem().setTitle(platform::localizedString("market_title"));
  navigationItem().setTitle(title());
  navigationItem().setTitleView(nullptr);
}

void AppMarketViewController::setAppear(int selection) {
  if (!xsmf_) return;
  platform::View* views[] = {xsmf_->view().get(), rankList_->view().get(), nesk_->view().get()};
  platform::ScrollView* tables[] = {xsmf_->tableView(), rankList_->tableView(), nesk_->tableView()};
  for (int index = 0; index < 3; ++index) views[index]->setHidden(index != selection);
  if (tables[selection]) UIScrollView_CvnExtension::resignScrollToTopView(*tables[selection]);
}

void AppMarketViewController::MarketSegmentControlClicked(MarketSegmentControl& bar) {
  int selection = bar.currentSelection();
  if (selection == currentTag_ || !xsmf_) return;
  if (selection < 0 || selection > 2) {
    selection = 0;
    bar.setCurrentSelection(0);
  }
  placeLists(selection);
  setAppear(selection);
  currentTag_ = selection;
  if (selection == 0) xsmf_->viewWillShow();
  if (selection == 1 && rankListFirst_) {
    rankListFirst_ = false;
    rankList_->viewWillShow();
  }
  if (selection == 2 && neskFirst_) {
    neskFirst_ = false;
    nesk_->viewWillShow();
  }
  static const char* const kViewNames[] = {"tagxsmf", "tagranklist", "tagnesk"};
  CvnApp::currentApp().logEvent("market.openview", platform::Value(platform::Dictionary{{"viewname", kViewNames[selection]}}));
}

void AppMarketViewController::MarketSegmentControlDoubleClicked(MarketSegmentControl&) {
  if (!xsmf_) return;
  platform::ScrollView* tables[] = {xsmf_->tableView(), rankList_->tableView(), nesk_->tableView()};
  if (platform::ScrollView* table = tables[currentTag_]) UtilityHelper::scrollToTop(*table, true);
}

// --- Entry points ---------------------------------------------------------------------------------

void AppMarketViewController::showAppDetailWithAppID(const std::string& appId) {
  market_seam::openAppDetail(
      {.record = platform::Value(platform::Dictionary{{"id", appId}}), .parentType = 0, .share = false, .refreshAllInfo = true});
}

void AppMarketViewController::showAppListWithListID(const std::string& albumId, const std::string& albumSource) {
  // The id comes from a push or a message: one that is no plain album number opens no album.
  const std::optional<int> id = platform::parseWholeNumber<int>(albumId);
  if (!id || *id < 0) {
    platform::log("market", "album not opened: its id is no album number: " + albumId);
    return;
  }
  if (segView_ && segView_->currentSelection() != 0) segView_->setSelectionIndex(0);
  auto navigation = navigationController();
  if (!navigation) return;
  navigation->pushViewController(
      AlbumListDetailViewController::create(*id, platform::localizedString("market_album_title"), albumSource), true);
}

void AppMarketViewController::searchAction() {
  if (auto navigation = navigationController()) navigation->pushViewController(SearchEnglishViewController::create(), true);
}

// --- New limited-free apps and the network tip ----------------------------------------------------

void AppMarketViewController::updateFreeLimitedStatus() {
  if (!viewIsAppear_ || !xsmf_) {
    isHasNewFreeLimited_ = true;
    return;
  }
  xsmf_->setIsHasNewFreeLimited(true);
  if (segView_ && segView_->currentSelection() != 0) {
    segView_->setSelectionIndex(0);
  } else {
    xsmf_->reloadTableViewDataSource();
  }
}

void AppMarketViewController::showAlertNetWorkBadTips() {
  if (tipLock_ || !tipLabel_ || tipLabel_->alpha() != 0) return;
  tipLock_ = true;
  std::weak_ptr<platform::Label> tip = tipLabel_;
  platform::View::animate(kTipFadeSeconds, 0, {}, [tip] {
    if (auto label = tip.lock()) label->setAlpha(1);
  });
  platform::performAfterDelay(weak_from_this(), "hideAlertNetWorkBadTips", {}, kTipShownSeconds, [this, tip] {
    platform::View::animate(kTipFadeSeconds, 0, {}, [tip] {
      if (auto label = tip.lock()) label->setAlpha(0);
    });
    platform::performAfterDelay(weak_from_this(), "unlockAlertNetWorkBadTips", {}, kTipUnlockSeconds,
                                [this] { tipLock_ = false; });
  });
}

// --- Appearance -----------------------------------------------------------------------------------

void AppMarketViewController::setBackButton() {
  auto navigation = navigationController();
  const bool root = navigation && !navigation->viewControllers().empty() && navigation->viewControllers().front().get() == this;
  std::weak_ptr<AppMarketViewController> weak = std::static_pointer_cast<AppMarketViewController>(shared_from_this());
  if (!root && navigation) {
    navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "back:", [weak](platform::Control&) {
      if (auto page = weak.lock(); page && page->navigationController()) page->navigationController()->popViewControllerAnimated(true);
    }));
  } else if (isShowBackButton_) {
    navigationItem().setLeftBarButtonItem(UtilityHelper::marketNavBackButton(shared_from_this(), "back:", [](platform::Control&) {
      AppTabBar::jumpTo("state");
    }));
  } else {
    navigationItem().setLeftBarButtonItem(nullptr);
  }
}

void AppMarketViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  medalsOnUseSystemFuction(kMarketMedalFunction);
  setBackButton();
  if (!xsmf_) return;
  for (platform::ViewController* list : {static_cast<platform::ViewController*>(xsmf_.get()),
                                         static_cast<platform::ViewController*>(rankList_.get()),
                                         static_cast<platform::ViewController*>(nesk_.get())}) {
    list->viewWillAppear(true);
  }
}

void AppMarketViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  CvnApp::currentApp().logEvent("view.market");
  kGATracker::sharedTracker().trackPageview("/限免页面");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.market");
  platform::performAfterDelay(weak_from_this(), "markOpened", {}, kMarketOpenedMarkDelay, [] {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (defaults.boolForKey(kMarketOpenedKey)) return;
    defaults.setBool(true, kMarketOpenedKey);
    defaults.synchronize();
  });
  viewIsAppear_ = true;
  if (isHasNewFreeLimited_) {
    isHasNewFreeLimited_ = false;
    platform::performAfterDelay(weak_from_this(), "updateFreeLimitedStatus", {}, 0, [this] { updateFreeLimitedStatus(); });
  }
  setAppear(currentTag_);
}

void AppMarketViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  isShowBackButton_ = false;
}

void AppMarketViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  viewIsAppear_ = false;
}

std::shared_ptr<platform::View> ARScrollViewEnhancer::hitTest(platform::Point point, const platform::Event* event) {
  if (!pointInside(point, event)) return nullptr;
  return scrollView_.lock();
}
