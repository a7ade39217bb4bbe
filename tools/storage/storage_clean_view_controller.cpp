/*
 * Builds the storage page, keeps it in step with app notifications and the blacklist detector, and
 * turns a finished clean into share content. create() joins the page to its cleaner and records it
 * as the current one; viewDidLoad() then subscribes, builds the views and only after that starts
 * the detector, whose answer uses those views. The page keeps no explicit state variable for
 * pausing: the background and foreground handlers look at which widget is present and fully
 * opaque. A "finishedStorage" notification brings the page back to its starting look.
 */
#include "tools/storage/storage_clean_view_controller.h"

#include <algorithm>
#include <cctype>

#include "appearance/skin/skin_manager.h"
#include "battery/ports/medal_events_port.h"
#include "common/helpers/common.h"
#include "common/helpers/utility_helper.h"
#include "messages/share/cvn_share.h"
#include "net/stats/async_report_result_helper.h"
#include "net/stats/tqm_stat.h"
#include "platform/foundation/format.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/singleton.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "shell/context/cvn_app.h"
#include "shell/tabs/app_tab_bar.h"
#include "shell/tabs/k_tab_bar_item.h"
#include "tools/memory/touch_pause.h"
#include "tools/storage/blacklisted_apps_view.h"
#include "tools/storage/storage_clean_result_view.h"
#include "tools/storage/storage_clean_rules.h"
#include "tools/storage/storage_helper.h"
#include "tools/storage/storage_progress_widgets.h"
#include "tools/storage/storage_scan_views.h"
#include "tools/tab_slide.h"

namespace {

// The page is held weakly, so the registry never keeps it alive, while the tab item is held
// strongly and outlasts any single page.
struct StoragePageRegistry {
  std::weak_ptr<StorageCleanViewController> current;
  std::shared_ptr<KTabBarItem> tabItem;
};

StoragePageRegistry& storagePageRegistry() {
  return platform::Singleton<StoragePageRegistry>::get("tools.StoragePageRegistry");
}

// No touch reaches the application while the share panel opens.
constexpr double kStorageSharePause = 0.2;
constexpr double kStorageNavigationBarHeight = 44;
constexpr double kStorageStatusBarHeight = 20;

// Top of the free-space widget, from which the detecting bar is placed too. On the tall screen the
// widget runs from 64 to 205 and the bar starts at 64 + 150 = 214; otherwise they are 34 to 175
// and 184. Both leave a gap of 9 points.
double storageWidgetTop() { return common::isIphone5orTouch5() ? 64 : 34; }

}  // namespace

// Pages have to be made here and not through the constructor: shared_from_this() works only once a
// shared_ptr owns the object, so the constructor cannot register the page as the cleaner's
// delegate. A newer page replaces the older one as current.
std::shared_ptr<StorageCleanViewController> StorageCleanViewController::create() {
  auto page = std::make_shared<StorageCleanViewController>();
  page->cleaner_->setDelegate(std::static_pointer_cast<StorageCleanViewController>(page->shared_from_this()));
  storagePageRegistry().current = page;
  return page;
}

// Null before the first create() and again once the current page has been destroyed.
std::shared_ptr<StorageCleanViewController> StorageCleanViewController::currentStorageViewController() {
  return storagePageRegistry().current.lock();
}

StorageCleanViewController::StorageCleanViewController() : cleaner_(std::make_shared<StorageCleaner>()) {
  setTitle(platform::localizedString("storageClean_title"));
}

StorageCleanViewController::~StorageCleanViewController() {
  platform::cancelPerformRequests(this);
}

// The item is made on the first call and then handed out again, also to a page created later, so
// its title is looked up once.
std::shared_ptr<KTabBarItem> StorageCleanViewController::customTabBarItem() {
  auto& item = storagePageRegistry().tabItem;
  if (!item) {
    item = KTabBarItem::createWithTitle(platform::localizedString("storageClean_title"), "tab_icon_storage.png",
                                        "tab_icon_storage_selected.png");
  }
  return item;
}

// The order matters. The detector may answer at once, and its answer touches the detecting bar and
// the start button, so both must exist before runDetector() is called.
void StorageCleanViewController::viewDidLoad() {
  view()->setBackgroundColor(platform::Color::clearColor());
  observeNotifications();
  buildViews();
  buildStartButton();
  runDetector();
}

// The detector belongs to the installed-apps subsystem; without it the page is ready at once and
// shows no warning.
void StorageCleanViewController::runDetector() {
  // The bare this is used only after the weak pointer shows that the page still exists; an answer
  // that comes later is dropped.
  storageCleanAppsPort().get()->detectBlacklistedApps([weak = weak_from_this(), this](std::vector<BlacklistedApp> apps) {
    if (weak.lock()) blacklistAppsDetected(std::move(apps));
  });
}

