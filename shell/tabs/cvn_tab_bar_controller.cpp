/*
 * Runs the tabs and the drawn strip above them. A click enters through itemDidClicked and a jump
 * by name through jumpToViewController; both stop while a boost or clean runs, and for a tab page
 * both end in setSelectedIndex, which updates icons, page stacks, seen marks and the "more" badge
 * before announcing the tab. customIconArray_ runs parallel to the tabs and is empty until the
 * strip is drawn, so badge, title and image changes before that are dropped, not kept for later.
 */
#include "shell/tabs/cvn_tab_bar_controller.h"

#include <utility>

#include "appearance/skin/skin_manager.h"
#include "common/widgets/image_badge_view.h"
#include "common/widgets/k_app_toast_view.h"
#include "common/widgets/page_controls.h"
#include "platform/foundation/debug_check.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/string_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "shell/ports/shell_ports.h"
#include "shell/settings/c_app_setting.h"
#include "shell/tabs/k_tab_bar_controller_extension.h"
#include "shell/tabs/k_view_controller_protocol.h"

namespace {

constexpr const char* kCheckHasNewAppVersionNotification = "onCheckHasNewAppVersion.notification";
constexpr const char* kAppModuleDataSourceUpdateNotification = "onAppModuleDataSourceUpdate.notification";
// The app-module list's update type that brings back the new-module mark.
constexpr int kAppModuleUpdateTypeNewModules = 4;
// Selecting this tab marks the new-version and new-module marks seen.
constexpr std::size_t kTabIndexThatSeesMarks = 4;

}  // namespace

CvnTabBarController::CvnTabBarController() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Both callbacks hold a bare this. observations_ is the last member and so is destroyed first,
  // which ends the subscriptions before the strip and icons they use are gone.
  observations_.push_back(center.observe(kCheckHasNewAppVersionNotification, nullptr,
                                         [this](const platform::Notification&) { onCheckHasNewAppversion(); }));
  observations_.push_back(center.observe(kAppModuleDataSourceUpdateNotification, nullptr,
                                         [this](const platform::Notification& notification) {
                                           onAppModuleDataSourceUpdate(platform::Value(notification.userInfo));
                                         }));
}

CvnTabBarController::~CvnTabBarController() {
  if (customTabbarView_) customTabbarView_->removeFromSuperview();
}

// The order matters: pages are wrapped before the base class takes them, and the icons are laid
// out again before tab 0 is selected, so that the new buttons get their selected state. Each call
// therefore also announces a selection of tab 0.
void CvnTabBarController::setViewControllers(std::vector<std::shared_ptr<platform::ViewController>> controllers,
                                             bool animated) {
  BC_DCHECK_MAIN_THREAD();
  for (auto& controller : controllers) controller = wrapInNavigation(std::move(controller));
  TabBarController::setViewControllers(std::move(controllers), animated);
  if (customTabbarView_) layoutIcons();
  setSelectedIndex(0);
}

std::shared_ptr<platform::ViewController> CvnTabBarController::wrapInNavigation(
    std::shared_ptr<platform::ViewController> page) {
  // A page that already is a navigation controller is returned as it is, without this delegate or
  // the bar styling below.
  if (std::dynamic_pointer_cast<platform::NavigationController>(page)) return page;
  auto navigation = std::make_shared<platform::NavigationController>(std::move(page));
  auto self = std::static_pointer_cast<CvnTabBarController>(shared_from_this());
  // The delegate is weak, so the tabs and this controller do not keep each other alive.
  // shared_from_this() rules out setting tabs from the constructor.
  navigation->setDelegate(std::weak_ptr<platform::NavigationControllerDelegate>(self));
  navigation->navigationBar().setBarStyle(platform::BarStyle::Black);
  navigation->navigationBar().setClipsToBounds(true);
  UINavigationBar_Additions::setImage(navigation->navigationBar(),
                                      UIImage_Skin::imageForName("navigationviewbackground.png"));
  return navigation;
}

