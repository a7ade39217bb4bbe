#pragma once
// View controllers: each owns one screenful of views (its view), loaded the first time it is
// asked for, and hears when that view comes on screen and leaves it.
//
// Loading: view() calls loadView (the default makes a plain view the size of the application
// frame) and then viewDidLoad. A memory warning ("UIApplicationDidReceiveMemoryWarningNotification")
// reaches didReceiveMemoryWarning, whose default drops a loaded view that is not in a window and
// calls viewDidUnload; the next view() loads it again.
//
// Appearance: viewWillAppear, viewDidAppear, viewWillDisappear and viewDidDisappear come in the
// phone's order around window changes, pushes and pops, tab switches and presentations, each
// once per change: the controller leaving is told it will disappear before the one arriving is
// told it will appear, and after the transition the one leaving hears it did disappear before
// the arriving one hears it did appear. A container is told before the children it shows.
//
// Containment: a parent holds its children; a child knows its parent weakly. Navigation and tab
// bar controllers (navigation_controller.h, tab_bar_controller.h) are containers built on it.
//
// Presentation: presentViewController covers the screen with another controller's view (sliding
// up over 0.35 s on the run loop's clock when animated) until it is dismissed. The whole chain of
// ancestors of the presenting controller disappears, as on the phone, so presentingViewController
// answers the top ancestor.
//
// Controllers must be made with std::make_shared. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/observer_list.h"
#include "platform/ui/responder.h"
#include "platform/ui/window.h"

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

// The phone's numbering.
enum class InterfaceOrientation : int { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// Orientations combined as a mask, one bit an orientation.
namespace InterfaceOrientationMask {
inline constexpr unsigned kPortrait = 1u << 1;
inline constexpr unsigned kPortraitUpsideDown = 1u << 2;
inline constexpr unsigned kLandscapeRight = 1u << 3;
inline constexpr unsigned kLandscapeLeft = 1u << 4;
}  // namespace InterfaceOrientationMask

// How long pushes, pops, presentations and dismissals slide.
inline constexpr double kControllerTransitionDuration = 0.35;

class ViewController : public Responder,
                       public RootViewController,
                       public std::enable_shared_from_this<ViewController> {
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  ViewController();
  ~ViewController() override;

  // --- The view -----------------------------------------------------------------------------------
  // Loads the view when it is not loaded yet.
  std::shared_ptr<View> view();
  bool isViewLoaded() const { return view_ != nullptr; }
  // The view, or null while it is not loaded (asking does not load it).
  const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
  // Replaces the view; null unloads it without viewDidUnload, as the phone does.
  void setView(std::shared_ptr<View> view);
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewDidUnload() {}
  virtual void didReceiveMemoryWarning();

  // --- Appearance -----------------------------------------------------------------------------------
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // For containers: starts or ends a change of appearance of this controller and the children it
  // shows. A start that would not change anything (appearing while shown) is ignored, so is an
  // end without a start.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  Appearance appearance() const { return appearance_; }

  // --- Title and bar items --------------------------------------------------------------------------
  const std::string& title() const { return title_; }
  // Also the title of the navigation item and of the tab bar item.
  void setTitle(std::string title);
  NavigationItem& navigationItem();
  // A navigation controller answers its root controller's item while it has none of its own.
  virtual TabBarItem& tabBarItem();
  void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  // Shown by the navigation controller's toolbar while this controller is on top.
  const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
  void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
  void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }

  // --- Orientation: kept, but the screen stays in portrait ------------------------------------------
  virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const;
  virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMask::kPortrait; }
  InterfaceOrientation interfaceOrientation() const { return InterfaceOrientation::Portrait; }

  // --- Containment ------------------------------------------------------------------------------------
  std::shared_ptr<ViewController> parentViewController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  // Calls the child's willMoveToParentViewController(this); the container calls its
  // didMoveToParentViewController itself once the child's view is in place.
  void addChildViewController(std::shared_ptr<ViewController> child);
  // Calls didMoveToParentViewController(null) after leaving; the container calls
  // willMoveToParentViewController(null) first.
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  // The nearest navigation or tab bar controller among the ancestors, or null.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // --- Presentation -----------------------------------------------------------------------------------
  // Ignored (and logged) while this controller's chain already presents one. The completion runs
  // once the presented view is in place and has appeared.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller (or an ancestor) presents, or else the presentation this
  // controller belongs to, with everything presented over it.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated);
  void dismissModalViewController(bool animated);
  std::shared_ptr<ViewController> presentedViewController() const;
  std::shared_ptr<ViewController> presentingViewController() const;
  std::shared_ptr<ViewController> modalViewController() const { return presentedViewController(); }

  // --- Responder and window -----------------------------------------------------------------------------
  // The view's superview.
  std::shared_ptr<Responder> nextResponder() const override;
  std::shared_ptr<View> rootView() override { return view(); }
  void rootViewShownChanged(bool shown) override;

 protected:
  // The children whose appearance follows this controller's; by default those whose views lie
  // in this controller's view.
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
  // The tab bar item set on this controller itself, if any (tabBarItem() makes one when asked).
  TabBarItem* ownTabBarItem() const { return tabBarItem_.get(); }
  // Called at the end of beginAppearanceTransition and endAppearanceTransition, after the children
  // were told, with the new state.
  virtual void appearanceForwarded(Appearance /*state*/) {}

 private:
  struct Presentation;

  // The top ancestor, which presents and is presented for the whole chain.
  ViewController* chainRoot();
  const ViewController* chainRoot() const;
  std::shared_ptr<Presentation> currentPresentation() const;
  void dismissPresentation(const std::shared_ptr<Presentation>& presentation, bool animated,
                           bool presenterReappears, std::function<void()> completion);

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
  bool hidesBottomBarWhenPushed_ = false;
  bool wantsFullScreenLayout_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  bool appearanceAnimated_ = false;

  // The parent holds its children and clears this when it goes, so a plain pointer is safe; it
  // also lets a container adopt children while it is being made.
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  // Set on the presenting controller while it presents; the presented one knows it weakly.
  std::shared_ptr<Presentation> presenting_;
  std::weak_ptr<Presentation> presentedBy_;
  ScopedObservation memoryWarningObservation_;  // ends with the controller
};

}  // namespace platform
