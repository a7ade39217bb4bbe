#pragma once
// The web script bridge. Every web view of the application asks it before each load; a URL of the
// command scheme ("corvaneinvoke://<command>?<key>=<value>&...") is a command, run here and never
// loaded. A command that answers calls the script function the page named in "callback" with the
// result: "cb(1)", "cb({...})", "cb(\"text\")".
//
// Only the application's own pages may command it: pages loaded from the application's resources
// (judged on the decoded path with "." and ".." resolved) or from the origin of a configured server
// host (scheme, host and port alike, so a plain-http page counts only where the host is configured
// as http). A command is the first of the commands, in the table's order, that the text after the
// scheme begins with, so "openApp" is "open". A command from any other page, a "callback" (or
// the "encode"/"copy" function name) that is not a plain script identifier, or a reminder name of
// one of the application's own notification kinds is refused and logged: nothing runs, nothing is
// answered, and the command URL is still not loaded. Store ids a page passes go into store links
// only when they are digits; links a page asks to open pass the one link rule for server links;
// a page keeps at most kMaxPageReminders reminders scheduled.
//
// Sharing goes through the share kit's port (shell/ports/shell_ports.h), which shows nothing while
// unlinked; the tab bar is the router's (KTabBarControllerExtension::appTabBarController). Class
// operations only; main thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {
class ViewController;
class WebView;
}  // namespace platform

class WebViewUtility {
 public:
  static constexpr std::string_view kCommandScheme = "corvaneinvoke://";
  // Store ids are numbers; a longer text is no id.
  static constexpr std::size_t kMaxStoreIdDigits = 19;
  // Pages' reminders that may be scheduled at once, so that a page cannot crowd out the
  // application's own (the system keeps a bounded number of scheduled notifications).
  static constexpr std::size_t kMaxPageReminders = 16;

  // False for a command (the web view must not load it), true for anything else.
  static bool webViewControllerHandleOpenURL(platform::ViewController* controller, platform::WebView& webView,
                                             std::string_view url);

  // The bridge command the URL names: the first command, in the table's order, that the text after
  // the scheme begins with ("openApp" is "open"); nothing for any other URL.
  static std::optional<std::string_view> commandName(std::string_view url);
  // Whether the web view shows a page the application loaded itself (see above).
  static bool isOwnPage(const platform::WebView& webView);
  // Whether a "file://" URL names a file inside the application's resources.
  static bool isResourcePage(std::string_view url);
  // A store id: one to kMaxStoreIdDigits ASCII digits.
  static bool isStoreId(std::string_view id);
  // A plain script identifier: a letter, "_" or "$", then letters, digits, "_" or "$".
  static bool isScriptIdentifier(std::string_view name);
  // Reminder names a page may use: not empty and none of the application's own kinds.
  static bool isPageReminderName(std::string_view name);

  // The commands; arguments are the command URL's query.
  static void handleOpenURL(const platform::Dictionary& args);
  static void handleJumpToPage(platform::ViewController* controller, const platform::Dictionary& args);
  static void handleShare(platform::ViewController* controller, const platform::Dictionary& args);
  static int handleTryOpenApp(const platform::Dictionary& args);
  static platform::Value handleGetLocalInfo();
  static int handleRemotePredicate(const platform::Dictionary& args);
  static std::string handleRemoteEncodeString(platform::WebView& webView, const platform::Dictionary& args);
  static void handleCopyText(platform::WebView& webView, const platform::Dictionary& args);
  static int handleRegisterLocalRemind(const platform::Dictionary& args);
  static int handleCancelLocalRemind(const platform::Dictionary& args);
  static int handleGetLocalRemind(const platform::Dictionary& args);
  static void handleOpenAppStoreScorePage(const platform::Dictionary& args);
};
