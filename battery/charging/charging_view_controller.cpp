#include "battery/charging/charging_view_controller.h"

#include "appearance/skin/skin_manager.h"
#include "battery/background/background_task_manager.h"
#include "battery/background/charging_guide_view_controller.h"
#include "battery/charging/charge_main_view.h"
#include "battery/charging/charge_step_view.h"
#include "battery/charging/charging_animation_flag.h"
#include "battery/charging/charging_statistics.h"
#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/core/un_charge_state.h"
#include "battery/ports/medal_events_port.h"
#include "battery/ports/night_screen_port.h"
#include "common/helpers/common.h"
#include "net/config/remote_switch_config.h"
#include "net/stats/ga_tracker.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"

namespace {

using platform::Rect;

constexpr const char* kChargingTabIntroductionWillHide = "IntroductionMaskLayer.WillHide.notification";
constexpr const char* kChargingTabLaunchImagesWillHide = "willHideLaunchingImages.notification";
constexpr double kChargingTabPanelWidth = 320;
constexpr double kChargingTabPanelHeight = 200;
// A panel above this line lies parked behind the level view.
constexpr double kChargingTabParkedLine = 240;

double chargingTabMainHeight() { return common::isIphone5orTouch5() ? 255 : 235; }

bool chargingTabShowsClearModule() { return RemoteSwitchConfigManager::sharedSingleton().config()->isShowClearModule(); }

}  // namespace

ChargingViewController::ChargingViewController() {
  setTitle(platform::localizedString("battery_charging"));
  alertHandlers().setButtonHandler("alertChargingComplete:clickedButtonAtIndex:",
                                   [this](UIAlertView2&, int) { stopReplayTimer(); });
  alertHandlers().setButtonHandler("openAlarmInNightSetting:clickedButtonAtIndex:",
                                   [this](UIAlertView2& alert, int index) { openAlarmInNightSetting(alert, index); });
  // Listens from the start, not from its page's loading: a launch on the charger keeps the home tab
  // in front, and the end of the launch picture is when this tab brings itself forward.
  registerIntroductionMaskLayer(true);
  registerLaunchingImagesManager(true);
}

ChargingViewController::~ChargingViewController() {
  platform::cancelPerformRequests(this);
}

std::shared_ptr<ChargingViewController> ChargingViewController::strongSelf() {
  return std::static_pointer_cast<ChargingViewController>(shared_from_this());
}

std::shared_ptr<KTabBarItem> ChargingViewController::customTabBarItem() {
  if (!tabBarItem_) {
    tabBarItem_ = KTabBarItem::createWithTitle(platform::localizedString("charge"),
                                               platform::Image::named("tab_icon_charge.png"),
                                               platform::Image::named("tab_icon_charge_selected.png"));
  }
  return tabBarItem_;
}

bool ChargingViewController::shouldShowAnimation() { return ChargingAnimationFlag::isOn(); }

void ChargingViewController::setAnimationFlag(bool on) { ChargingAnimationFlag::set(on); }

// --- Life ------------------------------------------------------------------------------------------

void ChargingViewController::viewDidLoad() {
  if (!batteryStateObservation_) {
    batteryStateObservation_ =
        Battery::sharedInstance().observeStateChange([this](CvnBatteryCommon&) { onBatteryStateChangeNotification(); });
  }
  if (CorvaneAppDelegate* delegate = CorvaneAppDelegate::sharedInstance()) delegate->addAppControlObserver(this);
  if (!historyObservation_) historyObservation_ = ChargingHistoryUpdater::sharedInstance().observe(this);
  UnChargeState::sharedInstance().checkCaculateResultAndUpdateToHistoryDbWithSupplement();
  if (chargingTabShowsClearModule()) configBarBtnItem();
  configCommentView();
  configStepView();
  configMainChargeView();
  if (!timerUpdateBatteryInfo_.isRunning()) startRefreshTimer();
  observeDefaultCenter();
}

void ChargingViewController::observeDefaultCenter() {
  auto& center = platform::NotificationCenter::defaultCenter();
  defaultCenterObservations_.clear();
  defaultCenterObservations_.push_back(
      center.observe(platform::kApplicationDidEnterBackgroundNotification, nullptr,
                     [this](const platform::Notification&) { applicationDidEnterBackground(); }));
  defaultCenterObservations_.push_back(
      center.observe(platform::kApplicationWillEnterForegroundNotification, nullptr,
                     [this](const platform::Notification&) { applicationWillEnterForeground(); }));
  defaultCenterObservations_.push_back(center.observe(
      BackgroundTaskManager::kNotificationType, nullptr,
      [this](const platform::Notification& n) { onBackgroundTaskManagerPlaySoundAndShowAlertCallBack(n); }));
  defaultCenterObservations_.push_back(center.observe(BackgroundTaskManager::kDidBecomeActiveNotification, nullptr,
                                                      [this](const platform::Notification&) { stopReplayTimer(); }));
  defaultCenterObservations_.push_back(center.observe(
      kShareMenuNotification, nullptr, [this](const platform::Notification& n) { shareInfo_showMenu(n); }));
}

