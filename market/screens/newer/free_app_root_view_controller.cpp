// The newer market root's life cycle: making its views, asking for the index, the note label, the
// tab item and the overlay's tab-switch close.

#include "market/screens/newer/free_app_root_view_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "appearance/skin/skin_manager.h"
#include "appearance/wallpapers/wallpaper_detail_view_controller.h"
#include "appearance/wallpapers/wallpaper_thumb_scroll_view.h"
#include "appearance/wallpapers/wallpaper_utility.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "common/widgets/k_app_toast_view.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/app_item_data_source.h"
#include "market/data/older/check_free_limited_count.h"
#include "market/screens/newer/k_web_view_manager.h"
#include "medals/medals_module.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/format.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/text.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Color;
using platform::Rect;

namespace {

constexpr int kFreeRootMedalFunction = 3;  // the market, among the functions the medals count
// The header tiles carry their icon at x 6.5 to 19.5; their titles keep a clear gap from it and from
// the tile's right edge.
constexpr double kHeaderTileWidth = 80;
constexpr double kHeaderTitleLeft = 23;
constexpr double kHeaderTitleRight = 3;
constexpr double kHeaderTitleSize = 16;
constexpr double kHeaderTitleMinimumSize = 11;

// The four titles share one size: the largest up to 16 points, in half points, at which the longest
// fits its tile, so that a long title (装机必备, "Must-have") is set no smaller than its neighbours.
double headerTitleSize(const std::vector<std::string>& titles) {
  const double room = kHeaderTileWidth - kHeaderTitleLeft - kHeaderTitleRight;
  double size = kHeaderTitleSize;
  for (const std::string& title : titles) {
    const double width = platform::measureText(title, platform::Font::named("Arial", kHeaderTitleSize)).width;
    if (width > room) size = std::min(size, std::floor(2 * kHeaderTitleSize * room / width) / 2);
  }
  return std::max(size, kHeaderTitleMinimumSize);
}

struct FreeRootState {
  std::shared_ptr<FreeAppRootViewController> instance;
  std::shared_ptr<KTabBarItem> tabItem;
};

FreeRootState& freeRootState() {
  static auto* state = [] {
    auto* made = new FreeRootState();
    platform::registerReset("market.FreeAppRootViewController", [made] { *made = FreeRootState(); });
    return made;
  }();
  return *state;
}

std::int64_t freeRootCount(const platform::Dictionary& info, const char* key) {
  auto found = info.find(key);
  return found == info.end() ? 0 : found->second.integerValue();
}

}  // namespace

std::shared_ptr<FreeAppRootViewController> FreeAppRootViewController::sharedSingleton() {
  FreeRootState& state = freeRootState();
  if (!state.instance) {
    state.instance = std::make_shared<FreeAppRootViewController>();
    state.instance->webViewManager_ = kWebViewManager::create(state.instance);
  }
  return state.instance;
}

FreeAppRootViewController::FreeAppRootViewController() : infoCollection_(AppInfoDataCollection::create()) {
  setTitle(platform::localizedString("market_timelimit_free"));
}

FreeAppRootViewController::~FreeAppRootViewController() { platform::cancelPerformRequests(this); }

std::shared_ptr<KTabBarItem> FreeAppRootViewController::customTabBarItem() {
  FreeRootState& state = freeRootState();
  if (!state.tabItem) {
    state.tabItem = KTabBarItem::createWithTitle(platform::localizedString("market_title"), "tab_icon_market.png",
                                                 "tab_icon_market_selected.png");
    if (platform::UserDefaults::standard().boolForKey(kMarketHasNewKey)) state.tabItem->setBadgeValue("1");
  }
  return state.tabItem;
}

std::shared_ptr<platform::View> FreeAppRootViewController::customNavigationItemTitleView() {
  if (!searchViewManager_) (void)view();
  return searchViewManager_ ? searchViewManager_->searchBarView() : nullptr;
}

void FreeAppRootViewController::loadView() {
  auto view = std::make_shared<platform::View>(common::frameRect());
  view->setAutoresizingMask(platform::Autoresizing::kFlexibleWidth | platform::Autoresizing::kFlexibleHeight);
  setView(view);
}

void FreeAppRootViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
  view()->setBackgroundColor(UtilityHelper::marketBgColor());
  initHeaderButtonsView();
  vWifiFail_ = std::make_shared<WifiFailView>(Rect(0, 0, 320, common::screenHeight()));
  vWifiFail_->setDelegate(this);  // the root lives for the whole process
  view()->addSubview(vWifiFail_);
  configTableView();
  configScrollViews();
  configNaviCoverView();
  configSearchBar();
  configRefreshHeaderView();
  lblNote_ = UtilityHelper::noteLabe();
  // Just under the header bar, over the list's top: at the view's top it would cover the four
  // header buttons for the seconds it shows.
  lblNote_->setFrame(lblNote_->frame().offsetBy(0, kHeaderBarHeight));
  lblNote_->setTag(kNoteLabelTag);
  lblNote_->setAlpha(0);
  view()->addSubview(lblNote_);
  bLabelLock_ = false;
  refreshNaviCoverViewArray();
  configSearchViewController();
  if (loadObservations_.empty()) {
    std::weak_ptr<FreeAppRootViewController> weak = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
    loadObservations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        WallpaperDetailViewController::kScoreAlertNotification, nullptr, [weak](const platform::Notification&) {
          if (auto root = weak.lock()) root->wallpaperWillShowScoreAlert();
        }));
  }
}

void FreeAppRootViewController::initHeaderButtonsView() {
  if (vButtonHeader_) return view()->addSubview(vButtonHeader_);
  vButtonHeader_ = std::make_shared<platform::View>(Rect(0, 0, 320, kHeaderBarHeight));
  // The root lives for the whole process, so its buttons may call it by plain pointer.
  const struct {
    const char* normal;
    const char* highlighted;
    std::string title;
    const char* action;
    void (FreeAppRootViewController::*pressed)();
  } buttons[] = {{"market_tab1-.png", "market_tab1.png", platform::localizedString("rank_title"), "onHeaderButton1Pressed:",
                  &FreeAppRootViewController::onHeaderButton1Pressed},
                 {"market_tab2-.png", "market_tab2.png", "分类", "onHeaderButton2Pressed:",
                  &FreeAppRootViewController::onHeaderButton2Pressed},
                 {"market_tab3-.png", "market_tab3.png", platform::localizedString("market_necessary"),
                  "onHeaderButton3Pressed:", &FreeAppRootViewController::onHeaderButton3Pressed},
                 {"market_tab4-.png", "market_tab4.png", "壁纸", "onHeaderButton4Pressed:",
                  &FreeAppRootViewController::onHeaderButton4Pressed}};
  std::vector<std::string> titles;
  for (const auto& button : buttons) titles.push_back(button.title);
  const platform::Font titleFont = platform::Font::named("Arial", headerTitleSize(titles));
  for (int index = 0; index < 4; ++index) {
    auto button = std::make_shared<platform::Button>(Rect(kHeaderTileWidth * index, 0, kHeaderTileWidth, kHeaderBarHeight));
    button->addTarget(this, buttons[index].action,
                      [this, pressed = buttons[index].pressed](platform::Control&) { (this->*pressed)(); },
                      platform::ControlEvent::kTouchUpInside);
    button->setBackgroundImage(UIImage_Skin::imageForName(buttons[index].normal), platform::ControlState::kNormal);
    button->setBackgroundImage(UIImage_Skin::imageForName(buttons[index].highlighted), platform::ControlState::kHighlighted);
    button->setExclusiveTouch(true);
    button->setTitle(buttons[index].title, platform::ControlState::kNormal);
    button->setTitleColor(Color::whiteColor(), platform::ControlState::kNormal);
    button->setTitleShadowColor(Color::blackColor().withAlpha(0.2), platform::ControlState::kNormal);
    button->titleLabel().setShadowOffset({0, 1});
    button->titleLabel().setFont(titleFont);
    // The title sits right of the tile's icon and stays inside the tile: one that does not fit even
    // at the least shared size shrinks to the room rather than running on into the next tile.
    button->setTitleEdgeInsets(platform::EdgeInsets{0, kHeaderTitleLeft, 0, kHeaderTitleRight});
    button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    button->titleLabel().setMinimumFontSize(kHeaderTitleMinimumSize);
    vButtonHeader_->addSubview(button);
    if (index == 3) {
      button->setClipsToBounds(true);
      wpButton_ = button;
    }
  }
  view()->addSubview(vButtonHeader_);
}

