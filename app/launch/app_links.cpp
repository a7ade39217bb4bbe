/*
 * Fills the callback tables through which the home, charging, history and tools screens reach the
 * tab bar, the device readers and the night screen. The installers store closures, most of them
 * thin forwards to a singleton or to a helper in the unnamed namespace. Delegate and tab bar are
 * looked up again on each call and never cached, so links may be installed before either exists.
 * When one is absent, queries answer false or null and commands do nothing.
 */
#include "app/launch/app_links.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "battery/charging/charging_screen_links.h"
#include "battery/history/history_links.h"
#include "plans/night/screen_safe_view_controller.h"
#include "plans/night/screen_saver_data_source.h"
#include "plans/night/total_screen.h"
#include "platform/ui/view_controller.h"
#include "shell/delegate/corvane_app_delegate.h"
#include "shell/home/home_links.h"
#include "shell/intro/introduction_mask_layer.h"
#include "shell/intro/launching_images_manager.h"
#include "shell/tabs/cvn_tab_bar_controller.h"
#include "shell/tabs/k_page_directory.h"
#include "tools/links/tools_links.h"
#include "tools/memory/mem_booster.h"
#include "tools/memory/new_memory_cleaning_view_controller.h"
#include "tools/power/power_status_readers.h"
#include "tools/storage/storage_clean_view_controller.h"
#include "tools/storage/storage_helper.h"

namespace {

// Can be null, so each caller below tests the result before using it.
CorvaneAppDelegate* appDelegate() { return CorvaneAppDelegate::sharedInstance(); }

// False covers both a missing delegate and a switch the delegate turned down; the caller cannot
// tell them apart.
bool switchToPage(std::string_view pageName) {
  CorvaneAppDelegate* delegate = appDelegate();
  return delegate != nullptr && delegate->switchTo(std::string(pageName));
}

// A null observer or a missing delegate drops the registration silently. Nothing is queued for
// later, so an observer that must be heard has to be added once the delegate exists. Only the
// pointer is passed on; no ownership is taken here.
void addAppControlObserver(AppControlObserver* observer) {
  if (CorvaneAppDelegate* delegate = appDelegate(); delegate != nullptr && observer != nullptr) {
    delegate->addAppControlObserver(observer);
  }
}

std::optional<HomeMemoryFigures> homeMemoryFigures() {
  MemBooster& booster = MemBooster::sharedInstance();
  MemoryAmounts amounts = booster.getUsedMem();
  // Gives up only when neither figure is positive. With used = -1 and free = 500 the reading still
  // counts, and used becomes 0 below.
  if (amounts.used <= 0 && amounts.free <= 0) return std::nullopt;
  // The clamp has to come before the cast: -1 turned straight into an unsigned 64-bit value would
  // be 18446744073709551615.
  return HomeMemoryFigures{static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.used, 0)),
                           static_cast<std::uint64_t>(std::max<std::int64_t>(amounts.free, 0)),
                           booster.getHardwareMem()};
}

std::optional<HomeStorageFigures> homeStorageFigures() {
  std::uint64_t total = StorageHelper::getTotalSpace();
  // A total of zero means no reading. Zero free space with a non-zero total is still reported, as
  // a full disk.
  if (total == 0) return std::nullopt;
  return HomeStorageFigures{StorageHelper::getFreeSpace(), total};
}

// The memory and storage pages opened from the home tab show a back item to it.
void markTabPageForBackItem(std::string_view pageName) {
  // Acts on the page object that exists at this moment. If there is none yet, the request is lost
  // rather than remembered, and other page names are ignored.
  if (pageName == NewMemoryCleaningViewController::kPageName) {
    if (auto page = NewMemoryCleaningViewController::currentClearViewController()) page->setIsShowBackItem(true);
  } else if (pageName == StorageCleanViewController::kPageName) {
    if (auto page = StorageCleanViewController::currentStorageViewController()) page->setIsShowBackButton(true);
  }
}

bool isTabPageVisible(std::string_view pageName) {
  std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
  return tabBar && tabBar->isViewControllerVisible(pageName);
}

// The optional goes to the tab bar unchanged, so std::nullopt and an empty string stay distinct
// values.
void setTabBadge(std::string_view pageName, std::optional<std::string> badge) {
  if (std::shared_ptr<CvnTabBarController> tabBar = appTabBar()) tabBar->setBadgeValue(std::move(badge), pageName);
}

}  // namespace

std::shared_ptr<CvnTabBarController> appTabBar() {
  CorvaneAppDelegate* delegate = appDelegate();
  return delegate != nullptr ? delegate->appTabBarController() : nullptr;
}

void installAppLinks() {
  installHomeLinks();
  installChargingScreenLinks();
  installHistoryLinks();
  installNightScreenLinks();
  installToolsLinks();
}

