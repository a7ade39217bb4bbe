/*
 * Turns URLs of the command scheme into calls of the handlers below.
 * webViewControllerHandleOpenURL takes the command word from the route table, parses the query,
 * checks the page's origin and the script names, and then runs the route. A handler's result
 * becomes the text inside the callback's parentheses, evaluated in the same web view before the
 * function returns. The handlers rely on those checks having been made: they put function names
 * into script as they get them. No state is kept here; reminders are looked up in the
 * application's scheduled notifications each time.
 */
#include "shell/web/web_view_utility.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "common/foundation/percent_escapes.h"
#include "common/foundation/server_links.h"
#include "common/foundation/string_extensions.h"
#include "common/foundation/url_query.h"
#include "common/helpers/common.h"
#include "common/helpers/predicate_utility.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/json.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/resources.h"
#include "platform/foundation/string_table.h"
#include "platform/net/server_hosts.h"
#include "platform/services/pasteboard.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/web_view.h"
#include "shell/ports/shell_ports.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"

namespace {

constexpr const char* kWebViewWillJumpNotification = "notificationWebviewWillJumpToOtherView";
constexpr const char* kAppStoreProductLinkFormat = "itms-apps://itunes.apple.com/cn/app/id";
constexpr const char* kAppStoreReviewLinkFormat =
    "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=";

// A missing argument reads as an empty text, so the handlers test for empty() and do not tell
// "absent" from "given but empty".
std::string bridgeArgument(const platform::Dictionary& args, std::string_view key) {
  return NSDictionary_MMExtension::safeStringForKey(args, key);
}

// What a command answers the page: the text inside the callback's parentheses, or nothing.
using BridgeAnswer = std::optional<std::string>;
using BridgeCommand = BridgeAnswer (*)(platform::ViewController*, platform::WebView&, const platform::Dictionary&);

BridgeAnswer numberAnswer(int value) { return std::to_string(value); }

// A text as a script string literal: quoted, with quotes, backslashes and line ends escaped.
BridgeAnswer textAnswer(const std::string& text) {
  // If the text cannot be written as JSON the answer is an empty script string, so the callback
  // still gets one well-formed argument: cb("").
  return platform::writeJSON(platform::Value(text)).value_or("\"\"");
}

struct BridgeRoute {
  std::string_view command;
  BridgeCommand run;
};

// Words are matched as prefixes and the first match wins, so a new command that begins with an
// existing word must stand before it: "openlist" placed after "open" would run "open". The array
// size must equal the number of entries. A spare entry would have an empty word, which any text
// begins with, and a null function to run.
const std::array<BridgeRoute, 12>& bridgeRoutes() {
  using W = WebViewUtility;
  // The lambdas capture nothing, so they convert to plain function pointers. Returning
  // std::nullopt means the page's callback is not called, even when one is named; that also
  // happens to "getinfo" if its JSON cannot be written.
  static const std::array<BridgeRoute, 12> routes{{
      {"open", [](auto*, auto&, const auto& a) -> BridgeAnswer { W::handleOpenURL(a); return std::nullopt; }},
      {"jump", [](auto* c, auto&, const auto& a) -> BridgeAnswer { W::handleJumpToPage(c, a); return std::nullopt; }},
      {"share", [](auto* c, auto&, const auto& a) -> BridgeAnswer { W::handleShare(c, a); return std::nullopt; }},
      {"call", [](auto*, auto&, const auto& a) { return numberAnswer(W::handleTryOpenApp(a)); }},
      {"getinfo", [](auto*, auto&, const auto&) -> BridgeAnswer { return platform::writeJSON(W::handleGetLocalInfo()); }},
      {"predicate", [](auto*, auto&, const auto& a) { return numberAnswer(W::handleRemotePredicate(a)); }},
      {"encode", [](auto*, auto& v, const auto& a) { return textAnswer(W::handleRemoteEncodeString(v, a)); }},
      {"copy", [](auto*, auto& v, const auto& a) -> BridgeAnswer { W::handleCopyText(v, a); return std::nullopt; }},
      {"registerremind", [](auto*, auto&, const auto& a) { return numberAnswer(W::handleRegisterLocalRemind(a)); }},
      {"cancelremind", [](auto*, auto&, const auto& a) { return numberAnswer(W::handleCancelLocalRemind(a)); }},
      {"getremind", [](auto*, auto&, const auto& a) { return numberAnswer(W::handleGetLocalRemind(a)); }},
      {"score", [](auto*, auto&, const auto& a) -> BridgeAnswer { W::handleOpenAppStoreScorePage(a); return std::nullopt; }},
  }};
  return routes;
}

// The query after the first "?", as the page's arguments.
platform::Dictionary commandArguments(std::string_view url) {
  // Whatever stands between the command word and the first "?" is ignored, so
  // "getinfo/?callback=cb" has the same arguments as "getinfo?callback=cb".
  const std::size_t query = url.find('?');
  if (query == std::string_view::npos) return {};
  return NSDictionary_MMExtension::dictionaryWithURLQuery(platform::Value(std::string(url.substr(query + 1))));
}

// Names of scripts the page asks the bridge to call must be identifiers, so that nothing of the
// page's choosing is run as script beyond a call of its own function.
bool hasOnlyIdentifierNames(const platform::Dictionary& args) {
  // These are the arguments whose text ends up in evaluated script. A handler that runs a function
  // named under another key needs that key added here. An empty name passes because no call is
  // made for it.
  for (const char* key : {"callback", "encode", "copy"}) {
    const std::string name = bridgeArgument(args, key);
    if (!name.empty() && !WebViewUtility::isScriptIdentifier(name)) return false;
  }
  return true;
}

std::optional<platform::LocalNotification> scheduledReminder(std::string_view name) {
  // A reminder's name is kept in userInfo under "type", the key handleRegisterLocalRemind writes.
  // The result is a copy, so it stays usable after the scheduled list changes.
  for (const platform::LocalNotification& notification : platform::Application::shared().scheduledLocalNotifications()) {
    if (platform::valueFor(notification.userInfo, "type") == platform::Value(std::string(name))) return notification;
  }
  return std::nullopt;
}

}  // namespace