void ChargingViewController::registerIntroductionMaskLayer(bool on) {
  introductionWillHide_.reset();
  if (!on) return;
  introductionWillHide_ = platform::NotificationCenter::defaultCenter().observe(
      kChargingTabIntroductionWillHide, nullptr, [this](const platform::Notification&) {
        platform::performAfterDelay(weak_from_this(), "checkBatteryState", {}, 0, [this] { checkBatteryState(); });
      });
}

void ChargingViewController::registerLaunchingImagesManager(bool on) {
  launchImagesWillHide_.reset();
  if (!on) return;
  launchImagesWillHide_ = platform::NotificationCenter::defaultCenter().observe(
      kChargingTabLaunchImagesWillHide, nullptr, [this](const platform::Notification&) {
        platform::performAfterDelay(weak_from_this(), "checkBatteryState", {}, 0, [this] { checkBatteryState(); });
      });
}

void ChargingViewController::startRefreshTimer() {
  timerUpdateBatteryInfo_.start(kRefreshInterval, true, [this](platform::Timer&) { refreshUI(); });
}

void ChargingViewController::viewWillAppear(bool) {
  vComment_->updateUI();
  vStep_->updateUI();
  setAnimationFlag(true);
  common::setWordShadowAndColor(view().get(), platform::Size(0, 1), platform::Color::fromWhite(0, 0.5));
  refreshUI();
  configFrameForStepAndComment();
  UnChargeState::sharedInstance().refreshDataSource();
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionCharging);
  nightScreenPort().get()->setDelegate(std::weak_ptr<ScreenSafeViewDelegate>(strongSelf()));
}

void ChargingViewController::viewDidAppear(bool) {
  const ChargingState state = BatteryCharging::sharedInstance().State();
  if (state >= ChargingState::Fast && state <= ChargingState::Trickle) {
    std::shared_ptr<NightScreenPort> nightScreen = nightScreenPort().get();
    nightScreen->setTotalScreenHidden(false);
    nightScreen->showSwitchButtonAnimation();
  }
  CvnApp::currentApp().logEvent("view.charge");
  kGATracker::sharedTracker().trackPageview("/视图.充电");
  if (auto stat = TqmStat::sharedInstance()) stat->trackPageviewOnlyV5("view.charge");
}

void ChargingViewController::viewWillDisappear(bool) {
  nightScreenPort().get()->setTotalScreenHidden(true);
}

void ChargingViewController::viewDidDisappear(bool) {
  setAnimationFlag(false);
  nightScreenPort().get()->setDelegate({});
}

void ChargingViewController::viewDidUnload() {
  stopReplayTimer();
  batteryStateObservation_.reset();
  defaultCenterObservations_.clear();
  vMain_.reset();
  ivLine_.reset();
  vStep_.reset();
  vComment_.reset();
}

// --- Layout ----------------------------------------------------------------------------------------

void ChargingViewController::configBarBtnItem() {
  if (navigationItem().rightBarButtonItem()) return;
  auto button = std::make_shared<platform::Button>(common::isIos7() ? Rect(10, 0, 34, 30) : Rect(0, 0, 54, 30));
  button->setImage(UIImage_Skin::imageForName("charge_record_button.png"), platform::ControlState::kNormal);
  button->setAdjustsImageWhenDisabled(true);
  button->setAdjustsImageWhenHighlighted(true);
  button->addTarget(this, "pushChargeHistory", [this](platform::Control&) { pushChargeHistory(); },
                    platform::ControlEvent::kTouchUpInside);
  auto item = std::make_shared<platform::BarButtonItem>();
  item->setCustomView(button);
  navigationItem().setRightBarButtonItem(item);
}

void ChargingViewController::configMainChargeView() {
  if (vMain_) return;
  vMain_ = std::make_shared<ChargeMainView>(Rect(0, 0, kChargingTabPanelWidth, chargingTabMainHeight()));
  ivLine_ = std::make_shared<platform::ImageView>(UIImage_Skin::imageForName("device_info_sep_line.png"));
  ivLine_->setFrame(Rect(0, chargingTabMainHeight(), kChargingTabPanelWidth, 1));
  view()->addSubview(vMain_);
  vMain_->addSubview(ivLine_);
}

void ChargingViewController::configStepView() {
  if (vStep_) return;
  vStep_ = std::make_shared<ChargeStepView>(Rect(0, chargingTabMainHeight(), kChargingTabPanelWidth, kChargingTabPanelHeight));
  vStep_->updateUI();
  view()->addSubview(vStep_);
}

