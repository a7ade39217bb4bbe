#pragma once
// The home status tab, page name "state": the day scene at the top, the battery bar with the level
// and the usable time over it, the tip strip on the right of the scene and the guidance list below.
// It refreshes the bar every 60 s (also while another tab is shown, not while the application is
// suspended) and on battery events, runs the tip checks when it is shown (at most every 10 s),
// badges the market tab for new limited-free apps and asks once for a store review.
//
// The application delegate makes the one instance, registers it with the charging state machine and
// as an application-control observer, and makes it the root of the first tab. Page jumps go through
// the tab bar (AppTabBar). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battery/core/battery_charging_observer.h"
#include "common/helpers/k_folder.h"
#include "common/widgets/ui_alert_view2.h"
#include "platform/foundation/member_timer.h"
#include "platform/foundation/observer_list.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/app_control_observer.h"
#include "shell/home/function_direction_view.h"
#include "shell/home/top_tip_notification_view.h"
#include "shell/tabs/k_message_center_presenter.h"
#include "shell/tabs/k_view_controller_protocol.h"
#include "shell/tabs/k_weather_view_presenter.h"

class ElectricityBarView;
class kADViewDelegate;
class TopSceneView;
namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class NewStateViewController final : public platform::ViewController,
                                     public BatteryChargingObserver,
                                     public AppControlObserver,
                                     public KViewControllerProtocol,
                                     public KMessageCenterPresenter,
                                     public KWeatherViewPresenter,
                                     public FunctionDirectionViewDelegate,
                                     public TopTipNotificationViewDelegate,
                                     public KFolderDelegate {
 public:
  static constexpr double kBatteryRefreshSeconds = 60.0;
  static constexpr double kTipCheckSpacingSeconds = 10.0;
  // The tab showNewFreeApps selects, without asking the tab bar.
  static constexpr std::size_t kNewFreeAppsTabIndex = 3;

  // Starts the 60 s refresh and observes the skin change; the view is built on first use.
  static std::shared_ptr<NewStateViewController> create();
  ~NewStateViewController() override;

  // --- Tab page --------------------------------------------------------------------------------------
  std::shared_ptr<KTabBarItem> customTabBarItem() override;
  std::string name() const override { return "state"; }
  std::string getRecordUsingName() const { return "consumption"; }

  // --- View life ------------------------------------------------------------------------------------
  void loadView() override;
  static double layoutHeight();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didAppearInView();

  // --- Battery --------------------------------------------------------------------------------------
  void onChargingStateChange(BatteryCharging&, ChargingState, ChargingState) override {}
  void onBatteryStateChange(BatteryCharging& machine, platform::BatteryState oldState, platform::BatteryState newState) override;
  void onBatteryLevelChange(BatteryCharging& machine, float oldLevel, float newLevel) override;
  void updateBatteryInfo();
  void refreshElectricityBarAnimated(bool animated);

  // --- Application life -----------------------------------------------------------------------------
  void appControlWillSuspend(const void* sender, const platform::Value& object) override;
  void appControlWillResume(const void* sender, const platform::Value& object) override;

  // --- Tip checks, review, market badge, messages, ads ----------------------------------------------
  void customTopTip();
  bool needOpenTip();
  bool needFullChargeTip();
  void customTopTipToKeepOpen();
  void customTopTipToFullcharge();
  void CheckFreeLimitedCount(bool succeeded, int count, const std::string& appName);
  void addNewBadgeToMarketTabWithCount(const std::string& count);
  void updateNewMessageLabel();
  void updateNewMessageLabelWithAnimation();
  void messageCenterButtonPressed();
  // The message center pushed without the push's slide, moved in from the top over 0.25 s instead.
  void presentMessageCenterAnimated(bool animated) override;
  static constexpr const char* kMessageCenterTransitionKey = "pushFromBottom";
  void moreButtonPressed();
  // The full-charge reminder's buttons: the second opens the maintenance page when the tab bar lets
  // it. Nothing shows that reminder yet.
  void alertRemindFullCharging_clickedButtonAtIndex(int buttonIndex);
  void checkShowAdView();
  void adViewWillShow(double adHeight);
  void adViewWillHide();
  void alertRemindWriteAReview(int buttonIndex);

  // --- Page actions ---------------------------------------------------------------------------------
  void showUsefulTime() override;
  void showOptimizeSavePowerView() override;
  void showPhoneOperationCondition() override;
  void showChargingConditionMonthly() override;
  void showConsumeItems() override;
  void showNewMedals() override;
  // Nothing calls it: the market root shows a back button and the fourth tab comes forward
  // directly, recorded as the free-apps row is.
  void showNewFreeApps() override;
  void showStorage() override;
  // Keeps the index; nothing reads it.
  void switchToViewAtIndex(int index) { switchToViewIndex_ = index; }
  // Closes the page's folder, when it has one.
  void closeFolderButtonPressed();
  // Seconds as hours and minutes, "01  02".
  static std::string formateTime(double seconds);
  // The colours of the usable-time list's shine in the current skin: its first shine colour (the
  // second where the skin has no first) and its cell colour, each only when the skin gives it. No
  // shine is ever started, so the list goes nowhere.
  std::vector<platform::Color> startTimeAnimation() const;
  void showFreeMarketAppView(std::int32_t jumpType, const platform::Value& jumpData) override;
  bool _jumpToTarget(const std::string& target, const platform::Value& args, unsigned type);
  void jumpToAppDetails(const platform::Value& details);
  void jumpToAppAlbumView(const platform::Value& album);
  void willShowWeatherView(bool weatherOn, bool showSearch) override;

  // --- Tip strip answers ----------------------------------------------------------------------------
  bool getChargePlanEnable() override;
  std::optional<platform::Date> getRecentChargePlan() override;
  std::string getRecentChargePlanTypeDescription() override;
  bool getWeatherInfoEnable() override;
  std::optional<std::string> getRecentWeatherLocation() override;
  std::string getRecentWeatherTemperatureRange() override;
  int getRecentWeatherCode() override;
  bool getPMInfoEnable() override;
  std::string getPMNumberValue() override;
  bool shouldShowUp() override { return !firstTimeLoad_; }
  std::optional<std::string> getAlertTitile() override;
  std::optional<std::string> getAlertShowIconName() override;
  std::optional<std::string> getAlertShowIconBackName() override;
  void userPressedTopAlarmButton() override;
  void userPressedTopWeatherButton(bool weatherOn, bool showSearch) override;
  void userPressedTopPMButton(bool weatherOn) override;

  // --- Folder ---------------------------------------------------------------------------------------
  // The page's folder; nothing on the page opens one. Closing it removes it and lets it go.
  void folderDidClose(KFolder& folder) override;

  // --- For tests and pictures -----------------------------------------------------------------------
  bool firstTimeLoad() const { return firstTimeLoad_; }
  bool stateViewDidAppear() const { return stateViewDidAppear_; }
  bool isBatteryTimerRunning() const { return timerUpdateBatteryInfo_.isRunning(); }
  ElectricityBarView* electricityBarView() const { return electricityBarView_.get(); }
  TopSceneView* topSceneView() const { return topSceneView_.get(); }
  FunctionDirectionView* functionDirectionView() const { return functionDirectionView_.get(); }
  TopTipNotificationView* topTipNotificationView() const { return topTipNotificationView_.get(); }
  platform::Label* messageCountLabel() const { return messageCountLabel_.get(); }
  platform::ImageView* messageBgImageView() const { return messageBgImageView_.get(); }
  platform::View* adView() const { return adView_.get(); }
  int switchToViewIndex() const { return switchToViewIndex_; }
  const std::shared_ptr<KFolder>& folder() const { return folder_; }
  // Gives the page a folder, which tells the page as it goes.
  void setFolder(std::shared_ptr<KFolder> folder);

 private:
  NewStateViewController();
  void startBatteryTimer();
  void unloadPage();
  void observeNotifications();
  void buildChildViews();
  void buildNavigationButtons();
  void onLaunchOverlayHidden(bool introduction);
  void playFirstAppearance();
  void checkRemindWriteAReview();
  void customTopTipThread();
  void needFreeLimitedTip();
  void trackerIsJailBreakDevice();
  void hideMessageBgImageView();
  void registerMessagesCountChange(bool add);
  void pushPage(const std::string& className, bool animated = true);
  void recordAction(const char* name, const char* analyticsAction);
  bool launchOverlayShowing() const;

  std::shared_ptr<TopSceneView> topSceneView_;
  std::shared_ptr<ElectricityBarView> electricityBarView_;
  std::shared_ptr<FunctionDirectionView> functionDirectionView_;
  std::shared_ptr<TopTipNotificationView> topTipNotificationView_;
  std::shared_ptr<platform::ImageView> messageBgImageView_;
  std::shared_ptr<platform::Label> messageCountLabel_;
  std::shared_ptr<platform::View> adView_;
  std::shared_ptr<KFolder> folder_;
  // The ad strip's host, which the strip holds only weakly.
  std::shared_ptr<kADViewDelegate> adHost_;
  platform::MemberTimer timerUpdateBatteryInfo_;
  UIAlertView2Delegate alertDelegate_;
  bool firstTimeLoad_ = true;
  bool stateViewDidAppear_ = false;
  bool isCanShowMessageMark_ = false;
  bool isCustoming_ = false;
  bool hasCustomed_ = false;
  bool isWaitingMarketCheck_ = false;
  int switchToViewIndex_ = 0;
  platform::ScopedObservation messageCountObservation_;  // while the message count is watched
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