void FreeAppRootViewController::configTableView() {
  auto self = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  tvMain_ = std::make_shared<platform::TableView>(Rect(0, kHeaderBarHeight, 320, tableHeight()),
                                                  platform::TableViewStyle::Grouped);
  tvMain_->setBackgroundView(nullptr);
  tvMain_->setBackgroundColor(UtilityHelper::marketBgColor());
  tvMain_->setShowsVerticalScrollIndicator(false);
  tvMain_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tvMain_->setSeparatorColor(Color::clearColor());
  tvMain_->setDelegate(self);
  tvMain_->setDataSource(self);
  view()->addSubview(tvMain_);
}

double FreeAppRootViewController::tableHeight() { return common::screenHeight() - 159; }

void FreeAppRootViewController::configRefreshHeaderView() {
  vRefreshHeader_ = std::make_shared<PleoRefreshTableHeaderView>(Rect(0, -50, 320, 50));
  vRefreshHeader_->setBackgroundColor(Color::clearColor());
  vRefreshHeader_->setDelegate(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  tvMain_->addSubview(vRefreshHeader_);
  vRefreshHeader_->refreshLastUpdatedDate();
}

void FreeAppRootViewController::configSearchViewController() {
  if (searchViewManager_) return;
  auto self = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  searchViewManager_ = SearchViewManager::create(self, isShowBackButton_);
  if (isShowBackButton_) searchViewManager_->searchBar().setIsShowBackItem(true);
  searchViewManager_->setSearchDelegate(self);
  searchViewManager_->searchBar().configBackItem();
  navigationItem().setTitleView(searchViewManager_->searchBarView());
}

void FreeAppRootViewController::viewDidUnload() {
  tvMain_.reset();
  vRefreshHeader_.reset();
  vAlbumCoverTop_.reset();
  vAlbumCover_.reset();
  vAlbumCover2_.reset();
  vWifiFail_.reset();
  lvMain_.reset();
  svCycle_.reset();
  lblNote_.reset();
  sbMain_.reset();
  cSearchBg_.reset();
  aryScrollViews_.clear();
  ViewController::viewDidUnload();
}

// --- Appearing and leaving -----------------------------------------------------------------------

void FreeAppRootViewController::observeWhileShown() {
  std::weak_ptr<FreeAppRootViewController> weak = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  // Replaced, never added twice: the old tokens end as the new ones take their place.
  observations_.clear();
  observations_.push_back(center.observe(AppItemDataSource::kReturnNotification, nullptr, [weak](const platform::Notification& note) {
    if (auto root = weak.lock()) root->onAppItemDataSourceReturn(note);
  }));
  observations_.push_back(center.observe(kTabBarWillJumpNotification, nullptr, [weak](const platform::Notification&) {
    if (auto root = weak.lock()) root->onTabBarControllerWillJumpToViewController();
  }));
  shownObservations_.clear();
  shownObservations_.push_back(center.observe(kChangeNotification, nullptr, [weak](const platform::Notification& note) {
    if (auto root = weak.lock()) root->changeNotification(note.userInfo);
  }));
}

void FreeAppRootViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  if (searchViewManager_) searchViewManager_->searchBar().textField().resignFirstResponder();
  observeWhileShown();
  judgeShowLoadingView(false);
  if (!bRefreshing_ && (infoCollection_->countOfRootRows() < 1 || CheckFreeLimitedCount::marketHasNew())) {
    bRefreshing_ = true;
    sendRequest();
  }
  medalsOnUseSystemFuction(kFreeRootMedalFunction);
  if (searchViewManager_) {
    searchViewManager_->searchBar().setIsShowBackItem(isShowBackButton_);
    searchViewManager_->searchBar().configBackItem();
  }
  if (webViewManager_) webViewManager_->webViewWillAppear();
  if (wallpaper_) wallpaper_->setCanLoadMore(true);
  updateWallpaperMarks();
}

