#pragma once
// The charging tab, the page named "charge": the level view with the water and the time left, and
// below it the stage view while the phone charges or the score card while it does not. Around that
// it brings the tab to the person: plugging in selects the charging tab, pops its pushed pages and
// raises the night screen; a completed charge plays the charge-complete sound, queues the
// "charged" alert and replays the sound up to three times 30 s apart (or leaves a notification
// when the application is not in front). It opens the charge history and the charging guide, and
// shares the habit score.
//
// The shell makes one at launch, registers it with the charging state machine
// (BatteryCharging::addObserver) and puts it in the second tab; it lives for the process. It asks
// the application's state and the tab bar below it directly (before the program made its state,
// no jump is allowed and the charge history opens nothing), and reaches the night screen, the
// launch overlays and medals through battery/ports/; it calls the share kit directly.
//
// The animation flag (shouldShowAnimation) is YES while this tab is on screen and not covered by
// the night screen; the water and the rings run their frame timers only then.
//
// Made with std::make_shared. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "battery/background/charging_guide_banner.h"
#include "battery/charging/charge_comment_view.h"
#include "battery/core/battery_charging_observer.h"
#include "battery/core/charging_history_updater.h"
#include "battery/ports/night_screen_port.h"
#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/member_timer.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace platform {
class ImageView;
struct Notification;
}  // namespace platform

class ChargeMainView;
class ChargeStepView;

