#include "shell/home/new_state_view_controller.h"

#include "battery/core/battery.h"
#include "battery/core/battery_charging.h"
#include "battery/ports/launch_overlays_port.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/common.h"
#include "medals/medals_module.h"
#include "messages/center/top_tip_port.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "shell/context/cvn_app.h"
#include "shell/home/electricity_bar_view.h"
#include "shell/home/function_direction_data.h"
#include "shell/home/top_scene_view.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"

using platform::Rect;

namespace {

constexpr const char* kStateSkinChangeNotification = "skin.notification.didChange";
constexpr const char* kStateLaunchImagesHideNotification = "willHideLaunchingImages.notification";
constexpr const char* kStateIntroductionHideNotification = "IntroductionMaskLayer.WillHide.notification";

std::shared_ptr<KTabBarItem>& stateTabItem() {
  static auto* item = [] {
    auto* made = new std::shared_ptr<KTabBarItem>();
    platform::registerReset("home.NewStateViewController.tabItem", [made] { made->reset(); });
    return made;
  }();
  return *item;
}

}  // namespace

std::shared_ptr<NewStateViewController> NewStateViewController::create() {
  std::shared_ptr<NewStateViewController> controller(new NewStateViewController());
  controller->startBatteryTimer();
  return controller;
}

NewStateViewController::NewStateViewController() {
  FunctionDirectionData::sharedSingleton();
  observations_.push_back(platform::NotificationCenter::defaultCenter().observe(kStateSkinChangeNotification, nullptr,
                                                                                [this](const platform::Notification&) {
                                                                                  stateTabItem().reset();
                                                                                  if (isViewLoaded()) unloadPage();
                                                                                }));
}

NewStateViewController::~NewStateViewController() {
  if (folder_) folder_->setDelegate(nullptr);
}

// The next appearance builds the page again with the new skin.
void NewStateViewController::unloadPage() {
  setView(nullptr);
  topSceneView_.reset();
  electricityBarView_.reset();
  functionDirectionView_.reset();
  topTipNotificationView_.reset();
  messageBgImageView_.reset();
  messageCountLabel_.reset();
  topTipPort().get()->topViewHide();
}

void NewStateViewController::startBatteryTimer() {
  timerUpdateBatteryInfo_.start(kBatteryRefreshSeconds, true, [this](platform::Timer&) { updateBatteryInfo(); });
}

std::shared_ptr<KTabBarItem> NewStateViewController::customTabBarItem() {
  std::shared_ptr<KTabBarItem>& item = stateTabItem();
  if (!item) {
    item = KTabBarItem::createWithTitle(platform::localizedString("status"), "tab_icon_state.png",
                                        "tab_icon_state_selected.png");
  }
  return item;
}

// --- Building the page ----------------------------------------------------------------------------

// The height the list's height (and, from iOS 7 on, the ad strip's place) is laid out from,
// whatever height the tab's container later gives the view: the screen less the status bar before
// iOS 7; from iOS 7 on, whose frames end the list and the strip 112 points above it, the screen
// less one point, as the status, navigation and tab bars take 113 (20 + 44 + 49): so the list and
// the strip end at the tab bar's top edge.
double NewStateViewController::layoutHeight() {
  return platform::Screen::main().bounds().size.height - (common::isIos7Later() ? 1 : 20);
}

void NewStateViewController::loadView() { setView(std::make_shared<platform::View>(Rect(0, 0, 320, layoutHeight()))); }

void NewStateViewController::viewDidLoad() {
  buildChildViews();
  navigationItem().setTitle(platform::localizedString("battery_status"));
  view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  observeNotifications();
  buildNavigationButtons();
  updateBatteryInfo();
  isCanShowMessageMark_ = false;
  platform::performAfterDelay(weak_from_this(), "setCanShowMessageMark", {}, 1.0, [this] {
    isCanShowMessageMark_ = true;
    updateNewMessageLabel();
  });
  trackerIsJailBreakDevice();
}

void NewStateViewController::buildChildViews() {
  const double height = view()->bounds().size.height;
  topSceneView_ = std::make_shared<TopSceneView>(Rect(0, 0, 320, 150));
  topSceneView_->setClipsToBounds(true);
  electricityBarView_ = std::make_shared<ElectricityBarView>(Rect(0, 45, 180, 75));
  const double listHeight = height - (common::isIos7Later() ? 262 : 242);
  functionDirectionView_ = std::make_shared<FunctionDirectionView>(Rect(0, 150, 320, listHeight));
  functionDirectionView_->setDelegate(std::static_pointer_cast<NewStateViewController>(shared_from_this()));
  topTipNotificationView_ = std::make_shared<TopTipNotificationView>(Rect(208, 0, 116, 150));
  topTipNotificationView_->setBackgroundColor(platform::Color::clearColor());
  topTipNotificationView_->setDelegate(std::static_pointer_cast<NewStateViewController>(shared_from_this()));
  for (const std::shared_ptr<platform::View>& child :
       {std::shared_ptr<platform::View>(topSceneView_), std::shared_ptr<platform::View>(electricityBarView_),
        std::shared_ptr<platform::View>(functionDirectionView_), std::shared_ptr<platform::View>(topTipNotificationView_)}) {
    view()->addSubview(child);
  }
}

void NewStateViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe("notify.keep_open_when_charging10Days", nullptr,
                                         [this](const platform::Notification&) { customTopTipToKeepOpen(); }));
  observations_.push_back(center.observe("notify.monthfullcharging", nullptr,
                                         [this](const platform::Notification&) { customTopTipToFullcharge(); }));
  observations_.push_back(center.observe("AdMgrHelperOnGetSrvADConfig.notification", nullptr,
                                         [this](const platform::Notification&) { checkShowAdView(); }));
  observations_.push_back(center.observe(kStateIntroductionHideNotification, nullptr,
                                         [this](const platform::Notification&) { onLaunchOverlayHidden(true); }));
  observations_.push_back(center.observe(kStateLaunchImagesHideNotification, nullptr,
                                         [this](const platform::Notification&) { onLaunchOverlayHidden(false); }));
}

// --- Appearance -----------------------------------------------------------------------------------

bool NewStateViewController::launchOverlayShowing() const {
  const std::shared_ptr<LaunchOverlaysPort> overlays = launchOverlaysPort().get();
  return overlays->launchingImagesIsShowing() || overlays->introductionMaskIsShowing();
}

void NewStateViewController::viewWillAppear(bool) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
  medalsOnUseSystemFuction(MedalFunctionState);
  platform::performAfterDelay(weak_from_this(), "customTopTip", {}, 0, [this] { customTopTip(); });
  if (!launchOverlayShowing() && !firstTimeLoad_) topTipNotificationView_->refresh();
}

void NewStateViewController::viewDidAppear(bool) {
  // A live message waits for the heart tick otherwise.
  CvnApp::currentApp().tryCheckLiveMessage();
  recordAction("view.state", nullptr);
  didAppearInView();
}

void NewStateViewController::onLaunchOverlayHidden(bool introduction) {
  if (!introduction && launchOverlaysPort().get()->introductionMaskIsShowing()) return;
  if (AppTabBar::isVisible("state")) didAppearInView();
}

void NewStateViewController::didAppearInView() {
  if (launchOverlayShowing() || !isViewLoaded()) return;
  topSceneView_->startDayNightSwitchTimer();
  if (firstTimeLoad_) {
    playFirstAppearance();
  } else {
    functionDirectionView_->refreshView(FunctionDirectionKind::kAll & ~FunctionDirectionKind::kSavePower);
  }
  stateViewDidAppear_ = true;
  BatteryCharging::sharedInstance().updateChargingState();
  updateBatteryInfo();
  registerMessagesCountChange(true);
  checkShowAdView();
  platform::performAfterDelay(weak_from_this(), "updateNewMessageLabel", {}, 0.3, [this] { updateNewMessageLabel(); });
}

void NewStateViewController::playFirstAppearance() {
  topSceneView_->topSceneViewDoAnination(Battery::sharedInstance().getLevel(), true);
  functionDirectionView_->showWithUpDownInterval(1.0, 0.5);
  platform::performAfterDelay(weak_from_this(), "showTopTips", {}, 1.6,
                              [this] {
    if (topTipNotificationView_) topTipNotificationView_->showAnimatedWithUpDownInterval(0.3, 0.3);
  });
  firstTimeLoad_ = false;
}

void NewStateViewController::viewWillDisappear(bool) {
  stateViewDidAppear_ = false;
  if (folder_ && !folder_->isAnimating()) folder_->close();
  registerMessagesCountChange(false);
}

void NewStateViewController::viewDidDisappear(bool) {
  if (topSceneView_) topSceneView_->stopDayNightSwitchTimer();
}

// --- Battery --------------------------------------------------------------------------------------

void NewStateViewController::onBatteryStateChange(BatteryCharging&, platform::BatteryState, platform::BatteryState) { updateBatteryInfo(); }

void NewStateViewController::onBatteryLevelChange(BatteryCharging&, float, float) {
  updateBatteryInfo();
  if (!firstTimeLoad_ && functionDirectionView_) functionDirectionView_->refreshView(FunctionDirectionKind::kUsefulTime);
}

void NewStateViewController::updateBatteryInfo() {
  if (!firstTimeLoad_ && isViewLoaded()) refreshElectricityBarAnimated(false);
  checkRemindWriteAReview();
}

void NewStateViewController::refreshElectricityBarAnimated(bool animated) {
  const float level = Battery::sharedInstance().getLevel();
  const double seconds = FunctionDirectionData::sharedSingleton().timeRemainWithBatteryPercent(level);
  const int hours = static_cast<int>(seconds / 3600);
  const int minutes = static_cast<int>(seconds / 60) - 60 * hours;
  electricityBarView_->showAnimated(animated, level, hours, minutes, 0.8f, 0.4f, 0.4f);
  topSceneView_->topSceneViewDoAnination(level, false);
  functionDirectionView_->refreshData(FunctionDirectionKind::kUsefulTime);
  functionDirectionView_->setTableToRefreshAfterLaunch(true);
}

// --- Application life -----------------------------------------------------------------------------

void NewStateViewController::appControlWillSuspend(const void*, const platform::Value&) {
  timerUpdateBatteryInfo_.stop();
  if (topSceneView_) topSceneView_->stopDayNightSwitchTimer();
}

void NewStateViewController::appControlWillResume(const void*, const platform::Value&) {
  updateBatteryInfo();
  if (!timerUpdateBatteryInfo_.isRunning()) startBatteryTimer();
  platform::performAfterDelay(weak_from_this(), "customTopTip", {}, 0, [this] { customTopTip(); });
  platform::performAfterDelay(weak_from_this(), "checkShowAdView", {}, 3.0, [this] { checkShowAdView(); });
  platform::performAfterDelay(weak_from_this(), "updateFunctionDirectionWhenGoForeground", {}, 0, [this] {
    if (firstTimeLoad_) return;
    platform::performAfterDelay(weak_from_this(), "refreshViewAll", {}, 0.3, [this] {
      if (functionDirectionView_) functionDirectionView_->refreshViewAll();
    });
  });
  if (topSceneView_) topSceneView_->startDayNightSwitchTimer();
}
