// The charging tab's reactions to the battery: the plug-in jump and the night screen, the
// charge-complete alert with its sound replays, and the alerts' handlers.

#include <cmath>

#include "battery/background/background_task_manager.h"
#include "battery/charging/charge_main_view.h"
#include "battery/charging/charging_statistics.h"
#include "battery/charging/charging_view_controller.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/charging_rules.h"
#include "battery/core/un_charge_state.h"
#include "battery/ports/launch_overlays_port.h"
#include "battery/ports/night_screen_port.h"
#include "common/widgets/k_app_toast_view.h"
#include "platform/foundation/format.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/app_tab_bar.h"

namespace {

constexpr double kChargeCompleteLevelTolerance = 1e-10;
constexpr double kChargingTabCheckAfterPlug = 0.1;
constexpr double kChargeCompleteAlertDelay = 1.0;
constexpr double kChargingTabToastDelay = 1.0;
constexpr double kChargeCompleteNotificationDelay = 3;
constexpr double kChargeCompleteNotificationDelayAfterWillComplete = 30;

struct ChargingTabProcessState {
  ChargingState lastCheckedChargingState = ChargingState::Undetermined;
};

ChargingTabProcessState& chargingTabState() {
  return platform::Singleton<ChargingTabProcessState>::get("battery.ChargingViewController");
}

bool chargingTabLevelIsFull() { return std::fabs(Battery::sharedInstance().getLevel() - 1.0) <= kChargeCompleteLevelTolerance; }

bool chargingTabIsChargingStage(ChargingState state) {
  return state == ChargingState::Fast || state == ChargingState::Continuous ||
         state == ChargingState::Trickle;
}

bool chargingTabAppIsActive() {
  return platform::Application::shared().applicationState() == platform::ApplicationState::Active;
}

// Before the program made its state (the tab's own tests), the tab neither jumps nor is fetching.
bool chargingTabMayJump() {
  const CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  return app != nullptr && app->canJump();
}

bool chargingTabPushJumps() {
  const CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  return app != nullptr && app->remotePushJump();
}

bool chargingTabInBackgroundFetch() {
  const CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance();
  return app != nullptr && app->isInBackgroundFetch();
}

}  // namespace

ChargingState ChargingViewController::lastCheckedChargingState() { return chargingTabState().lastCheckedChargingState; }

// --- Plugging in and out ----------------------------------------------------------------------------

void ChargingViewController::onBatteryStateChange(BatteryCharging&, platform::BatteryState oldState, platform::BatteryState newState) {
  const int deviceState = Battery::sharedInstance().getState();
  const bool chargingNow = newState == platform::BatteryState::Charging;
  const bool pluggedIn =
      nLastBatteryState_ != 2 || (oldState != platform::BatteryState::Charging && oldState != platform::BatteryState::Full && chargingNow);
  if (deviceState == 2 && pluggedIn) {
    removeAppDetailView();
    if (chargingTabMayJump() && AppTabBar::canJumpTo(kPageName) && !launchOverlaysPort().get()->launchingImagesIsShowing() &&
        !chargingTabPushJumps()) {
      nightScreenPort().get()->showSwitchButtonAnimation();
      AppTabBar::jumpTo(kPageName);
    }
    std::shared_ptr<platform::NavigationController> navigation = navigationController();
    if (navigation && navigation->topViewController().get() != this) navigation->popToRootViewControllerAnimated(true);
  }
  nLastBatteryState_ = deviceState;
  refreshUI();
  if (vMain_) vMain_->setPlugState();
  platform::performAfterDelay(weak_from_this(), "checkBatteryState", {}, kChargingTabCheckAfterPlug,
                              [this] { checkBatteryState(); });
}

void ChargingViewController::checkBatteryState() {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  const ChargingState lastState = chargingTabState().lastCheckedChargingState;
  std::shared_ptr<LaunchOverlaysPort> overlays = launchOverlaysPort().get();
  const bool introductionShowing = overlays->introductionMaskIsShowing();
  const bool launchImagesShowing = overlays->launchingImagesIsShowing();
  if (state == ChargingState::NotCharging) {
    std::shared_ptr<NightScreenPort> nightScreen = nightScreenPort().get();
    if (nightScreen->isJumpScreenSaverFromMessage()) {
      nightScreen->setIsJumpScreenSaverFromMessage(false);
    } else if (lastState != ChargingState::NotCharging) {
      nightScreen->hideViewWithUnplug();
    }
    hideAlertInNightView();
  } else if (chargingTabIsChargingStage(state) && charging_rules::isIdle(lastState)) {
    if (CAppSetting::sharedInstance().bScreenAutoDisplay() && chargingTabMayJump() && !introductionShowing &&
        !launchImagesShowing && !chargingTabPushJumps()) {
      raiseNightScreenOnPlugIn();
    }
    if (!introductionShowing) interruptTip();
  }
  if (!introductionShowing && !launchImagesShowing) {
    chargingTabState().lastCheckedChargingState = BatteryCharging::sharedInstance().State();
  }
}

void ChargingViewController::raiseNightScreenOnPlugIn() {
  removeAppDetailView();
  if (!AppTabBar::canJumpTo(kPageName)) return;
  AppTabBar::jumpTo(kPageName);
  nightScreenPort().get()->showViewOnScreen();
}

// --- Charge complete and charge end -----------------------------------------------------------------

