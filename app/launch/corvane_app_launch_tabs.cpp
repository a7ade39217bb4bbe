// The tab set, the push registration and payloads, and the URLs the application is asked to open.
// The work is done by the shell's tab bar, push handler and URL opening.

#include <utility>

#include "app/launch/corvane_app_launch.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/delegate/corvane_app_services.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/cvn_tab_set.h"
#include "shell/tabs/k_page_directory.h"

void CorvaneAppLaunch::createTabBarController() {
  appServices::battery()->batteryCharging_addBackgroundTaskManagerObserver();
  isCreateTabbarController_ = true;
  appServices::plans()->screenSaverDataSource_checkScreenSaverFile();
  const CvnTabSet::Conditions conditions = CvnTabSet::current(
      appServices::net()->remoteSwitchConfigManager_isCleaningModuleOn(),
      appServices::net()->remoteSwitchConfigManager_isShowAppMarketModule());
  std::vector<std::shared_ptr<platform::ViewController>> pages;
  for (const CvnTabSlot& slot : CvnTabSet::slotsFor(conditions)) {
    auto page = KPageDirectory::shared().makePage(slot.pageClass);
    if (!page) continue;
    if (slot.chargingObserver) appServices::battery()->batteryCharging_addObserver(*page);
    if (slot.appControlObserver) addAppControlObserver(dynamic_cast<AppControlObserver*>(page.get()));
    pages.push_back(std::move(page));
  }
  appTabBarController_ = std::make_shared<CvnTabBarController>();
  appTabBarController_->setViewControllers(std::move(pages));
  if (window_) window_->setRootViewController(appTabBarController_);
}

void CorvaneAppLaunch::processsRemoteNotification(const platform::Dictionary& payload) {
  CvnRemotePush::shared().processsRemoteNotification(payload);
}

void CorvaneAppLaunch::registerForRemoteNotifications() {
  platform::Application::shared().registerForRemoteNotificationTypes(platform::RemoteNotificationType::kBadge |
                                                                    platform::RemoteNotificationType::kSound |
                                                                    platform::RemoteNotificationType::kAlert);
}

void CorvaneAppLaunch::activeAPNS(const std::string& token) { CvnRemotePush::shared().activeAPNS(token); }

void CorvaneAppLaunch::willActiveAPNS() { CvnRemotePush::shared().willActiveAPNS(); }

void CorvaneAppLaunch::didReceiveRemoteNotification(platform::Application& /*application*/,
                                                      const platform::Dictionary& payload) {
  CvnRemotePush::shared().remoteNotificationPrecessForApplication(payload);
}

void CorvaneAppLaunch::didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& /*application*/,
                                                                         const platform::Data& token) {
  CvnRemotePush::shared().didRegisterForRemoteNotificationsWithDeviceToken(token);
}

void CorvaneAppLaunch::didFailToRegisterForRemoteNotificationsWithError(platform::Application& /*application*/,
                                                                         const platform::PushRegistrationError& error) {
  CvnRemotePush::shared().didFailToRegisterForRemoteNotificationsWithError(error.code);
}

bool CorvaneAppLaunch::openURL(platform::Application& /*application*/, const std::string& url,
                                 const std::string& sourceApplication, const platform::Value& /*annotation*/) {
  return CvnUrlOpening::shared().openURL(url, sourceApplication);
}

void CorvaneAppLaunch::CvnAppNewVersionAvailable(const std::string& version, const std::string& releaseNote,
                                                   const std::string& updateUrl) {
  CvnUrlOpening::shared().CvnAppNewVersionAvailable(version, releaseNote, updateUrl);
}
