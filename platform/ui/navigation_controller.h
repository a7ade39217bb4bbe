#pragma once
// The navigation controller: a stack of view controllers, the top one's view shown under a
// navigation bar (and over a toolbar when that is shown).
//
// Pushes and pops slide the pages sideways over kControllerTransitionDuration (0.35 s) on the
// run loop's clock when animated and on screen; otherwise they happen at once. Appearance calls
// come in the phone's order: the leaving page's viewWillDisappear, the arriving page's
// viewWillAppear, the delegate's willShow; after the slide the leaving page's viewDidDisappear,
// the arriving page's viewDidAppear, the delegate's didShow. A page leaving the stack still has
// its navigation controller while it is told it will disappear. A new change while a slide runs
// ends that slide first.
//
// Inside a tab bar controller the tab bar is hidden while any page above the root asks for
// hidesBottomBarWhenPushed.
//
// Main thread only.

#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/navigation_bar.h"
#include "platform/ui/view_controller.h"

namespace platform {

class NavigationController;
class Toolbar;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShowViewController(NavigationController& /*navigation*/,
                                                          ViewController& /*controller*/, bool /*animated*/) {}
  virtual void navigationControllerDidShowViewController(NavigationController& /*navigation*/,
                                                         ViewController& /*controller*/, bool /*animated*/) {}
};

class NavigationController : public ViewController, private NavigationBarDelegate {
 public:
  // How long the bars take to slide in or out.
  static constexpr double kHideShowBarDuration = 0.2;

  explicit NavigationController(std::shared_ptr<ViewController> rootViewController = nullptr);
  ~NavigationController() override;

  // --- The stack -----------------------------------------------------------------------------------
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const;
  // What the top page presents, else the top page.
  std::shared_ptr<ViewController> visibleViewController() const;
  // A controller already in the stack is not pushed again (logged).
  virtual void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  // The popped page; null at the root.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // The popped pages, lowest first.
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  // Empty when the controller is not in the stack.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController& controller, bool animated);

  // Held weakly: once the delegate is gone, nobody is called.
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // --- Bars ---------------------------------------------------------------------------------------------
  NavigationBar& navigationBar();
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // Shows the top page's toolbar items; hidden unless asked for.
  Toolbar& toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false);

  // --- ViewController -----------------------------------------------------------------------------------
  TabBarItem& tabBarItem() override;
  void loadView() override;

 protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
  void appearanceForwarded(Appearance state) override;

 private:
  friend class ViewController;
  friend class TabBarController;
  struct Transition;
  enum class Direction { Push, Pop, Replace };

  bool navigationBarShouldPopItem(NavigationBar& bar, NavigationItem& item) override;
  void syncBarItems();
  // Shows the top page in place of `from`, sliding when asked; `leaving` are the pages that left
  // the stack, `arriving` those that joined it.
  void showTop(std::shared_ptr<ViewController> from, Direction direction, bool animated,
               std::vector<std::shared_ptr<ViewController>> leaving,
               std::vector<std::shared_ptr<ViewController>> arriving);
  void finishTransition(const std::shared_ptr<Transition>& transition);
  void settleTransition();
  std::vector<std::shared_ptr<ViewController>> popTo(std::size_t index, bool animated);
  void layoutBars();
  // Lays the bars out again (animated when asked and the controller is on screen) after a bar's
  // hidden flag changed; the bar is hidden at the end unless the flag changed back meanwhile.
  void moveBar(View& bar, const bool& hiddenFlag, bool hidden, bool animated);
  Rect contentFrame() const;
  void showToolbarItems(bool animated);
  // Whether a page above the root asks for the tab bar to go.
  bool hidesBottomBar() const;

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::shared_ptr<NavigationBar> navigationBar_;
  std::shared_ptr<Toolbar> toolbar_;
  // Holds the pages' views and clips them while they slide.
  std::shared_ptr<View> transitionView_;
  bool navigationBarHidden_ = false;
  bool toolbarHidden_ = true;
  std::shared_ptr<Transition> transition_;
};

}  // namespace platform