void StorageCleanViewController::forceRestart() {
  if (!blacklistedAppsView_ || blacklistedAppsView_->isHidden() || !isViewLoaded() || !view()->window()) return;
  detectingBarView_->showDetectingState();
  // Moving the pointer out empties the member at once. The detector's next answer then builds a
  // new warning and does not pull the fading one off the screen halfway.
  std::shared_ptr<BlacklistedAppsView> warning = std::move(blacklistedAppsView_);
  // The fade's completion lives in the warning's own layer: it holds the warning weakly.
  platform::View::animate(
      0.3, [warning] { warning->setAlpha(0); },
      [fading = std::weak_ptr<BlacklistedAppsView>(warning)](bool) {
        if (auto gone = fading.lock()) gone->removeFromSuperview();
      });
  runDetector();
}

std::shared_ptr<platform::View> StorageCleanViewController::makePlaceholderView(const platform::Rect& frame) {
  auto placeholder = std::make_shared<platform::View>(frame);
  placeholder->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  placeholder->setTag(kPlaceholderTag);
  view()->addSubview(placeholder);
  return placeholder;
}

std::shared_ptr<platform::View> StorageCleanViewController::makePlaceholderViewOver(platform::View& covered) {
  std::shared_ptr<platform::View> parent = covered.superview();
  if (!parent) return nullptr;
  // A view's frame is given in its superview's coordinates, which is why the blank goes into that
  // parent and not into the page's own view.
  auto placeholder = std::make_shared<platform::View>(covered.frame());
  placeholder->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  placeholder->setTag(kPlaceholderTag);
  parent->insertSubviewAbove(placeholder, &covered);
  return placeholder;
}

// An empty answer only settles the bar. Otherwise a new warning replaces the old one, and the bar
// settles when the slide is over.
void StorageCleanViewController::blacklistAppsDetected(std::vector<BlacklistedApp> apps) {
  if (apps.empty()) {
    detectingBarView_->showDetectedState();
    return;
  }
  // Fits the 86.5-point warning between the detecting bar and the start button: 288 to 374.5
  // between 234 and 393 on the tall screen, 208.5 to 295 between 204 and 308 otherwise.
  const double top = common::isIphone5orTouch5() ? 288 : 208.5;
  if (blacklistedAppsView_) blacklistedAppsView_->removeFromSuperview();
  // Starts just past the right edge, so that the animation below slides it in. It ends at x 23.75,
  // which centres 272.5 points on a 320-point page.
  blacklistedAppsView_ = std::make_shared<BlacklistedAppsView>(platform::Rect(view()->bounds().size.width, top, 272.5, 86.5), std::move(apps));
  // The warning shares the start button's visibility. If the answer comes while the button is
  // hidden, the warning takes its place unseen until resetToReadyToClean() shows both.
  blacklistedAppsView_->setHidden(actionButton_->isHidden());
  view()->insertSubviewBelow(blacklistedAppsView_, actionButton_.get());
  const platform::Rect shown(23.75, top, 272.5, 86.5);
  // The animation works on its own reference, so it still moves this warning if the member is
  // replaced or emptied meanwhile.
  std::shared_ptr<BlacklistedAppsView> warning = blacklistedAppsView_;
  platform::View::animate(
      1, [warning, shown] { warning->setFrame(shown); },
      [weak = weak_from_this(), this](bool) {
        if (weak.lock()) detectingBarView_->showDetectedState();
      });
}

// The order of adding sets the stacking. The scanning view goes in first and the dark background
// covers its top: the background reaches down to 477, or 367, while the scanning view begins at
// 339, or 249. The widgets come later and so lie above the background.
void StorageCleanViewController::buildViews() {
  const bool tall = common::isIphone5orTouch5();
  scanningView_ = std::make_shared<ScanningView>(platform::Rect(0, tall ? 339 : 249, 320, ScanningView::kBandHeight));
  view()->addSubview(scanningView_);
  backgroundView_ = std::make_shared<platform::View>(platform::Rect(0, 0, 320, tall ? 477 : 367));
  backgroundView_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
  view()->addSubview(backgroundView_);
  // The line is a sibling of the background and not its child, so it does not follow when the
  // background moves; code that moves one has to move the other.
  backgroundBottomLine_ = std::make_shared<platform::View>(platform::Rect(0, backgroundView_->frame().size.height, 320, 1));
  backgroundBottomLine_->setBackgroundColor(platform::Color::fromWhite(0, 0.5));
  view()->addSubview(backgroundBottomLine_);
  freeSpaceView_ = std::make_shared<FreeSpaceView>(platform::Rect(0, storageWidgetTop(), 320, 141));
  freeSpaceView_->updateDisplayingValue(StorageHelper::getFreeSpace());
  view()->addSubview(freeSpaceView_);
  detectingBarView_ = std::make_shared<DetectingBarView>(platform::Rect(0, storageWidgetTop() + 150, 320, 20));
  detectingBarView_->showDetectingState();
  view()->addSubview(detectingBarView_);
  // Clear and as high as the page less its bars: added as the band rolls down, it lets the band
  // cover the scanning icons as it goes.
  const double bars = kStorageNavigationBarHeight + (common::isIos7Later() ? kStorageStatusBarHeight : 0);
  // Made here but not yet added to the page. With 44 points of navigation bar and, from iOS 7 on,
  // 20 of status bar, a page 568 points high gives a panel of 504.
  resultView_ = std::make_shared<StorageCleanResultView>(platform::Rect(0, 0, 320, view()->bounds().size.height - bars));
}