void FreeAppRootViewController::updateWallpaperMarks() {
  if (!wpButton_) return;
  if (platform::UserDefaults::standard().integerForKey(kWallpaperCheckKey) < 1) {
    if (!wpNewImage_) {
      wpNewImage_ = std::make_shared<platform::ImageView>(Rect(0, 0, 37, 33));
      wpNewImage_->setImage(UIImage_Skin::imageForName("kAppMarketNewAppMark.png"));
      wpNewImage_->setBackgroundColor(Color::clearColor());
      wpNewImage_->setUserInteractionEnabled(false);
      wpButton_->addSubview(wpNewImage_);
    }
  } else if (wpNewImage_) {
    wpNewImage_->removeFromSuperview();
    wpNewImage_.reset();
  }
  if (WallpaperUtility::needDisplayUpdateIcon()) {
    if (!wpUpdateIcon_) {
      wpUpdateIcon_ = std::make_shared<platform::ImageView>(Rect(54, 0, 26, 26));
      wpUpdateIcon_->setImage(UIImage_Skin::imageForName("wp_update_icon.png"));
      wpButton_->addSubview(wpUpdateIcon_);
    }
  } else if (wpUpdateIcon_) {
    wpUpdateIcon_->removeFromSuperview();
    wpUpdateIcon_.reset();
  }
}

void FreeAppRootViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  CvnApp::currentApp().logEvent("view.market");
  kGATracker::sharedTracker().trackPageview("/限免页面");
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.market");
}

void FreeAppRootViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  isShowBackButton_ = false;
  if (searchViewManager_) {
    searchViewManager_->searchBar().setIsShowBackItem(false);
    searchViewManager_->searchBar().configBackItem();
  }
  shownObservations_.clear();
  platform::NotificationCenter::defaultCenter().post(kRemoveNewNotification);
  if (wallpaper_) wallpaper_->setCanLoadMore(false);
}

// --- The index -------------------------------------------------------------------------------------

void FreeAppRootViewController::sendRequest() { AppItemDataSource::sharedSingleton().synAllRootAppItemsToDataInfo(infoCollection_); }

void FreeAppRootViewController::onAppItemDataSourceReturn(const platform::Notification& notification) {
  const std::optional<AppInfoReply> reply = ownAppInfoReply(notification.userInfo, infoCollection_.get());
  if (!reply || reply->type != kIndexType) return;
  platform::performAfterDelay(weak_from_this(), "doneLoadingTableViewData", {}, kDoneLoadingDelay,
                              [this] { doneLoadingTableViewData(); });
  const int status = reply->status;
  if (status != 0) {
    kAppToastView::showText(platform::localizedString(status == 3 ? "appMarketErrorDataTip" : "appMarketNoNetTip"));
    judgeShowLoadingView(true);
    return;
  }
  platform::NotificationCenter::defaultCenter().post(kResetFailedCountNotification);
  aryAlbumCovers1_.clear();
  coverPagesBuilt_.clear();
  platform::performAfterDelay(weak_from_this(), "refreshUI", {}, kRefreshUIDelay, [this] { refreshUI(); });
}

void FreeAppRootViewController::doneLoadingTableViewData() {
  bRefreshing_ = false;
  if (vRefreshHeader_ && tvMain_) vRefreshHeader_->pleoRefreshScrollViewDataSourceDidFinishedLoading(*tvMain_);
}

void FreeAppRootViewController::refreshUI() {
  judgeShowLoadingView(false);
  configViewsArray();
  reloadAlbumStrips();
  refreshNaviCoverViewArray();
  if (tvMain_) tvMain_->reloadData();
  if (svCycle_) svCycle_->reloadData();
  lengthenTableBeforeSystem6();
  AppTabBar::setBadge(kPageName, std::nullopt);
  CheckFreeLimitedCount::setMarketHasNew(false);
}

// Before system 6 a list taller than 900 points takes 20 points more of the screen. Its height is
// set, not added to, so that refreshes do not lengthen it again and again past the screen's bottom.
void FreeAppRootViewController::lengthenTableBeforeSystem6() {
  if (!tvMain_ || common::isIos6Later() || tvMain_->contentSize().height <= 900) return;
  Rect frame = tvMain_->frame();
  frame.size.height = tableHeight() + kPreSystem6TableExtra;
  tvMain_->setFrame(frame);
}

