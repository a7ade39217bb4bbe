// How the rest of the program steers the market root: an album or an app opened from a push, the
// message center or the home tab, a refresh on demand, the home tab's slide-in and back item; and
// the plain search bar the root keeps off screen.

#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "market/data/newer/app_info_data_collection.h"
#include "market/data/newer/function_state_market_data.h"
#include "market/data/older/check_free_limited_count.h"
#include "market/screens/detail/market_detail_seam.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "market/screens/search/search_view_controller.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_animation.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"

using platform::Rect;
using platform::Value;

void FreeAppRootViewController::showRecommendAlbumList(const Value& album) {
  if (WebMarketSwitch::getWebViewDisplayFlag() || !album.isDictionary()) return;
  Value cover = album;
  cover.set("t", "album");
  openAlbumList(cover);
}

void FreeAppRootViewController::showAppDetailWithAppId(const std::string& appId) {
  if (WebMarketSwitch::getWebViewDisplayFlag()) return;
  market_seam::openAppDetail({.record = Value(platform::Dictionary{{"id", appId}}), .parentType = 0, .share = false,
                              .reportPos = std::nullopt, .parentFullScreen = true});
}

// Asks again only when nothing else will: a running request or the has-new flag (which the next
// appearance acts on) bring the data anyway.
void FreeAppRootViewController::needRefreshData() {
  if (bRefreshing_ || infoCollection_->countOfRootRows() < 1 || CheckFreeLimitedCount::marketHasNew()) return;
  bRefreshing_ = true;
  std::weak_ptr<FreeAppRootViewController> weak = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
  platform::RunLoop::main().post([weak] {
    if (auto root = weak.lock()) root->sendRequest();
  });
}

void FreeAppRootViewController::showAppMarketViewWithPushAnimation() {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<platform::View> slid = navigation->view();
  navigation->view()->setFrame(Rect(320, 0, 320, common::screenHeight()));
  platform::View::animate(kSlideSeconds, [slid] {
    if (auto view = slid.lock()) view->setFrame(Rect(0, 0, 320, common::screenHeight()));
  });
}

void FreeAppRootViewController::hideAppMarketViewWithPopAnimation() {
  std::shared_ptr<platform::NavigationController> navigation = navigationController();
  if (!navigation) return;
  std::weak_ptr<platform::View> slid = navigation->view();
  platform::View::animate(
      kSlideSeconds,
      [slid] {
        if (auto view = slid.lock()) view->setFrame(Rect(320, 0, 320, common::screenHeight()));
      },
      [slid](bool) {
        if (auto view = slid.lock()) view->setFrame(Rect(0, 0, 320, common::screenHeight()));
      });
}

void FreeAppRootViewController::backButtonWasClicked() { AppTabBar::switchTo("state"); }

// --- The plain search bar ----------------------------------------------------------------------------

void FreeAppRootViewController::configSearchBar() {
  if (sbMain_) return;
  sbMain_ = std::make_shared<platform::SearchBar>(Rect(0, 0, 320, 44));
  sbMain_->setDelegate(std::static_pointer_cast<FreeAppRootViewController>(shared_from_this()));
  // The table's border image, raised 3 points, as the bar's background.
  std::shared_ptr<platform::ImageView> border = UtilityHelper::tableViewBorderHeader();
  Rect place = border->frame();
  place.origin.y -= 3;
  border->setFrame(place);
  sbMain_->insertSubview(border, 0);
}

bool FreeAppRootViewController::searchBarShouldBeginEditing(platform::SearchBar&) {
  if (!cSearchBg_) {
    cSearchBg_ = std::make_shared<platform::Control>(Rect(0, 0, 320, common::screenHeight() - 240));
    std::weak_ptr<FreeAppRootViewController> weak = std::static_pointer_cast<FreeAppRootViewController>(shared_from_this());
    cSearchBg_->addTarget(this, "backgroundTap", [weak](platform::Control&) {
      if (auto root = weak.lock()) root->backgroundTap();
    }, platform::ControlEvent::kTouchUpInside);
  }
  view()->addSubview(cSearchBg_);
  return true;
}

void FreeAppRootViewController::backgroundTap() {
  if (sbMain_) sbMain_->resignFirstResponder();
  if (cSearchBg_) cSearchBg_->removeFromSuperview();
}

// The plain bar is never placed on screen (the overlay's bar is the visible one), but when it is
// searched from, the search page opens on its text.
void FreeAppRootViewController::searchBarSearchButtonClicked(platform::SearchBar& bar) {
  bar.resignFirstResponder();
  pushPage(SearchViewController::initWithKeyWord(bar.text()));
}

void FreeAppRootViewController::searchAction() {
  pushPageNamed("SearchViewController");
  CvnApp::currentApp().logEvent("view.market_search");
  kGATracker::sharedTracker().trackEvent("Operation", "限免.搜索点击", "1", 1);
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5("view.market_search");
}
