// The page jumps and the flags the shell's tab bar, router, push handler and share callbacks keep,
// and the links of those pieces to the application state and the subsystems behind their services.

#include <utility>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_page_jumps.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/web/web_view_utility.h"

namespace {

// The links reach the subsystems' ports only while a delegate exists; a delegate that is gone
// leaves them doing nothing.
bool hasDelegate() { return CorvaneAppDelegate::sharedInstance() != nullptr; }

void linkRouterAndTabs() {
  KTabBarControllerExtension::Links router;
  router.appTabBarController = []() -> std::shared_ptr<CvnTabBarController> {
    CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
    return delegate ? delegate->appTabBarController() : nullptr;
  };
  router.shareFirstMedal = [](platform::ViewController& page) {
    if (hasDelegate()) appServices::medals()->medalTableListViewController_shareFirstMedal(page);
  };
  KTabBarControllerExtension::link(std::move(router));
  CvnTabBarController::linkCleaning(
      {[] { return hasDelegate() && appServices::tools()->newMemoryCleaningViewController_isBoostingInProgress(); },
       [] { return hasDelegate() && appServices::tools()->storageCleanViewController_isCleaningInProgress(); }});
}

void linkWebPages() {
  WebViewUtility::link({[](const WebViewUtility::ShareRequest& share, platform::ViewController& presenter) {
    if (!hasDelegate()) return;
    ShareContent content;
    content.title = share.title;
    content.body = share.body;
    content.url = share.url;
    content.siteName = share.siteName;
    content.siteFromUrl = share.siteFromUrl;
    appServices::share()->cvnShare_exShowWithData(content, presenter, {});
  }});
}

void trackThroughServices(std::string_view name) {
  if (hasDelegate()) appServices::net()->tqmStat_trackFuncUsingOnlyV5(std::string(name));
}

// The market pages a push opens, by their generation.
void linkPushMarket(CvnRemotePush::Links& push) {
  push.showRecommendAlbumList = [](const std::string& id) {
    if (hasDelegate()) appServices::market()->freeAppRootViewController_showRecommendAlbumList(id);
  };
  push.showAppListWithListID = [](const std::string& id) {
    if (hasDelegate()) appServices::market()->appMarketViewController_showAppListWithListID(id);
  };
  push.showAppDetailWithAppId = [](const std::string& id) {
    if (hasDelegate()) appServices::market()->freeAppRootViewController_showAppDetailWithAppId(id);
  };
  push.showAppDetailWithAppID = [](const std::string& id) {
    if (hasDelegate()) appServices::market()->appMarketViewController_showAppDetailWithAppID(id);
  };
}

void linkPush() {
  CvnRemotePush::Links push;
  push.requestActiveAPNS = [](platform::Dictionary fields, std::function<void()> ok, std::function<void()> failed) {
    if (hasDelegate()) appServices::messages()->apnsHelper_requestActiveAPNS(fields, std::move(ok), std::move(failed));
  };
  push.requestDeactiveAPNS = [](platform::Dictionary fields) {
    if (hasDelegate()) appServices::messages()->apnsHelper_requestDeactiveAPNS(fields);
  };
  push.trackFuncUsingOnlyV5 = &trackThroughServices;
  linkPushMarket(push);
  CvnRemotePush::link(std::move(push));
}

void linkUrlsAndSharing() {
  CvnUrlOpening::link({[] {
                         CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
                         return delegate && delegate->isFinishLaunchingWithOptions();
                       }});
  CvnShareCallbacks::link(
      {[] { return hasDelegate() ? appServices::share()->weixinSharePage_make() : nullptr; },
       []() -> std::shared_ptr<platform::Window> {
         CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance();
         return delegate ? delegate->window() : nullptr;
       }});
}

}  // namespace

void CorvaneAppDelegate::linkShellPieces() {
  linkRouterAndTabs();
  linkWebPages();
  linkPush();
  linkUrlsAndSharing();
}

bool CorvaneAppDelegate::switchTo(const std::string& pageName) { return CvnPageJumps::switchTo(pageName); }

void CorvaneAppDelegate::switchToHistoryView() { switchTo("history"); }
void CorvaneAppDelegate::switchToChargeView() { switchTo("charge"); }
void CorvaneAppDelegate::switchToTipView() { switchTo("maintenance"); }
void CorvaneAppDelegate::onBtnShortcut() { switchTo("shortcut"); }
void CorvaneAppDelegate::onBtnInstruction() { switchTo("Instruction"); }

void CorvaneAppDelegate::willJumpToTargetPage(const std::string& pageName) {
  CvnPageJumps::willJumpToTargetPage(pageName);
}

void CorvaneAppDelegate::removeAppDetailView() { CvnPageJumps::removeAppDetailView(); }

void CorvaneAppDelegate::finishSharing() { CvnShareCallbacks::shared().finishSharing(); }

bool CorvaneAppDelegate::canJump() const { return CvnShareCallbacks::shared().canJump(); }

void CorvaneAppDelegate::setCanJump(bool canJump) { CvnShareCallbacks::shared().setCanJump(canJump); }

bool CorvaneAppDelegate::remotePushJump() const { return CvnRemotePush::shared().remotePushJump(); }

bool CorvaneAppDelegate::clickRemotePush() const { return CvnRemotePush::shared().clickRemotePush(); }

bool CorvaneAppDelegate::isSharing() const { return CvnShareCallbacks::shared().isSharing(); }

bool CorvaneAppDelegate::isUpgradeAlertShown() const { return CvnUrlOpening::shared().isUpgradeAlertShown(); }

std::shared_ptr<platform::NavigationController> CorvaneAppDelegate::weixinShareNav() const {
  return CvnShareCallbacks::shared().weixinShareNav();
}
