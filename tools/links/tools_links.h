#pragma once
// What the device tools call of subsystems built above them or beside them: the tab bar's jump to
// a page by name (through the application delegate's switchTo), the medal event source's count of
// a system function's use, and the installed-apps list. The application fills these at start-up;
// until then a jump is refused, a use is not counted and the list is empty. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One app of the installed-apps list, as the memory boost list and the storage scan show it.
struct MBAppInfo {
  std::string name;      // in the first preferred language, else the default name
  std::string iconPath;  // a resource path (type 0) or a remote image address (type 1)
  int type = 0;
};

// An installed app whose data a storage clean may delete, as the blacklist detector reports it.
struct BlacklistedApp {
  std::string appName;
  std::string appDangerInfo;
  std::string iconPath;
};

// What a result screen hands the share kit.
struct ToolsShareRequest {
  std::string body;
  std::string title;
  std::string imageName;
  std::string url;
  std::string previewTitle;
  std::string previewDescription;
};

struct ToolsLinks {
  // Asks the tab bar whether it may jump to the page and jumps there; YES when it did.
  std::function<bool(std::string_view pageName)> switchTo;
  // Counts the use of a device tool's screen ("deviceinfo", "clear", "storage") for the medals.
  std::function<void(std::string_view pageName)> onUseSystemFunction;
  // The installed apps plus the predefined ones (PhoneAppsLoader getAllApps).
  std::function<std::vector<MBAppInfo>()> getAllApps;
  // The tab bar's badge of the tab whose root page has that name (nothing removes it), and
  // whether that tab shows one.
  std::function<void(std::string_view pageName, std::optional<std::string> badge)> setBadgeValue;
  std::function<bool(std::string_view pageName)> isShowBadgeForController;
  // The share panel (CvnShare exShowWithData); the completion gets whether the share was sent
  // and the chosen target's operation name.
  std::function<void(const ToolsShareRequest&, std::function<void(bool sent, std::string target)>)> share;
  // Runs the blacklist detector (BlacklistDetector run); it answers once, on the main thread.
  std::function<void(std::function<void(std::vector<BlacklistedApp>)>)> detectBlacklistedApps;
  // The installed apps' record cache holds off its file writes while a clean fills the disk
  // (AppInfoCache stopFileOperation / startFileOperation).
  std::function<void()> stopFileOperation;
  std::function<void()> startFileOperation;

  static ToolsLinks& shared();
  // The calls themselves, each doing the least when its link is missing.
  static bool callSwitchTo(std::string_view pageName);
  static void callOnUseSystemFunction(std::string_view pageName);
  static std::vector<MBAppInfo> callGetAllApps();
  static void callSetBadgeValue(std::string_view pageName, std::optional<std::string> badge);
  static bool callIsShowBadgeForController(std::string_view pageName);
  static void callStopFileOperation();
  static void callStartFileOperation();
  static void callShare(const ToolsShareRequest& request, std::function<void(bool sent, std::string target)> done);
};
