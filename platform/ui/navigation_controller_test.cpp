/*
 * Puts pages on a navigation controller in a window, changes the stack and the bars, and checks
 * the calls and the layout that follow. The pages and the delegate write into one shared list of
 * strings, so a single comparison covers the order of calls across all of them. The list has to be
 * cleared before the step whose calls are compared. Animated changes run on the main run loop's
 * clock, which the tests move by hand: half a duration to look into a slide, then a whole one to
 * be well past its end.
 */
#include "platform/ui/navigation_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch_dispatcher.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Writes its appearance and moves into the shared list, and whether it still had its navigation
// controller when told it would disappear.
class Page : public ViewController {
 public:
  Page(std::string name, Events& events) : name_(std::move(name)), events_(events) {}
  void viewDidLoad() override { note("didLoad"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  // No expected list holds the "alone" form, so a pop that cut the page's link to its navigation
  // controller before this call would fail the comparison.
  void viewWillDisappear(bool) override { note(navigationController() ? "willDisappear" : "willDisappear alone"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  // A null parent means the page is being taken out, so one override gives two different entries.
  void willMoveToParentViewController(ViewController* parent) override { note(parent ? "willMove" : "willLeave"); }
  void didMoveToParentViewController(ViewController* parent) override { note(parent ? "didMove" : "didLeave"); }

 private:
  void note(const std::string& what) { events_.push_back(name_ + " " + what); }
  std::string name_;
  Events& events_;
};

// Notes the delegate's calls in the same list as the pages' own, so their place among the
// appearance calls is checked too. Only the will-show entry tells whether the change was animated,
// as in "willShow second animated".
class ShowLog : public NavigationControllerDelegate {
 public:
  explicit ShowLog(Events& events) : events_(events) {}
  void navigationControllerWillShowViewController(NavigationController&, ViewController& c, bool animated) override {
    events_.push_back(std::string("willShow ") + c.title() + (animated ? " animated" : ""));
  }
  void navigationControllerDidShowViewController(NavigationController&, ViewController& c, bool) override {
    events_.push_back("didShow " + c.title());
  }

 private:
  Events& events_;
};

class Navigation : public ::testing::Test {
 protected:
  // Puts the root page on screen first and clears the list last, so a test starts with a root that
  // has already loaded and appeared and sees none of those calls.
  void SetUp() override {
    root_->setTitle("root");
    navigation_->setDelegate(delegate_);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    events_.clear();
  }

  std::shared_ptr<Page> page(const std::string& name) {
    auto made = std::make_shared<Page>(name, events_);
    made->setTitle(name);
    return made;
  }
  // Moves the run loop's clock without real waiting; slides progress and end only as far as a test
  // advances them.
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }
  // Where a page lies in the navigation controller's view.
  Rect placeInNavigation(ViewController& controller) {
    std::shared_ptr<View> view = controller.view();
    // The page must be on a navigation stack when this is asked, because the controller it finds
    // here is used directly.
    std::shared_ptr<View> container = controller.navigationController()->view();
    return view->convertRectToView(view->bounds(), container.get());
  }
  // Where the page is drawn now, across the screen.
  double shownX(ViewController& controller) { return controller.view()->layer().presentation().frame().minX(); }

  // Declared before the members below because their initializers already use it: the delegate and
  // the root page take a reference to it. It is also destroyed after them.
  Events events_;
  std::shared_ptr<ShowLog> delegate_ = std::make_shared<ShowLog>(events_);
  std::shared_ptr<Page> root_ = page("root");
  std::shared_ptr<NavigationController> navigation_ = std::make_shared<NavigationController>(root_);
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(Navigation, TheRootAppearsWithTheNavigationControllerUnderItsBar) {
  auto fresh = std::make_shared<NavigationController>(page("first"));
  fresh->setDelegate(delegate_);
  window_->setRootViewController(fresh);
  // The page joins its controller before anything appears, and the old root is fully gone before
  // the new page even loads its view. The first showing is not animated, so the entry is a plain
  // "willShow first".
  EXPECT_EQ(events_, (Events{"first willMove", "first didMove", "root willDisappear", "root didDisappear",
                             "first didLoad", "first willAppear", "willShow first", "first didAppear",
                             "didShow first"}));
  // The controller's view is 460 high: the bar takes the top 44 and the page the remaining 416.
  EXPECT_EQ(placeInNavigation(*fresh->topViewController()), Rect(0, 44, 320, 416));
  EXPECT_EQ(fresh->navigationBar().frame(), Rect(0, 0, 320, 44));
  EXPECT_EQ(fresh->navigationBar().titleLabel().text(), "first");
}

TEST_F(Navigation, PushAndPopTellBothPagesInThePhonesOrderWithTheSlideOnTheClock) {
  // Both ways must give the same calls in the same order; only the moment of the later ones and
  // the "animated" mark differ. Each round makes a new second page, so "didLoad" is expected both
  // times.
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    events_.clear();
    auto second = page("second");
    navigation_->pushViewController(second, animated);
    Events started{"second willMove", "second didLoad", "root willDisappear", "second willAppear",
                   animated ? "willShow second animated" : "willShow second"};
    // These come at the end of the slide, or within the push itself when it is not animated.
    Events ended{"root didDisappear", "second didAppear", "second didMove", "didShow second"};
    if (animated) {
      EXPECT_EQ(events_, started);
      // Half-way, the new page is still coming in from the right while the root has already moved
      // off to the left.
      advance(kControllerTransitionDuration / 2);
      EXPECT_GT(shownX(*second), 0);
      EXPECT_LT(shownX(*second), 320);
      EXPECT_LT(shownX(*root_), 0);
      advance(kControllerTransitionDuration);
    }
    // Joins the two halves, so one comparison serves the animated and the immediate push.
    started.insert(started.end(), ended.begin(), ended.end());
    EXPECT_EQ(events_, started);
    EXPECT_EQ(navigation_->topViewController(), second);
    EXPECT_EQ(second->navigationController(), navigation_);
    // A covered page stays on the stack, but its view is taken out of the hierarchy.
    EXPECT_EQ(root_->view()->superview(), nullptr);

    events_.clear();
    EXPECT_EQ(navigation_->popViewControllerAnimated(animated), second);
    if (animated) {
      advance(kControllerTransitionDuration / 2);
      EXPECT_GT(shownX(*second), 0);
      advance(kControllerTransitionDuration);
    }
    // The root's view was kept while covered, so no second "root didLoad" is expected. The popped
    // page is told it will leave before it disappears, but leaves only after the root has
    // appeared.
    EXPECT_EQ(events_, (Events{"second willLeave", "second willDisappear", "root willAppear",
                               animated ? "willShow root animated" : "willShow root", "second didDisappear",
                               "root didAppear", "second didLeave", "didShow root"}));
    EXPECT_EQ(second->navigationController(), nullptr);
    EXPECT_EQ(second->view()->superview(), nullptr);
  }
}

TEST_F(Navigation, PoppingToAPageOrTheRootSkipsThePagesInBetween) {
  auto second = page("second");
  auto third = page("third");
  auto fourth = page("fourth");
  navigation_->setViewControllers({root_, second, third, fourth});
  EXPECT_EQ(navigation_->navigationBar().items().size(), 4u);
  events_.clear();

  EXPECT_EQ(navigation_->popToViewController(*second, false),
            (std::vector<std::shared_ptr<ViewController>>{third, fourth}));
  // Only the fourth page was on screen, so only it disappears. The third is told of leaving but
  // never loads or appears, and the second loads its view now, when it is first needed.
  EXPECT_EQ(events_, (Events{"third willLeave", "fourth willLeave", "second didLoad", "fourth willDisappear",
                             "second willAppear", "willShow second", "fourth didDisappear", "second didAppear",
                             "third didLeave", "fourth didLeave", "didShow second"}));
  // The fourth page is no longer on the stack, so nothing is popped.
  EXPECT_TRUE(navigation_->popToViewController(*fourth, false).empty());

  EXPECT_EQ(navigation_->popToRootViewControllerAnimated(false), std::vector<std::shared_ptr<ViewController>>{second});
  // The last page cannot be popped: the result is null and the stack keeps its root.
  EXPECT_EQ(navigation_->popViewControllerAnimated(false), nullptr);
  EXPECT_EQ(navigation_->viewControllers(), std::vector<std::shared_ptr<ViewController>>{root_});
  EXPECT_EQ(navigation_->navigationBar().items().size(), 1u);
}

TEST_F(Navigation, ANewChangeDuringASlideEndsTheSlideFirst) {
  auto second = page("second");
  auto third = page("third");
  navigation_->pushViewController(second, true);
  // Stops inside the first slide, so the next push meets a change that is still running.
  advance(0.1);
  navigation_->pushViewController(third, true);
  // The second page is already on its way out, although the time for its own slide in has not
  // passed.
  EXPECT_EQ(second->appearance(), ViewController::Appearance::Disappearing);
  advance(kControllerTransitionDuration);
  EXPECT_EQ(second->appearance(), ViewController::Appearance::Disappeared);
  EXPECT_EQ(third->appearance(), ViewController::Appearance::Appeared);
  EXPECT_EQ(navigation_->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{root_, second, third}));
}

TEST_F(Navigation, TheBackButtonPopsTheTopPage) {
  navigation_->pushViewController(page("second"), false);
  std::shared_ptr<Button> back = navigation_->navigationBar().backButton();
  ASSERT_NE(back, nullptr);
  // The button carries the title of the page it leads back to, not that of the page on top.
  EXPECT_EQ(back->currentTitle(), "root");
  EXPECT_EQ(TouchDispatcher::shared().tap(*back), back);
  // Gives the pop started by the tap the time of a whole slide before the stack and bar are
  // checked.
  advance(kControllerTransitionDuration);
  EXPECT_EQ(navigation_->topViewController(), root_);
  EXPECT_EQ(navigation_->navigationBar().backButton(), nullptr);
}

TEST_F(Navigation, TheBarSlidesAwayAndBackWhileThePageTakesItsRoom) {
  navigation_->setNavigationBarHidden(true, true);
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  // The page's final place is set at once, 416 + 44 = 460 high, while the bar is still sliding.
  EXPECT_EQ(placeInNavigation(*root_), Rect(0, 0, 320, 460));
  advance(NavigationController::kHideShowBarDuration / 2);
  double barY = navigation_->navigationBar().layer().presentation().frame().minY();
  EXPECT_LT(barY, 0);
  EXPECT_GT(barY, -44);
  // The controller already counts the bar as hidden, but the bar's view stays visible until the
  // slide is over; otherwise there would be nothing to see moving.
  EXPECT_FALSE(navigation_->navigationBar().isHidden());
  advance(NavigationController::kHideShowBarDuration);
  EXPECT_TRUE(navigation_->navigationBar().isHidden());

  // Without animation everything is back in place when the call returns, so the clock is not
  // moved.
  navigation_->setNavigationBarHidden(false, false);
  EXPECT_FALSE(navigation_->navigationBar().isHidden());
  EXPECT_EQ(navigation_->navigationBar().frame(), Rect(0, 0, 320, 44));
  EXPECT_EQ(placeInNavigation(*root_), Rect(0, 44, 320, 416));
}

TEST_F(Navigation, TheToolbarShowsTheTopPagesItems) {
  auto refresh = BarButtonItem::withSystemItem(BarButtonSystemItem::Refresh);
  root_->setToolbarItems({refresh});
  navigation_->setToolbarHidden(false);
  // With both bars the page keeps 460 - 44 - 44 = 372, and the toolbar starts at 460 - 44 = 416.
  EXPECT_EQ(placeInNavigation(*root_), Rect(0, 44, 320, 372));
  EXPECT_EQ(navigation_->toolbar().frame(), Rect(0, 416, 320, 44));
  EXPECT_EQ(refresh->view()->superview().get(), &navigation_->toolbar());

  auto second = page("second");
  auto done = BarButtonItem::withSystemItem(BarButtonSystemItem::Done);
  second->setToolbarItems({done});
  navigation_->pushViewController(second, false);
  // The toolbar is shared by the stack: the push takes the root's item out and puts the new top
  // page's item in.
  EXPECT_EQ(refresh->view()->superview(), nullptr);
  EXPECT_EQ(done->view()->superview().get(), &navigation_->toolbar());
}

TEST_F(Navigation, APageThatHidesTheBottomBarTakesTheTabBarsRoomWhilePushed) {
  auto tabs = std::make_shared<TabBarController>();
  auto other = std::make_shared<ViewController>();
  tabs->setViewControllers({navigation_, other});
  window_->setRootViewController(tabs);
  // The tab bar takes 49 of the 460.
  EXPECT_EQ(navigation_->view()->frame().height(), 411);

  auto hiding = page("hiding");
  hiding->setHidesBottomBarWhenPushed(true);
  navigation_->pushViewController(hiding, false);
  EXPECT_TRUE(tabs->tabBar().isHidden());
  EXPECT_EQ(navigation_->view()->frame().height(), 460);
  // This page does not ask for the bar to be hidden, but the one below it does and is still on the
  // stack, so the bar stays away.
  navigation_->pushViewController(page("above"), false);
  EXPECT_TRUE(tabs->tabBar().isHidden());

  navigation_->popToRootViewControllerAnimated(false);
  EXPECT_FALSE(tabs->tabBar().isHidden());
  EXPECT_EQ(navigation_->view()->frame().height(), 411);
  // The root is not a direct child of the tab bar controller; it is found through the navigation
  // controller in between.
  EXPECT_EQ(root_->tabBarController(), tabs);
}

}  // namespace
}  // namespace platform
