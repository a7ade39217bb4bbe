#pragma once
// URLs other applications open the application with, and the alert announcing a new version.
//
// A URL that arrives before the launch has finished its main steps is handled 3 s later; the
// platform is answered true at once either way. The announced version's update link is opened only
// when it is a web or App Store link.
//
// The launch's state comes through a link (unlinked, the launch counts as finished), the statistics
// recorder through common/ports/usage_statistics_port.h. The process-wide instance; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/widgets/ui_alert_view2.h"

class CvnUrlOpening : public UIAlertView2Delegate, public std::enable_shared_from_this<CvnUrlOpening> {
 public:
  static constexpr double kOpenURLDelaySeconds = 3;
  static constexpr const char* kLastCheckVersionKey = "App.LastCheckVersion";
  static constexpr const char* kLastCheckUpdateKey = "App.LastCheckUpdate";

  struct Links {
    std::function<bool()> isFinishLaunchingWithOptions;
  };
  static CvnUrlOpening& shared();
  static void link(Links links);
  static Links& linked();

  CvnUrlOpening();

  bool openURL(const std::string& url, const std::string& sourceApplication);
  // Nothing to do for any URL yet: it is logged ("open") and accepted.
  bool handleOpenURL(const std::string& url);

  void CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                 const std::string& updateUrl);
  void alertNewVersionAvailableClickedButtonAtIndex(UIAlertView2& alert, int buttonIndex);
  bool isUpgradeAlertShown() const { return isUpgradeAlertShown_; }

 private:
  static void track(std::string_view name);

  bool isUpgradeAlertShown_ = false;
};