void StorageCleanViewController::buildStartButton() {
  actionButton_ = std::make_shared<platform::Button>(platform::Rect(23.75, common::isIphone5orTouch5() ? 393 : 308, 272.5, 45));
  actionButton_->setBackgroundImage(UIImage_Skin::imageForName("cl_btn_clear.png"), platform::ControlState::kNormal);
  std::string title = platform::localizedString("storageClean_scann");
  // std::toupper is undefined for negative values, so each byte passes through unsigned char
  // first. In the default C locale only a to z change, which leaves the bytes of multibyte UTF-8
  // letters as they are.
  std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  actionButton_->setTitle(title, platform::ControlState::kNormal);
  actionButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::kNormal);
  actionButton_->setTitleShadowColor(platform::Color::fromWhite(0, 0.2), platform::ControlState::kNormal);
  actionButton_->titleLabel().setShadowOffset({0, 1});
  actionButton_->titleLabel().setFont(common::isIos5Later() ? platform::Font::named("HelveticaNeue-Light", 19)
                                                            : platform::Font::systemFont(19));
  actionButton_->addTarget(this, "kickOffScan", [this](platform::Control&) { kickOffScan(); }, platform::ControlEvent::kTouchUpInside);
  view()->addSubview(actionButton_);
}

// The handlers capture a bare this, which relies on observations_ being a member that ends the
// subscriptions with the page. Calling this twice would make one notification run its handler
// twice.
void StorageCleanViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  observations_.push_back(center.observe("knotification_share_storageClean", nullptr,
                                         [this](const platform::Notification& n) { shareCleanResult(n); }));
  observations_.push_back(
      center.observe("finishedStorage", nullptr, [this](const platform::Notification&) { resetToReadyToClean(); }));
  observations_.push_back(center.observe("storage_showBadge", nullptr, [](const platform::Notification&) {
    AppTabBar::setBadge(kPageName, std::string("1"));
  }));
  observations_.push_back(center.observe("UIApplicationDidEnterBackgroundNotification", nullptr,
                                         [this](const platform::Notification&) { enterBackground(); }));
  observations_.push_back(center.observe("UIApplicationWillEnterForegroundNotification", nullptr,
                                         [this](const platform::Notification&) { enterForeground(); }));
}

void StorageCleanViewController::showStorageCleanViewWithPushAnimation() { slideTabPageIn(*this); }

void StorageCleanViewController::viewWillAppear(bool) {
  medalEventsPort().get()->onUseSystemFuction(MedalFunctionSystem);
  // The report waits 0.1 s and is tied to the page, whose destructor cancels requests still
  // pending.
  platform::performAfterDelay(weak_from_this(), "trackPageview", {}, 0.1, [] {
    if (auto stat = TqmStat::sharedInstance()) stat->trackPageview("/StorageCleanPage");
  });
  freeSpaceView_->updateDisplayingValue(StorageHelper::getFreeSpace());
  // The flag has to be set before the page appears and serves one appearance: viewDidAppear()
  // clears it, so the next plain visit sets the item to null and the button goes.
  navigationItem().setLeftBarButtonItem(
      isShowBackButton_ ? UtilityHelper::marketNavBackButton(this, "back", [](platform::Control&) { AppTabBar::switchTo("state"); })
                        : nullptr);
}