void ChargingViewController::configCommentView() {
  if (vComment_) return;
  vComment_ = std::make_shared<ChargeCommentView>(Rect(0, chargingTabMainHeight(), kChargingTabPanelWidth, kChargingTabPanelHeight));
  vComment_->setDelegate(std::weak_ptr<ShareChargeHistoryDelegate>(strongSelf()));
  view()->addSubview(vComment_);
}

void ChargingViewController::configFrameForStepAndComment() {
  const int deviceState = Battery::sharedInstance().getState();
  if (deviceState == 0 || deviceState == 1) showStep(false, false);
  else showStepView();
}

void ChargingViewController::showStepView() { showStep(chargingTabShowsClearModule(), false); }

void ChargingViewController::showStep(bool showStepView, bool animate) {
  if (!vStep_ || !vComment_) return;
  const Rect shown(0, chargingTabMainHeight(), kChargingTabPanelWidth, kChargingTabPanelHeight);
  const Rect parked(0, 0, kChargingTabPanelWidth, kChargingTabPanelHeight);
  platform::View& incoming = showStepView ? static_cast<platform::View&>(*vStep_) : *vComment_;
  platform::View& outgoing = showStepView ? static_cast<platform::View&>(*vComment_) : *vStep_;
  if (!animate) {
    if (!showStepView) vComment_->updateUI();
    incoming.setFrame(shown);
    outgoing.setFrame(parked);
    return;
  }
  if (incoming.frame().origin.y >= kChargingTabParkedLine) return;
  if (!showStepView) vComment_->updateUI();
  platform::View::animate(platform::kDefaultAnimationDuration, [&incoming, &outgoing, shown] {
    incoming.setFrame(shown);
    Rect raised = outgoing.frame();
    raised.origin.y -= kChargingTabParkedLine;
    outgoing.setFrame(raised);
  });
}

void ChargingViewController::refreshUI() {
  if (!vMain_) return;
  vMain_->setPercent(Battery::sharedInstance().getLevel());
  vMain_->updateTime();
  vStep_->updateUI();
  vComment_->updateUI();
}

// --- Charging events ------------------------------------------------------------------------------

void ChargingViewController::onBatteryLevelChange(BatteryCharging&, float, float) { refreshUI(); }

void ChargingViewController::batteryChargingStateDidChange(BatteryCharging&, ChargingState, ChargingState) { refreshUI(); }

void ChargingViewController::chargingHistoryWillInsertNewRecord(ChargingHistoryUpdater& updater) {
  if (updater.isNeedUpdateChargestar()) UnChargeState::sharedInstance().CaculateResultAndUpdateToHistoryDb();
}

// --- Application life -----------------------------------------------------------------------------

void ChargingViewController::appControlWillSuspend(const void*, const platform::Value&) {
  timerUpdateBatteryInfo_.stop();
}

void ChargingViewController::appControlWillResume(const void*, const platform::Value&) {
  refreshUI();
  if (!timerUpdateBatteryInfo_.isRunning()) startRefreshTimer();
  if (vComment_) vComment_->updateUI();
}

void ChargingViewController::applicationDidEnterBackground() {
  if (vStep_) vStep_->stopAllAnimationAndSetZero();
}

void ChargingViewController::applicationWillEnterForeground() {
  refreshUI();
  if (vComment_) vComment_->updateUI();
}

// --- The night screen -----------------------------------------------------------------------------

void ChargingViewController::screenSafeViewDidShow(platform::ViewController& sender) {
  if (!sender.isViewLoaded() || sender.view()->frame().origin.x <= 0) setAnimationFlag(false);
}

void ChargingViewController::screenSafeViewWillHide(platform::ViewController&) { setAnimationFlag(true); }

void ChargingViewController::screenSafeViewIsZero(platform::ViewController&, bool movedAside) {
  setAnimationFlag(movedAside);
}

// --- Navigation -----------------------------------------------------------------------------------

void ChargingViewController::pushChargeHistory() {
  if (isInWeixinSharePage()) return;
  const bool nightScreenShowing = nightScreenPort().get()->isShowing();
  ChargingStatistics{nightScreenShowing ? "" : "charging.showHistory", "Operation", "按钮点击", "充电.保养记录点击数",
                     "charging.showHistory"}
      .record();
  if (CorvaneAppDelegate* app = CorvaneAppDelegate::sharedInstance()) app->switchToHistoryView();
}

void ChargingViewController::chargingGuideBannerClicked(ChargingGuideBanner&) {
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<ChargingGuideViewController>(), true);
  }
}

void ChargingViewController::removeAppDetailView() {
  std::shared_ptr<platform::View> root = AppTabBar::view();
  if (!root) return;
  const std::vector<std::shared_ptr<platform::View>> subviews = root->subviews();
  for (const std::shared_ptr<platform::View>& subview : subviews) {
    if (subview->tag() == 401) {
      subview->removeFromSuperview();
      return;
    }
  }
}