bool WebViewUtility::webViewControllerHandleOpenURL(platform::ViewController* controller, platform::WebView& webView,
                                                     std::string_view url) {
  BC_DCHECK_MAIN_THREAD();
  // Anything that is no command returns true before the page's origin is looked at, so ordinary
  // links load from pages of any origin.
  const std::optional<std::string_view> command = commandName(url);
  if (!command) return true;
  for (const BridgeRoute& route : bridgeRoutes()) {
    if (*command != route.command) continue;
    // commandName returns a word of this same table, so equality finds the route it matched, not
    // merely one with a similar beginning.
    const platform::Dictionary args = commandArguments(url);
    // The page that is judged is the one the web view shows, not the command URL. This and the
    // name check come before route.run, so a refused command has no effect and the page hears
    // nothing.
    if (!isOwnPage(webView)) {
      platform::log("web", "command refused: the page " + platform::loggableUrl(webView.request().url) + " is not the application's own");
      return false;
    }
    if (!hasOnlyIdentifierNames(args)) {
      platform::log("web", "command refused: a script name is not an identifier");
      return false;
    }
    // The command runs whether or not a callback is named. When the answer is empty the web view
    // is not touched again, which matters for "jump", since it can take the page and its
    // controller off the stack.
    const BridgeAnswer answer = route.run(controller, webView, args);
    const std::string callback = bridgeArgument(args, "callback");
    // The callback name and the answer are joined as script text: "getremind" for an unknown name
    // with callback=cb evaluates "cb(0)". An answer must therefore already be a valid script
    // expression.
    if (answer && !callback.empty()) webView.stringByEvaluatingJavaScriptFromString(callback + "(" + *answer + ")");
    return false;
  }
  return true;
}

