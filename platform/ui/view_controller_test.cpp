/*
 * Checks which life-cycle calls a view controller hears, and in what order, when its view loads,
 * its window shows or hides, and another controller is presented or dismissed over it.
 * ControllerPage turns each overridden call into a string in the fixture's shared list, so a test
 * acts, then compares the whole list and with it the order between several controllers. Animated
 * transitions finish only when a test moves the main run loop forward with advance. Tests clear
 * the list after their setup where only the later calls matter.
 */
#include "platform/ui/view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar_item.h"
#include "platform/ui/view.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

// Writes every call of its life into the shared list, under its name.
class ControllerPage : public ViewController {
 public:
  // The list is held by reference, so it must outlive each page that writes to it.
  ControllerPage(std::string name, Events& events) : name_(std::move(name)), events_(events) {}
  void viewDidLoad() override { note("didLoad"); }
  void viewDidUnload() override { note("didUnload"); }
  // The flag shows only in the two will calls. The did calls drop it, so an animated run still
  // expects a plain "root didDisappear".
  void viewWillAppear(bool animated) override { note(animated ? "willAppear animated" : "willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool animated) override { note(animated ? "willDisappear animated" : "willDisappear"); }
  void viewDidDisappear(bool) override { note("didDisappear"); }
  // A null parent means the controller is leaving, which is noted with a different word so that
  // joining and leaving can be told apart in the list.
  void willMoveToParentViewController(ViewController* parent) override { note(parent ? "willMove" : "willLeave"); }
  void didMoveToParentViewController(ViewController* parent) override { note(parent ? "didMove" : "didLeave"); }

 private:
  void note(const std::string& what) { events_.push_back(name_ + " " + what); }
  std::string name_;
  Events& events_;
};

class ViewControllers : public ::testing::Test {
 protected:
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }
  std::shared_ptr<ControllerPage> page(const std::string& name) { return std::make_shared<ControllerPage>(name, events_); }

  // Declared before window_ and so destroyed after it: a page that the window lets go of at the
  // end of a test still has a list to write to.
  Events events_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>();
};

TEST_F(ViewControllers, TheViewLoadsWhenFirstAskedForAndAMemoryWarningUnloadsItOnlyOffScreen) {
  auto controller = page("a");
  // Must come before the first call to view(), because that call is what loads the view.
  EXPECT_FALSE(controller->isViewLoaded());
  std::shared_ptr<View> first = controller->view();
  EXPECT_EQ(events_, Events{"a didLoad"});
  // The default frame starts at y 20 and is 460 high, so it ends at 480, the bottom of the window.
  // The full-screen test below gets the whole 320 × 480 instead.
  EXPECT_EQ(first->frame(), Rect(0, 20, 320, 460));
  EXPECT_EQ(first->nextResponder(), controller);
  EXPECT_EQ(controller->view(), first);

  window_->makeKeyAndVisible();
  window_->addSubview(first);
  // The view is in a visible window at this point, so the warning must leave it loaded.
  NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_TRUE(controller->isViewLoaded());

  first->removeFromSuperview();
  // The same warning now finds the view without a superview and unloads it. The test still holds
  // the old view through first, so its cleared responder link can be checked, and the view loaded
  // next cannot reuse its address.
  NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_EQ(first->nextResponder(), nullptr);
  std::shared_ptr<View> second = controller->view();
  EXPECT_NE(second, first);
  EXPECT_EQ(events_, (Events{"a didLoad", "a didUnload", "a didLoad"}));
}

TEST_F(ViewControllers, AWindowsRootControllerAppearsWithTheWindowAndLeavesWhenReplaced) {
  auto first = page("first");
  window_->setRootViewController(first);
  // Setting the root loads its view at once, but the window is not visible yet, so no appearance
  // call is expected.
  EXPECT_EQ(events_, Events{"first didLoad"});

  window_->makeKeyAndVisible();
  auto second = page("second");
  // The old root goes through both disappearance calls before the new root even loads its view.
  // The new one appears at once because the window is already visible.
  window_->setRootViewController(second);
  // Hiding the window counts as a disappearance for its root, although the root is not replaced.
  window_->setHidden(true);
  EXPECT_EQ(events_, (Events{"first didLoad", "first willAppear", "first didAppear", "first willDisappear",
                             "first didDisappear", "second didLoad", "second willAppear", "second didAppear",
                             "second willDisappear", "second didDisappear"}));
  EXPECT_EQ(second->appearance(), ViewController::Appearance::Disappeared);
}

TEST_F(ViewControllers, PresentingCoversTheScreenAndDismissingUncoversItWithCompletionsLast) {
  // Both passes expect the same calls in the same order. Without animation they have all arrived
  // when the present call returns; with it they come in two batches, one at the start and one at
  // the end of the slide.
  for (bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    events_.clear();
    auto root = page("root");
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    auto modal = page("modal");
    // Drops the calls made by the setup, which in the second pass include those of the first
    // pass's root being replaced.
    events_.clear();

    root->presentViewController(modal, animated, [&] { events_.push_back("presented"); });
    Events presenting{"modal didLoad", animated ? "root willDisappear animated" : "root willDisappear",
                      animated ? "modal willAppear animated" : "modal willAppear"};
    Events presented = presenting;
    presented.insert(presented.end(), {"root didDisappear", "modal didAppear", "presented"});
    if (animated) {
      EXPECT_EQ(events_, presenting);
      advance(kControllerTransitionDuration / 2);
      // Halfway through, the top edge on screen must lie strictly between 480, the bottom of the
      // window, and 20, where the view comes to rest.
      double shownTop = modal->view()->layer().presentation().frame().minY();
      EXPECT_GT(shownTop, 20);
      EXPECT_LT(shownTop, 480);
      // Half a duration has already passed, so a full one more goes beyond the end of the slide.
      advance(kControllerTransitionDuration);
    }
    EXPECT_EQ(events_, presented);
    EXPECT_EQ(modal->view()->window(), window_);
    EXPECT_EQ(modal->view()->frame(), Rect(0, 20, 320, 460));
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);

    events_.clear();
    modal->dismissViewController(animated, [&] { events_.push_back("dismissed"); });
    if (animated) advance(kControllerTransitionDuration);
    // The calls interleave: both will calls, the leaving controller first, then both did calls in
    // the same order, then the completion.
    EXPECT_EQ(events_, (Events{animated ? "modal willDisappear animated" : "modal willDisappear",
                               animated ? "root willAppear animated" : "root willAppear", "modal didDisappear",
                               "root didAppear", "dismissed"}));
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->presentingViewController(), nullptr);
  }
}

