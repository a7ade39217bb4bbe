#pragma once
// The application's root controller: a tab bar controller that wraps each tab page in a navigation
// controller and draws a strip of its own over the system tab bar (background, one button per tab
// with icon, title and an image badge). It refuses tab changes while a memory boost or a storage
// clean runs, opens pages by name (tabs itself, other pages through the page router), marks the
// "more" tab with a badge, and tells everyone which tab was selected or which page is about to open:
//
//   "onTabBarControllerDidSelectButton.notification"         {"name": the selected tab's page name}
//   "onTabBarControllerWillJumpToViewController.notification" {"name": the requested page name}
//
// It is also the delegate of every tab's navigation controller: pushed pages get the themed back
// button and a title view.
//
// The new-module mark of the "more" badge is always seen (the settings store answers so), so the
// "new" badge shows only for a newer application version or the settings' red mark.
//
// Whether a memory boost or a storage clean runs is asked through the port the device tools install
// (shell/ports/shell_ports.h); unlinked, neither runs. Made with std::make_shared; main
// thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/foundation/value.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/tab_bar_controller.h"

namespace platform {
class BarButtonItem;
class Button;
class Image;
class TabBarItem;
class View;
}  // namespace platform

inline constexpr const char* kTabBarDidSelectButtonNotification = "onTabBarControllerDidSelectButton.notification";
inline constexpr const char* kTabBarWillJumpNotification = "onTabBarControllerWillJumpToViewController.notification";

class CvnTabBarController : public platform::TabBarController, public platform::NavigationControllerDelegate {
 public:
  // Subviews of a strip button, by tag.
  static constexpr int kIconTag = 981;
  static constexpr int kTitleTag = 982;
  static constexpr int kBadgeTag = 985;
  static constexpr double kStripWidth = 320;
  static constexpr double kStripHeight = 49;

  CvnTabBarController();
  ~CvnTabBarController() override;

  void setViewControllers(std::vector<std::shared_ptr<platform::ViewController>> controllers,
                          bool animated = false) override;
  void setSelectedIndex(std::size_t index) override;
  void viewWillAppear(bool animated) override;

  bool canJumpToViewController(std::string_view name);
  void jumpToViewController(std::string_view name);

  void setBadgeValue(std::optional<std::string> value, std::string_view controllerName);
  bool isShowBadgeForController(std::string_view controllerName) const;
  void setBadgeValue(std::optional<std::string> value, std::size_t index);
  void setTitle(const std::string& title, std::size_t index);
  void setImage(std::shared_ptr<const platform::Image> image, std::size_t index);

  std::shared_ptr<platform::NavigationController> currentSelectedNavigationController() const;
  bool isViewControllerVisible(std::string_view name, bool* isRoot = nullptr) const;
  static std::shared_ptr<platform::ViewController> NavigationFindRootViewController(
      const platform::NavigationController& navigation);
  static void NavigationControllerPopToRootViewController(platform::NavigationController& navigation);

  // Shows the toast and answers true while a memory boost or a storage clean runs.
  bool isClearingOrCleaningStorage() const;

  void updateMoreButton();
  void onCheckHasNewAppversion();
  void onAppModuleDataSourceUpdate(const platform::Value& userInfo);

  std::shared_ptr<platform::BarButtonItem> navigationBackItem();
  void navigationBackButtonPressed();
  // Callers ask for the tab bar to go; it stays, as it always has.
  void hiddenTabBar(bool /*hide*/, bool /*animated*/) {}

  void navigationControllerWillShowViewController(platform::NavigationController& navigation,
                                                  platform::ViewController& controller, bool animated) override;

  // The drawn strip, null before the first appearance; its buttons in tab order.
  const std::shared_ptr<platform::View>& customTabbarView() const { return customTabbarView_; }
  const std::vector<std::shared_ptr<platform::Button>>& customIconArray() const { return customIconArray_; }
  // The page name of tab i's root page, empty when it answers none.
  std::string tabName(std::size_t index) const;

  // The base image clipped by the mask image's alpha, at the mask's size and scale; none without
  // either image.
  static std::shared_ptr<platform::Image> imageFromMask(const platform::Image* mask, const platform::Image* baseImage);
  // Fits a page's view to the screen's application frame less the strip's height.
  static void _fitViewController(platform::ViewController& page);
  // The "more" tab's two icons ("key_icon_unselected_image", "key_icon_selected_image"), kept
  // from the strip's layout; empty before it.
  const std::map<std::string, std::shared_ptr<const platform::Image>>& moreImageDict() const { return moreImageDict_; }

 private:
  struct TabIcons {
    std::shared_ptr<const platform::Image> unselected;
    std::shared_ptr<const platform::Image> selected;
  };

  std::shared_ptr<platform::ViewController> wrapInNavigation(std::shared_ptr<platform::ViewController> page);
  std::optional<std::size_t> indexOfName(std::string_view name) const;
  std::shared_ptr<platform::ViewController> rootPage(std::size_t index) const;
  void layoutBackgroundAndIcons();
  void layoutBackground();
  void layoutIcons();
  std::shared_ptr<platform::Button> makeButton(std::size_t index, const platform::Rect& frame);
  void observeItem(std::size_t index);
  void stopObservingItems();
  void itemChanged(platform::TabBarItem& item, std::string_view key);
  void setIcon(platform::Button& button, bool selected);
  void itemDidClicked(std::size_t index);
  void popOtherTabsToRoot(std::size_t selected);

  std::shared_ptr<platform::View> customTabbarView_;
  std::vector<std::shared_ptr<platform::Button>> customIconArray_;
  platform::Button* selectedButton_ = nullptr;
  std::vector<TabIcons> iconImageArray_;
  std::map<std::string, std::shared_ptr<const platform::Image>> moreImageDict_;
  std::vector<platform::ScopedObservation> itemObservations_;  // the tab items watched
  // Ends this object's notification subscriptions with it.
  std::vector<platform::ScopedObservation> observations_;
};
