#pragma once
// What the device tools call of subsystems built above them: the share kit, the blacklist detector
// and the installed apps' record cache. The medals hear the tools through
// battery/ports/medal_events_port.h; the installed-apps list, whose `MBAppInfo` is included here
// for the tools' screens, comes through tools/ports/installed_apps_port.h; the tab bar below is
// called directly (shell/tabs/app_tab_bar.h). The providers fill these at start-up; until then
// nothing happens. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ports/installed_apps_port.h"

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
  static void callStopFileOperation();
  static void callStartFileOperation();
  static void callShare(const ToolsShareRequest& request, std::function<void(bool sent, std::string target)> done);
};