// Undoes what a clean left on the page: the free space is read afresh, the counters and flags are
// cleared, and the button and any warning return. The result panel is only taken off the page,
// since the same object serves the next clean. The detector is not run again; the bar goes
// straight to its detected state.
void StorageCleanViewController::resetToReadyToClean() {
  freeSpaceView_->updateDisplayingValue(StorageHelper::getFreeSpace());
  freeSpaceView_->setHidden(false);
  resultView_->removeFromSuperview();
  actionButton_->setHidden(false);
  freeSpaceBeforeCleaning_ = 0;
  spaceCleaned_ = 0;
  cleanedFlag_ = false;
  percentCountingDoneFlag_ = false;
  detectingBarView_->showDetectedState();
  if (blacklistedAppsView_) blacklistedAppsView_->setHidden(false);
}

// An alpha of exactly 1 marks the widget now in use; one that is missing or faded out does not
// count. The percentage run is looked at first, and only that branch also stops the timer that
// keeps the screen lit.
void StorageCleanViewController::enterBackground() {
  if (percentView_ && percentView_->alpha() == 1) {
    percentView_->stop();
    stopDontDimTimer();
    scanningView_->stopScanning();
  } else if (countDownView_ && countDownView_->alpha() == 1) {
    countDownView_->stop();
    scanningView_->stopScanning();
  }
}

// Mirrors enterBackground(): the tests and their order must stay the same in both, or a widget
// stopped there would not be resumed here. With neither widget running, a visible free-space
// figure is read again, as it may have changed while the app was away.
void StorageCleanViewController::enterForeground() {
  if (percentView_ && percentView_->alpha() == 1) {
    percentView_->resume();
    startDontDimTimer();
    scanningView_->startScanning();
  } else if (countDownView_ && countDownView_->alpha() == 1) {
    countDownView_->resume();
    scanningView_->startScanning();
  } else if (!freeSpaceView_->isHidden()) {
    freeSpaceView_->updateDisplayingValue(StorageHelper::getFreeSpace());
  }
}

// Builds the share texts from two amounts: the one in the notification, empty if the key is
// absent, and the stored total. With "120" and a total of "900", the title takes 120, the
// description 900, and the longer text takes both plus the string getScordString() gives for 120.
void StorageCleanViewController::shareCleanResult(const platform::Notification& notification) {
  pauseTouchesFor(kStorageSharePause);
  auto found = notification.userInfo.find("alreadyClean");
  const std::string already = found == notification.userInfo.end() ? std::string() : found->second.stringValue();
  const std::string total =
      StorageCleanRules::getTotalCleanedMB(AsyncReportResultHelper::storedTotalMB(AsyncReportResultHelper::kTotalStorageKey));
  auto data = CvnShareData::dataWithTitle(
      platform::format(platform::localizedString("storageClean_weixin_shareContent"), {total}),
      platform::format(platform::localizedString("storageClean_shareContent"),
                       {already, total, StorageCleanRules::getScordString(already)}),
      "https://itunes.apple.com/app/id" + std::to_string(CvnApp::currentApp().appId()) + "?mt=8");
  data->imageName = "share_storage_clean.png";
  data->image = UIImage_Skin::imageForName(data->imageName);
  data->imgIcon = data->image;
  data->strTitle = platform::format(platform::localizedString("share_storage_title"), {already});
  data->strDescirption = platform::format(platform::localizedString("share_storage_description"), {total});
  // The callback captures nothing from the page, so it does not depend on the page still being
  // there when the panel closes. A share that did not succeed posts and counts nothing.
  CvnShare::exShowWithData(std::move(data), shared_from_this(), [](const CvnShareResult& shared) {
    if (!shared.succeed()) return;
    // Without a share item the target is empty, so the notification carries an empty type and the
    // statistic's name ends at "Kind".
    const std::string target = shared.shareItem() ? shared.shareItem()->opName : std::string();
    platform::NotificationCenter::defaultCenter().post("notify_charging_share", nullptr,
                                                       {{"wherebeshare", platform::Value(6)}, {"sharetype", platform::Value(target)}});
    if (auto stat = TqmStat::sharedInstance()) {
      stat->trackFuncUsing("StorageCleanShare.Kind" + target, std::optional<std::string_view>("ClickButton"));
    }
  });
}

// Each tick sets the flag to false and then true, so it makes a real change and does not just
// repeat the value already set. It ends on true, which keeps the screen lit until the next tick.
void StorageCleanViewController::startDontDimTimer() {
  dontDimTimer_.start(kKeepLitInterval, true, [](platform::Timer&) {
    platform::Application::shared().setIdleTimerDisabled(false);
    platform::Application::shared().setIdleTimerDisabled(true);
  });
}

// The timer stops before the flag is cleared, as a later tick would switch dimming off again.
// Without the reset the screen would stay lit after the run.
void StorageCleanViewController::stopDontDimTimer() {
  dontDimTimer_.stop();
  platform::Application::shared().setIdleTimerDisabled(false);
}