// Does not ask whether a boost or clean runs; callers that must respect that check it first.
void CvnTabBarController::setSelectedIndex(std::size_t index) {
  BC_DCHECK_MAIN_THREAD();
  for (std::size_t i = 0; i < customIconArray_.size(); ++i) setIcon(*customIconArray_[i], i == index);
  popOtherTabsToRoot(index);
  TabBarController::setSelectedIndex(index);
  if (index == kTabIndexThatSeesMarks) {
    CAppSetting::sharedInstance().setBCheckedNewVersionTabBar(true);
    CAppSetting::sharedInstance().setBCheckedNewAppmoduleTabBar(true);
  }
  // Comes after the seen marks are stored, because the badge is worked out from them. Selecting
  // index 4 thus clears a "new" badge at once, while the red mark's "1" stays.
  updateMoreButton();
  platform::NotificationCenter::defaultCenter().post(kTabBarDidSelectButtonNotification, nullptr,
                                                     {{"name", platform::Value(tabName(index))}});
}

// Switching tabs resets the other tabs to their root pages.
void CvnTabBarController::popOtherTabsToRoot(std::size_t selected) {
  const auto& tabs = viewControllers();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    // The selected tab is left out, so choosing the tab already in front does not reset its pushed
    // pages here.
    if (i == selected) continue;
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabs[i])) {
      NavigationControllerPopToRootViewController(*navigation);
    }
  }
}

void CvnTabBarController::itemDidClicked(std::size_t index) {
  if (isClearingOrCleaningStorage()) return;
  const auto& tabs = viewControllers();
  if (index >= tabs.size()) return;
  // The delegate hears of the click before the selection changes.
  if (auto delegate = this->delegate()) delegate->tabBarControllerDidSelectViewController(*this, *tabs[index]);
  setSelectedIndex(index);
}

// Boosting is asked first, so only its toast appears if both run. The toast comes with the
// question itself, so even canJumpToViewController shows it.
bool CvnTabBarController::isClearingOrCleaningStorage() const {
  std::shared_ptr<CleaningProgressPort> cleaning = cleaningProgressPort().get();
  if (cleaning->isBoostingInProgress()) {
    kAppToastView::showText(platform::localizedString("boostSimultaneously"));
    return true;
  }
  if (cleaning->isCleaningInProgress()) {
    kAppToastView::showText(platform::localizedString("operateSimultaneously"));
    return true;
  }
  return false;
}

// A running boost or clean refuses every name, the tabs' own pages included. Otherwise the tabs
// are searched first and the router is asked only about the rest.
bool CvnTabBarController::canJumpToViewController(std::string_view name) {
  if (isClearingOrCleaningStorage()) return false;
  if (indexOfName(name)) return true;
  return KTabBarControllerExtension::canJumpToViewController(name);
}

void CvnTabBarController::jumpToViewController(std::string_view name) {
  if (!canJumpToViewController(name)) return;
  // Posted after permission is given and before anything moves, so observers still find the old
  // page in front. For a tab page the selection notice follows from setSelectedIndex.
  platform::NotificationCenter::defaultCenter().post(kTabBarWillJumpNotification, nullptr,
                                                     {{"name", platform::Value(std::string(name))}});
  if (auto index = indexOfName(name)) {
    setSelectedIndex(*index);
    return;
  }
  KTabBarControllerExtension::jumpToViewController(name);
}

// Null for an index out of range or an empty navigation stack. The callers' dynamic_cast turns
// null into null, so such a tab simply has no name.
std::shared_ptr<platform::ViewController> CvnTabBarController::rootPage(std::size_t index) const {
  const auto& tabs = viewControllers();
  if (index >= tabs.size()) return nullptr;
  if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabs[index])) {
    return NavigationFindRootViewController(*navigation);
  }
  return tabs[index];
}

std::string CvnTabBarController::tabName(std::size_t index) const {
  auto* page = dynamic_cast<KViewControllerProtocol*>(rootPage(index).get());
  return page ? page->name() : std::string();
}

std::optional<std::size_t> CvnTabBarController::indexOfName(std::string_view name) const {
  for (std::size_t i = 0; i < viewControllers().size(); ++i) {
    // The shared_ptr from rootPage ends with this statement; the page stays alive because its tab
    // still holds it.
    auto* page = dynamic_cast<KViewControllerProtocol*>(rootPage(i).get());
    if (page && page->name() == name) return i;
  }
  return std::nullopt;
}

