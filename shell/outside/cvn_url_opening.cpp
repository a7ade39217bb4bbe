/*
 * Receives URLs from other applications and announces new versions. An announcement is weighed
 * against the version in the user defaults, queued as an alert that carries its own update link,
 * then recorded in the defaults. The button press returns later through the handler the
 * constructor registers and reads the link from that same alert, so the instance keeps no link
 * itself.
 */
#include "shell/outside/cvn_url_opening.h"

#include "common/ports/usage_statistics_port.h"
#include "common/foundation/server_links.h"
#include "common/foundation/version_string.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/log.h"
#include "platform/foundation/loggable_url.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/format.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/url_opener.h"
#include "shell/context/app_shell_state.h"

namespace {

constexpr const char* kNewVersionAlertPrefix = "alertNewVersionAvailable";

}  // namespace

CvnUrlOpening& CvnUrlOpening::shared() { return platform::Singleton<CvnUrlOpening>::get("shell.CvnUrlOpening"); }

CvnUrlOpening::CvnUrlOpening() {
  // The name joins the prefix that CvnAppNewVersionAvailable gives its alert to the button suffix;
  // with differing prefixes the press would not find this handler.
  alertHandlers().setButtonHandler(std::string(kNewVersionAlertPrefix) + ":clickedButtonAtIndex:",
                                   [this](UIAlertView2& alert, int index) {
                                     alertNewVersionAvailableClickedButtonAtIndex(alert, index);
                                   });
}

void CvnUrlOpening::track(std::string_view name) {
  usageStatisticsPort().get()->trackFuncUsingOnlyV5(name);
}

bool CvnUrlOpening::openURL(const std::string& url, const std::string& /*sourceApplication*/) {
  const AppShellState* application = AppShellState::current();
  if (!application || application->isFinishLaunchingWithOptions()) {
    handleOpenURL(url);
    return true;
  }
  // The step holds the instance weakly and keeps its own copy of the URL, since the caller's
  // string may be gone when the delay ends.
  std::weak_ptr<CvnUrlOpening> weak = weak_from_this();
  platform::performAfterDelay(weak, "applicationHandleOpenURLAfterDelay", platform::Value(url),
                              kOpenURLDelaySeconds, [weak, url] {
                                if (auto opening = weak.lock()) opening->handleOpenURL(url);
                              });
  return true;
}

bool CvnUrlOpening::handleOpenURL(const std::string& /*url*/) { return true; }

void CvnUrlOpening::CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                              const std::string& updateUrl) {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  const std::optional<std::string> announced = defaults.stringForKey(kLastCheckVersionKey);
  // Version parts compare as numbers: with 4.10 stored, 4.2 and 4.10 stop here and 4.11 goes on.
  // With nothing stored, whatever version comes is announced.
  if (announced && CompareVersionStrings(version, *announced) <= 0) return;
  auto alert = std::make_shared<UIAlertView2>(
      platform::format(platform::localizedString("update_alert"), {platform::Value(version)}), releaseNote, this,
      platform::localizedString("cancel"), std::vector<std::string>{platform::localizedString("update_button")});
  alert->setSelectorPrefix(std::string(kNewVersionAlertPrefix));
  alert->setUserContext(platform::Value::dictionary({{"updateurl", platform::Value(updateUrl)}}));
  alert->queue();
  isUpgradeAlertShown_ = true;
  defaults.setObject(platform::Value(platform::Date::fromSince1970(platform::Clock::current().now())),
                     kLastCheckUpdateKey);
  // Written when the alert is queued, not when a button is pressed, so cancelling also silences
  // this version until a greater one comes.
  defaults.setObject(platform::Value(version), kLastCheckVersionKey);
  defaults.synchronize();
  track("update_show_times");
}

void CvnUrlOpening::alertNewVersionAvailableClickedButtonAtIndex(UIAlertView2& alert, int buttonIndex) {
  // Index 0 is the cancel button, which leaves the link unopened and the click uncounted.
  if (buttonIndex != 1) return;
  const std::string url = alert.userContext()["updateurl"].stringValue();
  if (server_links::isWebOrStoreLink(url)) {
    platform::Application::shared().openURL(url);
  } else {
    platform::log("update", "update link dropped: not a web or App Store link: " + platform::loggableUrl(url));
  }
  alert.setUserContext(platform::Value());
  track("update_click_times");
}
