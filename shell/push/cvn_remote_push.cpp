/*
 * Turns a push payload into an opened link or a jump to a page. A push that arrives while the
 * application is active becomes an alert whose detail button starts the action; otherwise, and at
 * a launch from a push, the action starts at once. These paths meet in processsRemoteNotification,
 * which takes the action under "u" and sorts it by its type "t": 1 and 2 open links, 3, 5 and 6
 * change tabs. A jump checks its fields, announces itself through prepareJump, switches the tab
 * and, where a page follows, opens it after a settling delay.
 */
#include "shell/push/cvn_remote_push.h"

#include <utility>

#include "common/foundation/cvn_sys_info.h"
#include "common/foundation/server_links.h"
#include "common/ports/usage_statistics_port.h"
#include "common/foundation/string_extensions.h"
#include "common/helpers/common.h"
#include "common/helpers/language_check.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/url_opener.h"
#include "shell/context/cvn_app.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/cvn_page_jumps.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/web/k_web_view_controller.h"
#include "shell/web/web_view_utility.h"

namespace {

constexpr const char* kPushAlertPrefix = "alertReceiveRemoteNotification";
constexpr const char* kDidReceiveRemotePushNotification = "notificationDidReceiveRemotePush";
constexpr const char* kAppStoreAppLink = "itms-apps://itunes.apple.com/cn/app/id";
// The path of an App Store product page, capturing its numeric id.
constexpr const char* kAppStorePagePattern = R"(itunes\.apple\.com/(?:[a-z]{2}/)?app/(?:[^/?#]*/)?id([0-9]+))";
constexpr const char* kUpgradeMessageClick = "server_upgrade_message_click_times";

// A payload text: the text itself, or a number written out; empty for anything else.
std::string payloadText(const platform::Dictionary& dictionary, std::string_view key) {
  const platform::Value value = platform::valueFor(dictionary, key);
  if (value.isText()) return value.text();
  if (value.isInteger()) return value.stringValue();
  return {};
}

// A field that must be a text: the text, or empty for a value of any other kind.
std::string payloadOnlyText(const platform::Dictionary& dictionary, std::string_view key) {
  const platform::Value value = platform::valueFor(dictionary, key);
  return value.isText() ? value.text() : std::string();
}

}  // namespace

CvnRemotePush::CvnRemotePush() {
  // The name starts with the prefix set on the alert in remoteNotificationPrecessForApplication,
  // which ties the alert's buttons to this handler.
  alertHandlers().setButtonHandler(std::string(kPushAlertPrefix) + ":clickedButtonAtIndex:",
                                   [this](UIAlertView2& shown, int index) {
                                     alertReceiveRemoteNotificationClickedButtonAtIndex(shown, index);
                                   });
}

void CvnRemotePush::remoteNotificationPrecessForApplication(const platform::Dictionary& payload) {
  if (platform::Application::shared().applicationState() != platform::ApplicationState::Active) {
    // Raised before the processing because openLink reads it; processsRemoteNotification lowers it
    // again, so it holds for this one payload.
    clickRemotePush_ = true;
    processsRemoteNotification(payload);
    return;
  }
  const platform::Value aps = platform::valueFor(payload, "aps");
  if (!aps.isDictionary()) return;
  // An alert of another kind than text is passed over, and the badge is still handled.
  if (aps["alert"].isText()) {
    auto alert = std::make_shared<UIAlertView2>(
        common::localizedAppName().stringValue(), aps["alert"].text(), this, platform::localizedString("cancel"),
        std::vector<std::string>{platform::localizedString("detail")});
    alert->setSelectorPrefix(std::string(kPushAlertPrefix));
    // The whole payload goes along, as the detail button later needs both its "i" and its "u".
    alert->setUserContext(platform::Value(payload));
    alert->queue();
  }
  if (aps["badge"].isNumber()) UIApplication_MyExtension::decrease(aps["badge"].intValue());
}

void CvnRemotePush::alertReceiveRemoteNotificationClickedButtonAtIndex(UIAlertView2& alert, int buttonIndex) {
  // Index 0 is cancel. The context is emptied once the press is handled, so a second call for the
  // same alert also ends here.
  if (buttonIndex != 1 || !alert.userContext().isDictionary()) return;
  const platform::Dictionary payload = alert.userContext().dictionaryItems();
  if (payload.contains("i")) {
    storeMessageId(payload);
    activeAPNS(common::deviceToken(""));
  }
  processsRemoteNotification(payload);
  alert.setUserContext(platform::Value());
}

