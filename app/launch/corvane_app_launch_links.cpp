// The links of the shell's tab bar, router, web pages, push handler and share callbacks to the
// application state and to the subsystems that answer them.

#include <memory>
#include <utility>

#include "app/launch/corvane_app_launch.h"
#include "market/screens/older/app_market_view_controller.h"
#include "market/screens/newer/free_app_root_view_controller.h"
#include "medals/screens/medal_screens_module.h"
#include "messages/center/apns_helper.h"
#include "messages/share/cvn_share.h"
#include "messages/share/weixin_share_page.h"
#include "net/stats/tqm_stat.h"
#include "platform/net/http_request.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/outside/cvn_share_callbacks.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/web/web_view_utility.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/storage/storage_clean_view_controller.h"

namespace {

// The links reach the subsystems only while the application exists; once it is gone they do
// nothing.
bool hasApplication() { return CorvaneAppDelegate::sharedInstance() != nullptr; }

bool isBoostingMemory() {
  // No current page means no boost is running, so a null page gives false. isCleaningStorage
  // follows the same rule.
  auto page = NewMemoryCleaningViewController::currentClearViewController();
  return page && page->isBoostingInProgress();
}

bool isCleaningStorage() {
  auto page = StorageCleanViewController::currentStorageViewController();
  return page && page->isCleaningInProgress();
}

void linkRouterAndTabs() {
  KTabBarControllerExtension::Links router;
  router.appTabBarController = []() -> std::shared_ptr<CvnTabBarController> {
    // The application is looked up at each call, not captured, so the router gets the tab bar of
    // the moment, or null once the application is gone.
    CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance();
    return application ? application->appTabBarController() : nullptr;
  };
  router.shareFirstMedal = [](platform::ViewController& page) {
    if (hasApplication()) shareMedalListFirstMedal(page);
  };
  KTabBarControllerExtension::link(std::move(router));
  // The two checks are told apart by position alone: memory first, storage second. Swapping them
  // would still compile.
  CvnTabBarController::linkCleaning({[] { return hasApplication() && isBoostingMemory(); },
                                     [] { return hasApplication() && isCleaningStorage(); }});
}

void linkWebPages() {
  WebViewUtility::link({[](const WebViewUtility::ShareRequest& share, platform::ViewController& presenter) {
    if (!hasApplication()) return;
    // Title, body and address go through the factory, and the two site fields are added
    // afterwards. The presenter must already be owned by a shared_ptr, because shared_from_this
    // needs an owner.
    auto data = CvnShareData::dataWithTitle(share.title, share.body, share.url);
    data->siteName = share.siteName;
    data->siteFromUrl = share.siteFromUrl;
    CvnShare::exShowWithData(std::move(data), presenter.shared_from_this(), {});
  }});
}

void trackFunctionUse(std::string_view name) {
  if (!hasApplication()) return;
  // With no statistics object the use goes uncounted and the caller is not told.
  if (std::shared_ptr<TqmStat> stat = TqmStat::sharedInstance()) stat->trackFuncUsingOnlyV5(name);
}

// The registration client answers on the main thread; the push handler hears only how it ended.
APNSHelper::Action endedWith(std::function<void()> then) {
  // An empty callback becomes a null action instead of a wrapper, because calling an empty
  // std::function throws std::bad_function_call.
  if (!then) return nullptr;
  return [then = std::move(then)](platform::HttpRequest&) { then(); };
}

// The market pages a push opens, by their generation.
void linkPushMarket(CvnRemotePush::Links& push) {
  // This page takes a dictionary, so the bare id is wrapped under the key "id".
  push.showRecommendAlbumList = [](const std::string& id) {
    if (!hasApplication()) return;
    FreeAppRootViewController::sharedSingleton()->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", id}}));
  };
  push.showAppListWithListID = [](const std::string& id) {
    // The root is null both without an application and without a current market page; in either
    // case the push opens nothing here.
    if (auto root = hasApplication() ? AppMarketViewController::currentAppMarketViewController() : nullptr) {
      root->showAppListWithListID(id);
    }
  };
  // This link and the one below differ only in the case of the last letter: AppId leads to
  // FreeAppRootViewController, AppID to AppMarketViewController. Mixing them up sends the id to
  // the other market.
  push.showAppDetailWithAppId = [](const std::string& id) {
    if (hasApplication()) FreeAppRootViewController::sharedSingleton()->showAppDetailWithAppId(id);
  };
  push.showAppDetailWithAppID = [](const std::string& id) {
    if (auto root = hasApplication() ? AppMarketViewController::currentAppMarketViewController() : nullptr) {
      root->showAppDetailWithAppID(id);
    }
  };
}

void linkPush() {
  CvnRemotePush::Links push;
  push.requestActiveAPNS = [](platform::Dictionary fields, std::function<void()> ok, std::function<void()> failed) {
    // Without an application neither ok nor failed is called, so a caller must not count on
    // hearing an answer.
    if (!hasApplication()) return;
    APNSHelper::Instance().requestActiveAPNS(nullptr, nullptr, endedWith(std::move(ok)), endedWith(std::move(failed)),
                                             fields);
  };
  push.requestDeactiveAPNS = [](platform::Dictionary fields) {
    // Unlike activation, this request carries no callbacks, so the push handler does not learn how
    // it ended.
    if (hasApplication()) APNSHelper::Instance().requestDeactiveAPNS(nullptr, nullptr, nullptr, fields);
  };
  push.trackFuncUsingOnlyV5 = &trackFunctionUse;
  linkPushMarket(push);
  // push is moved away here, so each of its links has to be set before this line.
  CvnRemotePush::link(std::move(push));
}

void linkUrlsAndSharing() {
  CvnUrlOpening::link({[] {
    CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance();
    // False both when there is no application and while its launch is still unfinished.
    return application && application->isFinishLaunchingWithOptions();
  }});
  CvnShareCallbacks::link({[]() -> std::shared_ptr<platform::ViewController> {
                             return hasApplication() ? WeixinSharePage::create() : nullptr;
                           },
                           []() -> std::shared_ptr<platform::Window> {
                             CorvaneAppDelegate* application = CorvaneAppDelegate::sharedInstance();
                             return application ? application->window() : nullptr;
                           }});
}

}  // namespace

// Hands each shell piece its callbacks. They look up the application when they are called, not
// when they are linked, so linking does not depend on the state of the launch.
void CorvaneAppLaunch::linkShellPieces() {
  linkRouterAndTabs();
  linkWebPages();
  linkPush();
  linkUrlsAndSharing();
}