// Overwrites the fields of the shared table in place, so a repeated call replaces the links
// instead of adding to them.
void installHomeLinks() {
  HomeLinks& links = HomeLinks::shared();
  links.networkType = [] { return static_cast<int>(NetworkType::instance().type()); };
  links.gpsStatus = [] { return GPSStatus::Enable(); };
  links.btStatus = [] { return BTStatus::Enable(); };
  links.memory = homeMemoryFigures;
  links.storage = homeStorageFigures;
  links.switchTo = switchToPage;
  links.isPageVisible = isTabPageVisible;
  // The plain string becomes an engaged optional even when empty, so this link never passes
  // std::nullopt to the tab bar.
  links.setBadgeValue = [](std::string_view pageName, std::string badge) { setTabBadge(pageName, std::move(badge)); };
  links.makePage = [](std::string_view className) { return KPageDirectory::shared().makePage(className); };
  links.addAppControlObserver = [](AppControlObserver& observer) { addAppControlObserver(&observer); };
  links.prepareTabPage = markTabPageForBackItem;
  links.launchImagesShowing = [] { return LaunchingImagesManager::sharedSingleton().isShowing(); };
  links.introductionShowing = [] { return IntroductionMaskLayer::isShowing(); };
}

void installChargingScreenLinks() {
  // Filled as a local and handed over whole at the end; a field assigned after the move would not
  // reach the screens.
  ChargingScreenLinks links;
  links.addAppControlObserver = addAppControlObserver;
  links.canJump = [] { return appDelegate() != nullptr && appDelegate()->canJump(); };
  links.remotePushJump = [] { return appDelegate() != nullptr && appDelegate()->remotePushJump(); };
  links.isInBackgroundFetch = [] { return appDelegate() != nullptr && appDelegate()->isInBackgroundFetch(); };
  links.switchToHistoryView = [] {
    if (CorvaneAppDelegate* delegate = appDelegate()) delegate->switchToHistoryView();
  };
  links.canJumpToViewController = [](std::string_view page) {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    return tabBar && tabBar->canJumpToViewController(page);
  };
  // Does not ask canJumpToViewController itself, and reports nothing back when there is no tab
  // bar.
  links.jumpToViewController = [](std::string_view page) {
    if (std::shared_ptr<CvnTabBarController> tabBar = appTabBar()) tabBar->jumpToViewController(page);
  };
  links.tabBarControllerView = []() -> std::shared_ptr<platform::View> {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    return tabBar ? tabBar->view() : nullptr;
  };
  // The weak pointer is moved through, so this link does not keep the delegate alive.
  links.setNightScreenDelegate = [](std::weak_ptr<ScreenSafeViewDelegate> delegate) {
    ScreenSafeViewController::sharedInstance().setDelegate(std::move(delegate));
  };
  links.nightScreenIsShowing = [] { return ScreenSafeViewController::sharedInstance().isShowing(); };
  links.showViewOnScreen = [] { ScreenSafeViewController::sharedInstance().showViewOnScreen(); };
  links.showSwitchButtonAnimation = [] { ScreenSafeViewController::sharedInstance().showSwitchButtonAnimation(); };
  links.hideViewWithUnplug = [] { ScreenSafeViewController::sharedInstance().hideViewWithUnplug(); };
  links.setTotalScreenHidden = [](bool hidden) { TotalScreen::sharedInstance().setHidden(hidden); };
  links.isJumpScreenSaverFromMessage = [] {
    return ScreenSaverDataSource::shearedInstance().IsJumpScreenSaverFromMessage();
  };
  links.setIsJumpScreenSaverFromMessage = [](bool fromMessage) {
    ScreenSaverDataSource::shearedInstance().setIsJumpScreenSaverFromMessage(fromMessage);
  };
  links.launchingImagesIsShowing = [] { return LaunchingImagesManager::sharedSingleton().isShowing(); };
  links.introductionMaskIsShowing = [] { return IntroductionMaskLayer::isShowing(); };
  ChargingScreenLinks::link(std::move(links));
}

void installHistoryLinks() {
  HistoryLinks links;
  links.updateDataStatus = [] {
    // Read once, so the Wi-Fi and cellular flags below describe the same moment.
    std::int32_t network = NetworkType::instance().type();
    HistoryDeviceStatus status;
    status.wifi = network == NetworkType::kWifi;
    // The bound is strict: 2 gives false, 3 gives true.
    status.cellular = network > 2;
    status.location = GPSStatus::Enable();
    status.bluetooth = BTStatus::Enable();
    // Adding a half before the truncating cast rounds to the nearest percent: 0.456 gives 46.1 and
    // then 46, where the cast alone would give 45.
    status.brightness = static_cast<int>(Screen::Brightness() * 100 + 0.5f);
    return status;
  };
  HistoryLinks::link(std::move(links));
}

void installToolsLinks() {
  ToolsLinks& links = ToolsLinks::shared();
  links.switchTo = switchToPage;
  links.setBadgeValue = setTabBadge;
  links.isShowBadgeForController = [](std::string_view pageName) {
    std::shared_ptr<CvnTabBarController> tabBar = appTabBar();
    // False means either that the page has no badge or that there is no tab bar to ask.
    return tabBar && tabBar->isShowBadgeForController(pageName);
  };
}