// Does not raise clickRemotePush_ itself, unlike the path for an inactive application.
void CvnRemotePush::launchedWithRemoteNotification(const platform::Dictionary& payload) {
  storeMessageId(payload);
  processsRemoteNotification(payload);
}

// The id may be text or an integer, so 57 is stored as "57". A missing or empty id keeps the one
// stored before.
void CvnRemotePush::storeMessageId(const platform::Dictionary& payload) {
  const std::string id = payloadText(payload, "i");
  if (id.empty()) return;
  platform::UserDefaults::standard().setObject(platform::Value(id), kMessageIdKey);
  platform::UserDefaults::standard().synchronize();
}

void CvnRemotePush::processsRemoteNotification(const platform::Dictionary& payload) {
  const platform::Value action = platform::valueFor(payload, "u");
  if (action.isDictionary()) performAction(action.dictionaryItems());
  // Lowered even when the payload holds no action, so that the mark does not pass to the next
  // push.
  clickRemotePush_ = false;
}

void CvnRemotePush::performAction(const platform::Dictionary& action) {
  const platform::Value type = platform::valueFor(action, "t");
  // The type may come as a number or as text. A number without a case below goes on to
  // performJumpAction, which ignores what it does not know: 4 does nothing.
  if (!type.isNumber() && !type.isText()) return;
  switch (type.intValue()) {
    case 1: {
      const std::optional<std::string> url = linkOfAction(1, action);
      if (!url) return;
      openLink(*url);
      // The link is opened whether or not it is a store page; only a store page yields an id to
      // count, such as 123 from a path ending in id123.
      if (auto id = NSString_CvnExtension::match(*url, kAppStorePagePattern)) {
        recordAppUpgradeMessage(platform::Value(*id).integerValue());
      }
      return;
    }
    case 2: {
      const std::optional<std::string> page = linkOfAction(2, action);
      if (!page) return;
      openLink(*page);
      // linkOfAction has already refused an id that is not above zero, so the conversion works on
      // a checked number.
      recordAppUpgradeMessage(platform::Value(payloadText(action, "appid")).integerValue());
      return;
    }
    default:
      performJumpAction(type.intValue(), action);
  }
}

// Each branch checks its required field before prepareJump, which removes the app detail view and
// posts a notification; a payload lacking that field thus leaves the screen as it was.
void CvnRemotePush::performJumpAction(int type, const platform::Dictionary& action) {
  if (type == 3) {
    const std::string albumId = payloadText(action, "ztid");
    if (albumId.empty()) return;
    prepareJump("market");
    if (CvnPageJumps::switchTo("market")) {
      // The album is asked for only if the switch succeeded, and after a pause for the tab to
      // settle. The id is copied into the step, which outlives this call.
      afterDelay(kPageSettleSeconds, [albumId](CvnRemotePush& push) { push.jumpToMarketAlbum(albumId); });
    }
  } else if (type == 5) {
    // Only the check matters here: jumpToWebView reads the link again from the copy of the action
    // its step carries.
    if (!linkOfAction(5, action)) return;
    prepareJump("state");
    if (CvnPageJumps::switchTo("state")) {
      afterDelay(kPageSettleSeconds, [action](CvnRemotePush& push) { push.jumpToWebView(action); });
    }
  } else if (type == 6) {
    const std::string tag = payloadOnlyText(action, "tag");
    if (tag.empty()) return;
    prepareJump(tag);
    // Other tabs are just switched to, through a step without a wait. The market is switched to
    // directly, because the result decides whether an app's page follows.
    if (tag != "market") {
      afterDelay(0, [tag](CvnRemotePush&) { CvnPageJumps::switchTo(tag); });
      return;
    }
    const std::string appId = payloadOnlyText(action, "p");
    // The switch stands first in the condition, so the market tab comes forward even when the
    // payload names no app.
    if (CvnPageJumps::switchTo("market") && !appId.empty()) {
      afterDelay(kPageSettleSeconds, [appId](CvnRemotePush& push) { push.jumpToMarketAppDetail(appId); });
    }
  }
}

// Runs a step on this object if it still exists by then. The step gets the live object as its
// argument and so need not capture a pointer to it. The object must be owned by a shared_ptr;
// otherwise the weak pointer is empty and the step is skipped.
void CvnRemotePush::afterDelay(double seconds, std::function<void(CvnRemotePush&)> step) {
  std::weak_ptr<CvnRemotePush> weak = weak_from_this();
  platform::performAfterDelay(weak, "remotePushStep", platform::Value(), seconds, [weak, step = std::move(step)] {
    if (auto push = weak.lock()) step(*push);
  });
}