class ChargingViewController final : public platform::ViewController,
                                     public BatteryChargingObserver,
                                     public KViewControllerProtocol,
                                     public ShareChargeHistoryDelegate,
                                     public ScreenSafeViewDelegate,
                                     public ChargingGuideBannerDelegate,
                                     public AppControlObserver,
                                     public ChargingHistoryUpdaterDelegate,
                                     public UIAlertView2Delegate {
 public:
  static constexpr const char* kPageName = "charge";
  static constexpr double kRefreshInterval = 30;
  static constexpr double kReplayInterval = 30;
  static constexpr int kMostReplays = 3;
  static constexpr const char* kChargingCompleteTag = "playSoundAndShowAlertTagChargingComplete";
  static constexpr const char* kShareMenuNotification = "def_showsharemenu_share_notification";
  static constexpr const char* kChargingShareNotification = "notify_charging_share";

  ChargingViewController();
  ~ChargingViewController() override;

  // --- The page ----------------------------------------------------------------------------------
  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return kPageName; }
  std::string getRecordUsingName() const { return kPageName; }
  static bool shouldShowAnimation();

  // --- Life ----------------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;

  // --- Layout --------------------------------------------------------------------------------------
  void configFrameForStepAndComment();
  void switchStepAndComment() { configFrameForStepAndComment(); }
  void showStepView();
  void showStep(bool showStepView, bool animate);
  void refreshUI();

  // --- Charging events -----------------------------------------------------------------------------
  void onChargingStateChange(BatteryCharging& machine, ChargingState currentState, ChargingState newState) override;
  void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState, platform::BatteryState newState) override;
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  void batteryChargingStateDidChange(BatteryCharging& machine, ChargingState oldState, ChargingState currentState) override;
  void onBatteryStateChangeNotification() { switchStepAndComment(); }
  void checkBatteryState();
  // The last charging state checkBatteryState recorded (-1 at start).
  static ChargingState lastCheckedChargingState();

  // --- History -------------------------------------------------------------------------------------
  void chargingHistoryUpdaterDidChange(ChargingHistoryUpdater&) override {}
  void chargingHistoryWillInsertNewRecord(ChargingHistoryUpdater& updater) override;

  // --- Application life ----------------------------------------------------------------------------
  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // --- The night screen ----------------------------------------------------------------------------
  void screenSafeViewDidShow(platform::ViewController& sender) override;
  void screenSafeViewWillHide(platform::ViewController& sender) override;
  void screenSafeViewIsZero(platform::ViewController& sender, bool movedAside) override;

  // --- Alerts and timers ---------------------------------------------------------------------------
  void popAlertDelay();
  void onTimerReplayChargingCompleteSound();
  void onBackgroundTaskManagerPlaySoundAndShowAlertCallBack(const platform::Notification& notification);
  void stopReplayTimer() { timerReplayChargingCompleteSound_.stop(); }
  bool isReplayTimerRunning() const { return timerReplayChargingCompleteSound_.isRunning(); }
  bool isRefreshTimerRunning() const { return timerUpdateBatteryInfo_.isRunning(); }
  int replayCount() const { return nReplayChargingCompleteSoundCount_; }
  const std::shared_ptr<UIAlertView2>& alertInNightView() const { return alertInNightView_; }
  void setAlertInNightView(std::shared_ptr<UIAlertView2> alert) { alertInNightView_ = std::move(alert); }
  void hideAlertInNightView();
  void interruptTip() { hideAlertInNightView(); }
  void showAlarmInNightSettingSuccess();

  // --- Navigation ----------------------------------------------------------------------------------
  void pushChargeHistory();
  void chargingGuideBannerClicked(ChargingGuideBanner& banner) override;
  void removeAppDetailView();

  // --- Sharing -------------------------------------------------------------------------------------
  void shareChargeHistory(std::shared_ptr<const platform::Image> image) override;
  bool isInWeixinSharePage() override;
  void shareInfo_showMenu(const platform::Notification& notification);
  std::shared_ptr<platform::Image> _createShareImage();
  static std::shared_ptr<platform::Image> mergeImage(const platform::Image& base, const platform::Image& overlay);
  static std::string getImageString();
  static std::string getShareTextString();
  static std::string getSharePageText();
  static std::string wxShareTitleWithResult();
  static std::string wxShareBodyWithResult();
  static std::shared_ptr<platform::Image> wxShareImageWithResult();
  bool saveMergedImage(const std::string& path);
  static bool checkNetEnable();

  // --- Views, for the tab's owner and tests -------------------------------------------------------
  ChargeMainView* mainView() const { return vMain_.get(); }
  ChargeStepView* stepView() const { return vStep_.get(); }
  ChargeCommentView* commentView() const { return vComment_.get(); }
  const std::shared_ptr<const platform::Image>& shareUpImage() const { return shareUpImge_; }

 private:
  void configBarBtnItem();
  void configMainChargeView();
  void configStepView();
  void configCommentView();
  void observeDefaultCenter();
  void registerIntroductionMaskLayer(bool on);
  void registerLaunchingImagesManager(bool on);
  void startRefreshTimer();
  void startReplayTimer();
  void announceChargeComplete(bool night);
  void leaveChargeCompleteNotification(bool night);
  void raiseNightScreenOnPlugIn();
  void trackerChargeMark();
  void _share();
  void openAlarmInNightSetting(UIAlertView2& alert, int index);
  static void setAnimationFlag(bool on);
  std::shared_ptr<ChargingViewController> strongSelf();

  std::shared_ptr<ChargeMainView> vMain_;
  std::shared_ptr<ChargeStepView> vStep_;
  std::shared_ptr<ChargeCommentView> vComment_;
  std::shared_ptr<platform::ImageView> ivLine_;
  std::shared_ptr<const platform::Image> shareUpImge_;
  platform::MemberTimer timerUpdateBatteryInfo_;
  platform::MemberTimer timerReplayChargingCompleteSound_;
  int nReplayChargingCompleteSoundCount_ = 0;
  int nLastBatteryState_ = 0;
  std::shared_ptr<UIAlertView2> alertInNightView_;
  std::shared_ptr<KTabBarItem> tabBarItem_;
  // The subscriptions end with the tab (or when its view is unloaded).
  platform::ScopedObservation batteryStateObservation_;
  platform::ScopedObservation historyObservation_;
  platform::ScopedObservation introductionWillHide_;
  platform::ScopedObservation launchImagesWillHide_;
  std::vector<platform::ScopedObservation> defaultCenterObservations_;
};