void CvnTabBarController::setBadgeValue(std::optional<std::string> value, std::string_view controllerName) {
  if (auto index = indexOfName(controllerName)) setBadgeValue(std::move(value), *index);
}

bool CvnTabBarController::isShowBadgeForController(std::string_view controllerName) const {
  auto index = indexOfName(controllerName);
  if (!index || *index >= customIconArray_.size()) return false;
  return customIconArray_[*index]->viewWithTag(kBadgeTag) != nullptr;
}

// Existing badges go first, so a new value replaces the old one and a missing value only removes
// it. The tag set on the new badge is how the next call and isShowBadgeForController find it.
void CvnTabBarController::setBadgeValue(std::optional<std::string> value, std::size_t index) {
  if (index >= customIconArray_.size()) return;
  platform::Button& button = *customIconArray_[index];
  while (auto badge = button.viewWithTag(kBadgeTag)) badge->removeFromSuperview();
  if (!value) return;
  auto badge = ImageBadgeView::badgeWithImage("newVersionMark.png");
  badge->setFrame(platform::Rect(28, 3, badge->frame().width(), badge->frame().height()));
  badge->titleLabel()->setText(*value);
  badge->setTag(kBadgeTag);
  button.addSubview(badge);
}

void CvnTabBarController::setTitle(const std::string& title, std::size_t index) {
  if (index >= customIconArray_.size()) return;
  if (auto label = std::dynamic_pointer_cast<platform::Label>(customIconArray_[index]->viewWithTag(kTitleTag))) {
    label->setText(title);
  }
}

void CvnTabBarController::setImage(std::shared_ptr<const platform::Image> image, std::size_t index) {
  if (index >= customIconArray_.size()) return;
  if (auto icon = std::dynamic_pointer_cast<platform::ImageView>(customIconArray_[index]->viewWithTag(kIconTag))) {
    icon->setImage(std::move(image));
  }
}

std::shared_ptr<platform::NavigationController> CvnTabBarController::currentSelectedNavigationController() const {
  return std::dynamic_pointer_cast<platform::NavigationController>(selectedViewController());
}

// Compares the name with the root page of the selected tab, not with the page on top. With a
// detail page pushed over the root, the root's name still gives true and isRoot becomes false; on
// a false answer isRoot is left untouched.
bool CvnTabBarController::isViewControllerVisible(std::string_view name, bool* isRoot) const {
  auto navigation = currentSelectedNavigationController();
  if (!navigation) return false;
  auto root = NavigationFindRootViewController(*navigation);
  auto* page = dynamic_cast<KViewControllerProtocol*>(root.get());
  if (!page || page->name() != name) return false;
  if (isRoot) *isRoot = navigation->topViewController() == root;
  return true;
}

std::shared_ptr<platform::ViewController> CvnTabBarController::NavigationFindRootViewController(
    const platform::NavigationController& navigation) {
  const auto& stack = navigation.viewControllers();
  return stack.empty() ? nullptr : stack.front();
}

void CvnTabBarController::NavigationControllerPopToRootViewController(platform::NavigationController& navigation) {
  navigation.popToRootViewControllerAnimated(false);
}

// The first matching reason wins: the red mark gives "1" even when a newer version is also
// waiting. With no reason the badge stays empty, and passing that on removes a badge shown
// earlier.
void CvnTabBarController::updateMoreButton() {
  const CAppSetting& settings = CAppSetting::sharedInstance();
  std::optional<std::string> badge;
  if (settings.isShowRedBadgeOnMore()) {
    badge = "1";
  } else if (settings.bHasNewVersion() && !settings.bCheckedNewVersionTabBar()) {
    badge = "new";
  } else if (!settings.bCheckedNewAppmoduleTabBar()) {
    badge = "new";
  }
  setBadgeValue(std::move(badge), std::string_view("more"));
}

void CvnTabBarController::onCheckHasNewAppversion() { updateMoreButton(); }

void CvnTabBarController::onAppModuleDataSourceUpdate(const platform::Value& userInfo) {
  if (userInfo["type"].intValue() != kAppModuleUpdateTypeNewModules) return;
  // Stored before updateMoreButton runs, as that reads its marks from the settings and not from
  // the notification.
  CAppSetting::sharedInstance().setBCheckedNewAppmoduleTabBar(false);
  updateMoreButton();
}