// A dismissal while the presented view still slides up first ends the presentation, completion
// included, then takes the view away.
TEST_F(ViewControllers, DismissingDuringThePresentingSlideEndsThePresentationFirst) {
  auto root = page("root");
  window_->setRootViewController(root);
  window_->makeKeyAndVisible();
  auto modal = page("modal");
  events_.clear();
  root->presentViewController(modal, true, [&] { events_.push_back("presented"); });
  advance(kControllerTransitionDuration / 2);
  modal->dismissViewController(true, [&] { events_.push_back("dismissed"); });
  // One duration is enough for the second slide, because the dismissal ends the first one at once
  // instead of waiting for its remaining half.
  advance(kControllerTransitionDuration);
  // Stops the test here on a short list, since back() on an empty vector is undefined.
  ASSERT_GE(events_.size(), 2u);
  // Exactly one: the completion is neither lost when the slide is cut short nor run again when its
  // planned end passes.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "presented"), 1);
  EXPECT_EQ(events_.back(), "dismissed");
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewControllers, APresentationBelongsToTheWholeChainAndDismissingTakesWhatLiesAbove) {
  auto root = page("root");
  auto navigation = std::make_shared<NavigationController>(root);
  window_->setRootViewController(navigation);
  window_->makeKeyAndVisible();
  auto sheet = page("sheet");
  auto sheetNavigation = std::make_shared<NavigationController>(sheet);
  // The root asks, but it sits inside a navigation controller, so the presentation is recorded on
  // that outer controller. In the same way the sheet, inside its own navigation controller, names
  // the outer one as its presenter.
  root->presentViewController(sheetNavigation, false);
  EXPECT_EQ(navigation->presentedViewController(), sheetNavigation);
  EXPECT_EQ(sheet->presentingViewController(), navigation);
  EXPECT_EQ(root->appearance(), ViewController::Appearance::Disappeared);

  LogCapture log;
  // The chain already presents something, so a second request is refused with a log line. The
  // capture has to exist before the call to see it.
  root->presentViewController(page("ignored"), false);
  EXPECT_TRUE(log.contains("already presented"));

  auto top = page("top");
  // Stacks a second presentation on the first, so the dismissal below has two levels to take away.
  sheet->presentModalViewController(top, false);
  events_.clear();
  // The sheet's own page asks: everything over the root goes.
  root->dismissModalViewController(false);
  EXPECT_EQ(top->view()->superview(), nullptr);
  EXPECT_EQ(sheetNavigation->view()->superview(), nullptr);
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
  EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared);
  // The sheet was already covered by the top page, so it hears nothing more.
  EXPECT_EQ(events_, (Events{"top willDisappear", "top didDisappear", "root willAppear", "root didAppear"}));
}

TEST_F(ViewControllers, AControllerWhoseViewWasLaidOnTheWindowByHandAppearsWhenItsPresentationEnds) {
  window_->makeKeyAndVisible();
  auto overlay = page("overlay");
  overlay->setWantsFullScreenLayout(true);
  // Adding the view by hand loads it but sends no appearance calls. That is why the expected list
  // has no "overlay willDisappear" when the settings cover it, yet does have the overlay appearing
  // once they go.
  window_->addSubview(overlay->view());
  auto settings = page("settings");
  settings->setWantsFullScreenLayout(true);
  overlay->presentViewController(settings, false);
  EXPECT_EQ(settings->view()->frame(), Rect(0, 0, 320, 480));
  // The last subview is the frontmost, so the presented view lies over the overlay.
  EXPECT_EQ(window_->subviews().back(), settings->view());
  settings->dismissViewController(false);
  EXPECT_EQ(events_, (Events{"overlay didLoad", "settings didLoad", "settings willAppear", "settings didAppear",
                             "settings willDisappear", "overlay willAppear", "settings didDisappear",
                             "overlay didAppear"}));
}

TEST_F(ViewControllers, ChildrenAreToldWhenTheyJoinAndLeaveAndTheTitleReachesBothBarItems) {
  auto parent = page("parent");
  auto child = page("child");
  parent->addChildViewController(child);
  EXPECT_EQ(child->parentViewController(), parent);
  EXPECT_EQ(parent->childViewControllers(), std::vector<std::shared_ptr<ViewController>>{child});
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_TRUE(parent->childViewControllers().empty());
  // Adding sends just the will call and removing just the did call; neither didMove nor willLeave
  // is expected here.
  EXPECT_EQ(events_, (Events{"child willMove", "child didLeave"}));

  parent->setTitle("电池 Battery");
  EXPECT_EQ(parent->navigationItem().title(), "电池 Battery");
  EXPECT_EQ(parent->tabBarItem().title(), "电池 Battery");
  // The page does not override this, so the answers are the base class's defaults.
  EXPECT_TRUE(parent->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait));
  EXPECT_FALSE(parent->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
}

}  // namespace
}  // namespace platform