void ChargingViewController::onChargingStateChange(BatteryCharging&, ChargingState currentState, ChargingState newState) {
  if (newState == ChargingState::Complete && currentState != ChargingState::NotCharging && chargingTabLevelIsFull()) {
    UnChargeState::sharedInstance().CaculateResultAndUpdateToHistoryDb();
    platform::cancelPerformRequests(this, "popAlertDelay", {});
    platform::performAfterDelay(weak_from_this(), "popAlertDelay", {}, kChargeCompleteAlertDelay,
                                [this] { popAlertDelay(); });
  }
  if (newState == ChargingState::NotCharging && currentState >= ChargingState::Fast &&
      currentState <= ChargingState::Complete) {
    UnChargeState::sharedInstance().CaculateResultAndUpdateToHistoryDb();
    platform::performAfterDelay(weak_from_this(), "trackerChargeMark", {}, 0, [this] { trackerChargeMark(); });
  }
}

void ChargingViewController::popAlertDelay() {
  hideAlertInNightView();
  if (!chargingTabLevelIsFull() || BatteryCharging::sharedInstance().State() != ChargingState::Complete) return;
  BackgroundTaskManager& background = BackgroundTaskManager::sharedSingleton();
  background.cancelPlaySoundAndShowAlert();
  const bool night = CAppSetting::sharedInstance().bAlarmInNight() &&
                     BatteryCharging::sharedInstance().bRetIsRemindWhenChargeCompleteInNight();
  if (!CAppSetting::sharedInstance().bAlertWhenChargeComplete()) return;
  nReplayChargingCompleteSoundCount_ = 0;
  stopReplayTimer();
  const bool inFetch = chargingTabInBackgroundFetch();
  if (!inFetch && !background.isAlertedInBackground() && !night) startReplayTimer();
  if (chargingTabAppIsActive() && !inFetch) announceChargeComplete(night);
  else leaveChargeCompleteNotification(night);
}

void ChargingViewController::startReplayTimer() {
  timerReplayChargingCompleteSound_.start(kReplayInterval, true,
                                          [this](platform::Timer&) { onTimerReplayChargingCompleteSound(); });
}

void ChargingViewController::announceChargeComplete(bool night) {
  if (!BackgroundTaskManager::sharedSingleton().isAlertedInBackground() && !night) {
    CvnApp::currentApp().playAudioWithFileName(CAppSetting::sharedInstance().strAlarmSoundFile());
  }
  auto alert = std::make_shared<UIAlertView2>(platform::localizedString("charged"),
                                              platform::localizedString("notice_charging_complete"), std::nullopt,
                                              std::vector<std::string>{platform::localizedString("sure")});
  alert->setDelegate(std::weak_ptr<platform::AlertViewDelegate>(strongSelf()));
  alert->setSelectorPrefix("alertChargingComplete");
  alert->queue();
}

void ChargingViewController::leaveChargeCompleteNotification(bool night) {
  BackgroundTaskManager& background = BackgroundTaskManager::sharedSingleton();
  const CAppSetting& settings = CAppSetting::sharedInstance();
  background.playSoundAndShowAlert(night ? settings.strAlarmSoundFileInNight() : settings.strAlarmSoundFile(),
                                   platform::localizedString("notice_charging_complete"),
                                   background.isWillCompleteAlarmed() ? kChargeCompleteNotificationDelayAfterWillComplete
                                                                      : kChargeCompleteNotificationDelay,
                                   platform::Value(kChargingCompleteTag));
}

void ChargingViewController::onTimerReplayChargingCompleteSound() {
  ++nReplayChargingCompleteSoundCount_;
  if (!chargingTabInBackgroundFetch()) {
    const std::string sound = CAppSetting::sharedInstance().strAlarmSoundFile();
    if (chargingTabAppIsActive()) {
      CvnApp::currentApp().playAudioWithFileName(sound);
    } else {
      BackgroundTaskManager::sharedSingleton().playSoundAndShowAlert(sound, "", kChargeCompleteNotificationDelay,
                                                                     platform::Value(kChargingCompleteTag));
    }
  }
  if (nReplayChargingCompleteSoundCount_ >= kMostReplays) stopReplayTimer();
}

void ChargingViewController::onBackgroundTaskManagerPlaySoundAndShowAlertCallBack(
    const platform::Notification& notification) {
  if (notification.userInfo.empty()) return;
  auto tag = notification.userInfo.find(BackgroundTaskManager::kNotificationUserInfoKey);
  if (tag == notification.userInfo.end()) return;
  if (tag->second == platform::Value(BackgroundTaskManager::kChargeWillFinish)) {
    BackgroundTaskManager::sharedSingleton().setBackgroundAlertTagYESthenNO();
  } else if (tag->second == platform::Value(kChargingCompleteTag)) {
    stopReplayTimer();
  }
}

void ChargingViewController::trackerChargeMark() {
  const std::string score = platform::format("%d", {UnChargeState::sharedInstance().CaculateResult()});
  const std::string name = platform::format("ChargeMark.%@", {platform::Value(score)});
  ChargingStatistics{name, "Data", "健康充电评分", score, name}.record();
}

// --- The night-behaviour offer ----------------------------------------------------------------------

void ChargingViewController::hideAlertInNightView() {
  if (!alertInNightView_) return;
  std::shared_ptr<UIAlertView2> alert = std::move(alertInNightView_);
  alert->dismissWithClickedButtonIndex(0, true);
}

void ChargingViewController::openAlarmInNightSetting(UIAlertView2&, int index) {
  alertInNightView_.reset();
  if (index != 1) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setBool(true, "General.bAlarmInNight");
  defaults.synchronize();
  platform::performAfterDelay(weak_from_this(), "showAlarmInNightSettingSuccess", {}, kChargingTabToastDelay,
                              [this] { showAlarmInNightSettingSuccess(); });
}

void ChargingViewController::showAlarmInNightSettingSuccess() {
  kAppToastView::showText(platform::localizedString("openAlarmInNightSettingSuccess"));
}