// The match is case-sensitive and needs no separator after the word: "scores?id=1" is "score",
// while "Open" and "ope" are nothing. The view returned points into the route table, not into url,
// so it outlives the caller's text.
std::optional<std::string_view> WebViewUtility::commandName(std::string_view url) {
  if (!url.starts_with(kCommandScheme)) return std::nullopt;
  const std::string_view rest = url.substr(kCommandScheme.size());
  for (const BridgeRoute& route : bridgeRoutes()) {
    if (rest.starts_with(route.command)) return route.command;
  }
  return std::nullopt;
}

bool WebViewUtility::isOwnPage(const platform::WebView& webView) {
  const std::string& page = webView.request().url;
  if (page.starts_with("file:")) return isResourcePage(page);
  return platform::ServerHosts::shared().isConfiguredOrigin(page);
}

bool WebViewUtility::isResourcePage(std::string_view url) {
  // The file the web view loads is the one its decoded path names, so the decision is taken on
  // that path with "." and ".." resolved: "..%2f" and "%2e%2e" climb out as "../" does.
  constexpr std::string_view kFilePrefix = "file://";
  if (!url.starts_with(kFilePrefix)) return false;
  std::string_view encoded = url.substr(kFilePrefix.size());
  // Query and fragment are cut off before decoding. Afterwards an encoded "%3F" in a file name
  // would look like the start of a query, and "?back=/../../x" would count as part of the path.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));
  const std::optional<std::string> decoded = percent_escapes::unescape(encoded, "UTF-8");
  // Malformed escapes such as "%zz" give no decoded text. A zero character is refused because file
  // functions that take C strings would end the name there and open another file than the one
  // judged.
  if (!decoded || !decoded->starts_with('/') || decoded->find('\0') != std::string::npos) return false;
  const std::filesystem::path path = std::filesystem::path(*decoded).lexically_normal();
  const std::filesystem::path root = std::filesystem::path(platform::Resources::root()).lexically_normal();
  const std::filesystem::path inside = path.lexically_relative(root);
  // Relative to /app/resources, "/app/resources/pages/x.html" is "pages/x.html" and passes;
  // "/app/resources-other/x.html" is "../resources-other/x.html" and does not, though its text
  // begins alike. The root itself gives ".", and a path ending in "/" has no file name. The
  // comparison is on path text alone, so symbolic links are not followed.
  return !inside.empty() && *inside.begin() != ".." && *inside.begin() != "." && path.has_filename();
}

