#pragma once
// The tab bar controller: one child controller a tab, the selected one's view shown above a tab
// bar made of the children's tab bar items.
//
// Selecting (setSelectedIndex, setSelectedViewController, or a tap on the bar) swaps the views
// at once, with the appearance calls in the phone's order. Only taps ask the delegate: whether to
// select (answering false leaves everything as it was), then that it did. A tap on the selected
// tab of a navigation controller pops it to its root.
//
// The tab bar goes while the selected navigation controller shows a page above its root that
// hides the bottom bar; the selected view then fills the whole height.
//
// Main thread only.

#include <cstddef>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/tab_bar.h"
#include "platform/ui/view_controller.h"

namespace platform {

class NavigationController;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelectViewController(TabBarController& /*tabs*/,
                                                          ViewController& /*controller*/) {
    return true;
  }
  virtual void tabBarControllerDidSelectViewController(TabBarController& /*tabs*/, ViewController& /*controller*/) {}
};

class TabBarController : public ViewController, private TabBarDelegate {
 public:
  static constexpr std::size_t kNoSelection = std::numeric_limits<std::size_t>::max();

  TabBarController();
  ~TabBarController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  // Keeps the selected controller when it stays, else selects the first tab.
  virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  // kNoSelection while there are no tabs.
  std::size_t selectedIndex() const { return selectedIndex_; }
  // An index beyond the tabs is ignored.
  virtual void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const ViewController& controller);

  TabBar& tabBar() { return *tabBar_; }
  // Held weakly: once the delegate is gone, nobody is called.
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

 private:
  friend class NavigationController;

  bool tabBarShouldSelectItem(TabBar& bar, TabBarItem& item) override;
  void tabBarDidSelectItem(TabBar& bar, TabBarItem& item) override;
  std::size_t indexOfItem(const TabBarItem& item) const;
  void showSelected(const std::shared_ptr<ViewController>& from);
  // The selected navigation controller's stack changed; the tab bar may have to go or come back.
  void bottomBarChanged(const NavigationController& navigation);
  void layoutContent();

  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::size_t selectedIndex_ = kNoSelection;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  std::shared_ptr<TabBar> tabBar_;
  std::shared_ptr<View> transitionView_;
};

}  // namespace platform
