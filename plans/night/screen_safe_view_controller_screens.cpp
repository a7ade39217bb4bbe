// The screens the night screen's buttons open over it, and the way back to the night screen.

#include "appearance/skin/skin_manager.h"
#include "net/stats/tqm_stat.h"
#include "plans/night/charge_plan_screen_port.h"
#include "plans/night/night_weather_port.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/total_screen.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_message_center_presenter.h"

namespace {

// The home tab, and over it the message center, moved in from the top, when the home page is what
// its tab shows.
void openMessageCenterOverHome() {
  AppTabBar::switchTo("state");
  std::shared_ptr<CvnTabBarController> tabs = AppTabBar::controller();
  std::shared_ptr<platform::NavigationController> navigation = tabs ? tabs->currentSelectedNavigationController() : nullptr;
  if (!navigation) return;
  if (auto home = std::dynamic_pointer_cast<KMessageCenterPresenter>(navigation->visibleViewController())) {
    home->presentMessageCenterAnimated(true);
  }
}

}  // namespace

void ScreenSafeViewController::present(std::shared_ptr<platform::ViewController> root, bool skinnedBar) {
  if (!root) {
    // Nothing to open (its subsystem is not linked): come straight back to the night screen.
    returnFromScreen(false);
    return;
  }
  // A screen that comes in its own navigation controller (the weather's) is shown as it comes.
  auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(root);
  if (!navigation) navigation = std::make_shared<platform::NavigationController>(root);
  // The window lies over the status bar while the night screen is up, so a screen opened from it
  // takes the whole window: laid out below the hidden bar it would leave an empty band on top.
  // The settings page's table is the screen's height less the bars' 64 points over a transparent
  // page, so the 20 points this gains at the foot show the screens' slate, not the night screen.
  if (std::shared_ptr<platform::Window> window = applicationWindow()) {
    const bool fullWindow = window->windowLevel() >= platform::kWindowLevelStatusBar;
    navigation->setWantsFullScreenLayout(fullWindow);
    if (fullWindow) navigation->view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  }
  platform::NavigationBar& bar = navigation->navigationBar();
  bar.setBackgroundImage(skinnedBar ? UIImage_Skin::imageForName("navigationviewbackground.png")
                                    : platform::Image::named("navigationviewbackground.png"),
                         platform::BarMetrics::Default);
  platform::TitleTextAttributes white;
  white.textColor = platform::Color::whiteColor();
  bar.setTitleTextAttributes(white);
  presentViewController(navigation, true);
  isScreenSafeShow_ = false;
}

void ScreenSafeViewController::intoSettingView() {
  auto settings = std::make_shared<ScreenSafeSettingView>(ScreenSafeSettingView::kFromNightScreen);
  settings->setDelegate(std::dynamic_pointer_cast<ScreenSafeSettingViewDelegate>(shared_from_this()));
  present(settings, true);
}

void ScreenSafeViewController::onAction_popAlarmSetting() {
  present(alarmClockSettingPort().get()->makeSettingPage(
              std::dynamic_pointer_cast<ScreenSafeSettingAlarmClockViewControllerDelegate>(shared_from_this())),
          true);
}

void ScreenSafeViewController::intoChargePlanView() {
  std::weak_ptr<platform::ViewController> self = weak_from_this();
  present(chargePlanScreenPort().get()->makeChargePlanScreen([self] {
            if (auto controller = self.lock()) static_cast<ScreenSafeViewController&>(*controller).dismissChargePlanView();
          }),
          true);
}

void ScreenSafeViewController::onAction_popWeatherSetting() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("screensaver.WeatherShowView");
  std::weak_ptr<platform::ViewController> self = weak_from_this();
  present(nightWeatherPort().get()->makeWeatherScreen([self] {
            if (auto controller = self.lock()) static_cast<ScreenSafeViewController&>(*controller).userCancelInWeatherShowView();
          }),
          true);
}

void ScreenSafeViewController::onAction_popChargingGuide() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("screensaver.LockTimeGuideClick");
  auto picker = std::make_shared<ScreenSafeLockTimeViewController>();
  picker->setDelegate(std::dynamic_pointer_cast<ScreenSafeLockTimeViewControllerDelegate>(shared_from_this()));
  present(picker, false);
}

void ScreenSafeViewController::onAction_popMessageCenter() {
  if (auto stat = TqmStat::sharedInstance()) stat->trackFuncUsing("screensaver.MessageCenter");
  openMessageCenterOverHome();
  hideViewWithoutAnimation();
}

void ScreenSafeViewController::returnFromScreen(bool refreshLook) {
  isScreenSafeShow_ = true;
  if (presentedViewController()) dismissViewController(true);
  makeTimerUpdateRemainTime(true);
  if (refreshLook) v_->refreshImageAndColor();
  clearAutoCount();
  ScreenSaverDataSource& state = ScreenSaverDataSource::shearedInstance();
  state.setIsShowSetting(false);
  state.showScreenSaver();
}

void ScreenSafeViewController::userSelectCancel() { returnFromScreen(false); }
void ScreenSafeViewController::userSelectSave() { returnFromScreen(true); }
void ScreenSafeViewController::dismissChargePlanView() { returnFromScreen(true); }
void ScreenSafeViewController::userCancelSelectedLockTime() { returnFromScreen(true); }
void ScreenSafeViewController::userSelectedLockTime() { v_->refreshGuideSettings(); }

void ScreenSafeViewController::userChangeWeatherConfig() {
  v_->refreshWeather();
  startWeather();
}

void ScreenSafeViewController::userChangeAlarmConfig() { v_->refreshTime(); }