bool WebViewUtility::isScriptIdentifier(std::string_view name) {
  if (name.empty()) return false;
  auto isStart = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; };
  if (!isStart(name.front())) return false;
  for (char c : name) {
    if (!isStart(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool WebViewUtility::isStoreId(std::string_view id) {
  // The empty case needs its own test because all_of is true for an empty range.
  return !id.empty() && id.size() <= kMaxStoreIdDigits &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "notify." is matched as a prefix and "alarmClock" as a whole, so "notify" and "alarmClock2" are
// names a page may use.
bool WebViewUtility::isPageReminderName(std::string_view name) {
  // The application's own reminders ("notify." kinds and the charge plans' "alarmClock") select
  // its notification handlers; a page may neither add nor cancel them.
  return !name.empty() && !name.starts_with("notify.") && name != "alarmClock";
}

void WebViewUtility::handleOpenURL(const platform::Dictionary& args) {
  const std::string appId = bridgeArgument(args, "id");
  // An id takes precedence over a url. A malformed id ends the command and does not fall back to
  // the url.
  if (!appId.empty()) {
    if (!isStoreId(appId)) {
      platform::log("web", "open refused: the store id is not a number: \"" + appId + "\"");
      return;
    }
    if (common::isIos6Later()) {
      common::ShowAppStoreViewWithAppId(static_cast<std::uint64_t>(platform::Value(appId).integerValue()));
    } else {
      platform::Application::shared().openURL(kAppStoreProductLinkFormat + appId);
    }
    return;
  }
  const std::string url = bridgeArgument(args, "url");
  if (url.empty()) return;
  if (!server_links::isOpenableServerLink(url)) {
    platform::log("web", "open refused: a page may not open the link \"" + platform::loggableUrl(url) + "\"");
    return;
  }
  platform::Application::shared().openURL(url);
}

void WebViewUtility::handleJumpToPage(platform::ViewController* controller, const platform::Dictionary& args) {
  const std::string name = bridgeArgument(args, "name");
  auto tabs = KTabBarControllerExtension::appTabBarController();
  // Checked before anything changes: an unknown or switched-off page leaves the web page where it
  // is and posts nothing.
  if (!tabs || !tabs->canJumpToViewController(name)) return;
  // Posted while the web page is still in place, so observers hear of the jump before the page is
  // dismissed and the tab changes.
  platform::NotificationCenter::defaultCenter().post(kWebViewWillJumpNotification);
  if (controller) {
    controller->dismissViewController(false);
    // Popping to the root can release the page's controller, so the pointer is not used after
    // this.
    if (auto navigation = controller->navigationController()) navigation->popToRootViewControllerAnimated(false);
  }
  tabs->jumpToViewController(name);
}

void WebViewUtility::handleShare(platform::ViewController* controller, const platform::Dictionary& args) {
  ShareKitPort::WebPageShare share{bridgeArgument(args, "title"), bridgeArgument(args, "context"), bridgeArgument(args, "url"),
                     platform::localizedString("qqspace_site_name"),
                     platform::localizedString("qqspace_site_from_url")};
  if (share.title.empty() || share.body.empty() || share.url.empty() || !controller) return;
  share.body += "  " + share.url;
  shareKitPort().get()->showShare(share, *controller);
}

int WebViewUtility::handleTryOpenApp(const platform::Dictionary& args) {
  return platform::Application::shared().canOpenURL(bridgeArgument(args, "urlscheme")) ? 1 : 0;
}

int WebViewUtility::handleRemotePredicate(const platform::Dictionary& args) {
  return PredicateUtility::predicateCheck(platform::valueFor(args, "predicate")) ? 1 : 0;
}

std::string WebViewUtility::handleRemoteEncodeString(platform::WebView& webView, const platform::Dictionary& args) {
  const std::string function = bridgeArgument(args, "encode");
  // The page names a function without parentheses; "pageText" is run as "pageText()", and a result
  // of "a b" is answered as "a%20b". Without a name nothing is run and the answer is an empty
  // text.
  const std::string text = function.empty() ? "" : webView.stringByEvaluatingJavaScriptFromString(function + "()");
  return NSString_CvnExtension::urlEncode(text);
}

void WebViewUtility::handleCopyText(platform::WebView& webView, const platform::Dictionary& args) {
  const std::string function = bridgeArgument(args, "copy");
  if (function.empty()) return;
  std::string text = webView.stringByEvaluatingJavaScriptFromString(function + "()");
  // An empty result leaves the pasteboard's present content alone.
  if (!text.empty()) platform::Pasteboard::general().setString(std::move(text));
}

int WebViewUtility::handleCancelLocalRemind(const platform::Dictionary& args) {
  const std::string name = bridgeArgument(args, "name");
  if (!isPageReminderName(name)) return 0;
  auto reminder = scheduledReminder(name);
  if (!reminder) return 0;
  platform::Application::shared().cancelLocalNotification(*reminder);
  return 1;
}

int WebViewUtility::handleGetLocalRemind(const platform::Dictionary& args) {
  const std::string name = bridgeArgument(args, "name");
  // A reserved name answers 0, the same as a name with no reminder, so a page cannot learn whether
  // one of the application's own is scheduled.
  return isPageReminderName(name) && scheduledReminder(name) ? 1 : 0;
}

void WebViewUtility::handleOpenAppStoreScorePage(const platform::Dictionary& args) {
  const std::string appId = bridgeArgument(args, "id");
  if (appId.empty()) return;
  if (!isStoreId(appId)) {
    platform::log("web", "score refused: the store id is not a number: \"" + appId + "\"");
    return;
  }
  // Both formats end where the id belongs, giving ".../id1" from iOS 7 on and "...&id=1" before
  // it.
  platform::Application::shared().openURL((common::isIos7Later() ? kAppStoreProductLinkFormat : kAppStoreReviewLinkFormat) +
                                          appId);
}