// Gives the link an action may open, or none, in which case the callers stop before changing
// anything. Type 2 builds a store link from the id: "123" is appended to the fixed prefix, while
// "0" is logged and dropped. Types 1 and 5 take the payload's own link if its scheme passes. An
// empty field is dropped without a log line.
std::optional<std::string> CvnRemotePush::linkOfAction(int type, const platform::Dictionary& action) {
  if (type == 2) {
    const std::string appId = payloadText(action, "appid");
    if (WebViewUtility::isStoreId(appId) && platform::Value(appId).integerValue() > 0) return kAppStoreAppLink + appId;
    if (!appId.empty()) platform::log("push", "store page dropped: its id is not a number: \"" + appId + "\"");
    return std::nullopt;
  }
  if (type != 1 && type != 5) return std::nullopt;
  const std::string url = payloadText(action, "url");
  if (url.empty()) return std::nullopt;
  if (!server_links::isOpenableServerLink(url)) {
    platform::log("push", "link dropped: its scheme is not one a push may open: \"" + platform::loggableUrl(url) + "\"");
    return std::nullopt;
  }
  return url;
}

void CvnRemotePush::openLink(const std::string& url) {
  // The mark is read now, not inside the step, since processsRemoteNotification lowers it as soon
  // as the action returns.
  if (clickRemotePush_) {
    afterDelay(0, [url](CvnRemotePush& push) { push.openRemotePushURL(url); });
  } else {
    openRemotePushURL(url);
  }
}

void CvnRemotePush::openRemotePushURL(const std::string& url) { platform::Application::shared().openURL(url); }

// Must run before the tab is switched: the jump mark is raised first, then the detail view goes,
// and observers hear the target page's name before the page change begins.
void CvnRemotePush::prepareJump(const std::string& pageName) {
  ignoreJumpToScreenSafeView();
  CvnPageJumps::removeAppDetailView();
  platform::NotificationCenter::defaultCenter().post(kDidReceiveRemotePushNotification, nullptr,
                                                     {{"pageName", platform::Value(pageName)}});
  CvnPageJumps::willJumpToTargetPage(pageName);
}

void CvnRemotePush::ignoreJumpToScreenSafeView() {
  remotePushJump_ = true;
  // Each jump takes a new number, and a timer lowers the mark only if its number is still the
  // latest. If jump 2 follows while the timer of jump 1 runs, that timer finds 2 instead of 1 and
  // leaves the mark up, so it lasts the full time after the last jump.
  const int generation = ++jumpGeneration_;
  afterDelay(kRemotePushJumpSeconds, [generation](CvnRemotePush& push) {
    if (push.jumpGeneration_ == generation) push.remotePushJump_ = false;
  });
}

void CvnRemotePush::jumpToMarketAlbum(const std::string& albumId) {
  std::shared_ptr<MarketPagesPort> market = marketPagesPort().get();
  if (LanguageCheck::isChinese()) {
    market->showRecommendAlbumList(platform::Value(platform::Dictionary{{"id", albumId}}));
  } else {
    market->showAppListWithListID(albumId);
  }
}

// The two port methods differ only in the case of their last letter: the one ending in Id serves
// Chinese interfaces, the one ending in ID the others.
void CvnRemotePush::jumpToMarketAppDetail(const std::string& appId) {
  std::shared_ptr<MarketPagesPort> market = marketPagesPort().get();
  if (LanguageCheck::isChinese()) {
    market->showAppDetailWithAppId(appId);
  } else {
    market->showAppDetailWithAppID(appId);
  }
}

void CvnRemotePush::jumpToWebView(const platform::Dictionary& action) {
  // Looked up when the step runs, so the page goes onto the tab selected by then; without a
  // navigation controller nothing is shown.
  auto tabs = KTabBarControllerExtension::appTabBarController();
  auto navigation = tabs ? tabs->currentSelectedNavigationController() : nullptr;
  if (!navigation) return;
  auto page = std::make_shared<kWebViewController>(payloadText(action, "url"), payloadText(action, "n"));
  navigation->pushViewController(page, true);
}

// Counts a click only when the store id is this application's own, so links to other apps leave no
// trace in the statistics.
void CvnRemotePush::recordAppUpgradeMessage(std::int64_t appId) {
  if (appId != static_cast<std::int64_t>(CvnApp::currentApp().appId())) return;
  usageStatisticsPort().get()->trackFuncUsingOnlyV5(kUpgradeMessageClick);
}
