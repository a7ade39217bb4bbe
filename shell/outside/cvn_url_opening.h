#pragma once
// URLs other applications open the application with, and the alert announcing a new version.
//
// A URL that arrives before the launch has finished its main steps is handled 3 s later; the
// platform is answered true at once either way. The announced version's update link is opened only
// when it is a web or App Store link.
//
// Whether the launch has finished is the application's (AppShellState; without an application the
// launch counts as finished), the statistics recorder is reached through
// common/ports/usage_statistics_port.h. The process-wide instance; main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "common/widgets/ui_alert_view2.h"

class CvnUrlOpening : public UIAlertView2Delegate, public std::enable_shared_from_this<CvnUrlOpening> {
 public:
  static constexpr double kOpenURLDelaySeconds = 3;
  static constexpr const char* kLastCheckVersionKey = "App.LastCheckVersion";
  static constexpr const char* kLastCheckUpdateKey = "App.LastCheckUpdate";

  static CvnUrlOpening& shared();

  CvnUrlOpening();

  bool openURL(const std::string& url, const std::string& sourceApplication);
  // Accepts any URL and does nothing with it: the application opens no page for a link.
  bool handleOpenURL(const std::string& url);

  void CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl);
  void alertNewVersionAvailableClickedButtonAtIndex(UIAlertView2& alert, int buttonIndex);
  bool isUpgradeAlertShown() const { return isUpgradeAlertShown_; }

 private:
  static void track(std::string_view name);

  bool isUpgradeAlertShown_ = false;
};
