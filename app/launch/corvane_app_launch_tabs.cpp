// The tab set, the push registration and payloads, and the URLs the application is asked to open.
// The work is done by the shell's tab bar, push handler and URL opening.

#include <utility>

#include "app/launch/corvane_app_launch.h"
#include "battery/background/background_task_manager.h"
#include "battery/core/battery_charging.h"
#include "battery/core/battery_charging_observer.h"
#include "net/config/remote_switch_config.h"
#include "plans/night/screen_saver_data_source.h"
#include "platform/ui/application.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/outside/cvn_url_opening.h"
#include "shell/push/cvn_remote_push.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/cvn_tab_set.h"
#include "shell/tabs/k_page_directory.h"

void CorvaneAppLaunch::createTabBarController() {
  BatteryCharging::sharedInstance().addObserver(&BackgroundTaskManager::sharedSingleton());
  isCreateTabbarController_ = true;
  ScreenSaverDataSource::shearedInstance().checkScreenSaverFile();
  const auto switches = RemoteSwitchConfigManager::sharedSingleton().config();
  const CvnTabSet::Conditions conditions =
      CvnTabSet::current(switches->isShowClearModule(), switches->isShowAppMarketModule());
  std::vector<std::shared_ptr<platform::ViewController>> pages;
  for (const CvnTabSlot& slot : CvnTabSet::slotsFor(conditions)) {
    auto page = KPageDirectory::shared().makePage(slot.pageClass);
    if (!page) continue;
    // Tab pages that follow the charge live for the process.
    auto* chargingObserver = dynamic_cast<BatteryChargingObserver*>(page.get());
    if (slot.chargingObserver && chargingObserver) BatteryCharging::sharedInstance().addObserver(chargingObserver);
    if (slot.appControlObserver) addAppControlObserver(dynamic_cast<AppControlObserver*>(page.get()));
    pages.push_back(std::move(page));
  }
  setAppTabBarController(std::make_shared<CvnTabBarController>());
  appTabBarController()->setViewControllers(std::move(pages));
  putTabsIntoWindow();
}

// The launch picture, and a campaign picture with its minimum display time and its tap-away, stays
// over the tabs until it goes by itself; so does an introduction shown before the tabs.
void CorvaneAppLaunch::putTabsIntoWindow() {
  const std::shared_ptr<platform::Window> shown = window();
  if (!shown) return;
  shown->setRootViewController(appTabBarController());
  keepOverlaysOnTop();
}

// The introduction goes over the launch picture, as it does when it shows while the picture fades.
void CorvaneAppLaunch::keepOverlaysOnTop() {
  const std::shared_ptr<platform::Window> shown = window();
  const std::shared_ptr<LaunchView>& launchView = LaunchingImagesManager::sharedSingleton().launchingImageView();
  if (shown && launchView && launchView->superview() == shown) shown->bringSubviewToFront(launchView.get());
  IntroductionMaskLayer::keepAboveTheWindowsViews();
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