void FreeAppRootViewController::configLoadingView() {
  if (!lvMain_) {
    lvMain_ = std::make_shared<LoadingView>(Rect(0, 130, 320, 50));
    view()->addSubview(lvMain_);
  }
  if (infoCollection_->countOfRootRows() < 1) {
    lvMain_->startAnimation();
  } else {
    lvMain_->stopAnimation();
  }
}

// A successful but empty index keeps the placeholder loading.
void FreeAppRootViewController::judgeShowLoadingView(bool failed) {
  if (!tvMain_ || !vWifiFail_) return;
  const bool hasRows = infoCollection_->countOfRootRows() > 0;
  tvMain_->setHidden(!hasRows);
  if (hasRows) {
    vWifiFail_->hide();
  } else if (failed) {
    vWifiFail_->loadFailed();
  } else {
    vWifiFail_->loading();
  }
}

void FreeAppRootViewController::pleoRefreshTableHeaderDidTriggerRefresh(PleoRefreshTableHeaderView&) {
  reloadTableViewDataSource();
  platform::performAfterDelay(weak_from_this(), "sendRequest", {}, kDoneLoadingDelay, [this] { sendRequest(); });
}

std::optional<platform::Date> FreeAppRootViewController::pleoRefreshTableHeaderDataSourceLastUpdated(PleoRefreshTableHeaderView&) {
  return platform::Date::fromSince1970(platform::nowSince1970());
}

void FreeAppRootViewController::WifiFailViewClicked(WifiFailView&) {
  if (bRefreshing_) return;
  bRefreshing_ = true;
  judgeShowLoadingView(false);
  sendRequest();
}

// --- Notes and the tab ------------------------------------------------------------------------------

std::string FreeAppRootViewController::noteText(std::int64_t newFree, std::int64_t updated) {
  if (newFree != 0 && updated != 0) return platform::format(platform::localizedString("newandupdateappcount"), {newFree, updated});
  if (newFree != 0) return platform::format(platform::localizedString("newappcount"), {newFree, std::int64_t{0}});
  if (updated != 0) return platform::format(platform::localizedString("updateappcount"), {updated, std::int64_t{0}});
  return {};
}

void FreeAppRootViewController::changeNotification(const platform::Dictionary& userInfo) {
  const std::string text = noteText(freeRootCount(userInfo, "NewFree"), freeRootCount(userInfo, "UpDate"));
  std::weak_ptr<FreeAppRootViewController> weak = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  platform::RunLoop::main().post([weak, text] {
    if (auto root = weak.lock()) root->showNoteLabelWithString(text);
  });
}

void FreeAppRootViewController::showNoteLabelWithString(const std::string& text) {
  if (bLabelLock_ || !lblNote_) return;
  bLabelLock_ = true;
  lblNote_->setText(text);
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  std::weak_ptr<platform::Label> label = lblNote_;
  platform::View::animate(kNoteFadeSeconds, 0, options, [label] {
    if (auto shown = label.lock()) shown->setAlpha(1);
  });
  platform::performAfterDelay(weak_from_this(), "hideNoteLabel", {}, kNoteShownSeconds, [this] { hideNoteLabel(); });
}

// The lock goes as the fade starts: a note arriving while the label fades shows at once.
void FreeAppRootViewController::hideNoteLabel() {
  bLabelLock_ = false;
  platform::ViewAnimationOptions options;
  options.curve = platform::AnimationCurve::EaseIn;
  std::weak_ptr<platform::Label> label = lblNote_;
  platform::View::animate(kNoteFadeSeconds, 0, options, [label] {
    if (auto shown = label.lock()) shown->setAlpha(0);
  });
}

void FreeAppRootViewController::onTabBarControllerWillJumpToViewController() {
  if (presentedViewController()) dismissViewController(false);
  if (searchViewManager_ && searchViewManager_->isShowSearchView()) {
    searchViewManager_->kSearchBarCancelButtonClicked(searchViewManager_->searchBar());
  }
}
