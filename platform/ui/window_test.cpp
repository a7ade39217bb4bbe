/*
 * Checks the order of the window list, the choice of key window, the placing and replacing of a
 * root view, and how the application frame follows the screen size and the status bar. Screen size
 * and bar visibility belong to the whole process, and each test expects to begin from their
 * initial values.
 */
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/status_bar.h"

namespace platform {
namespace {

TEST(Windows, ShownWindowsAreListedByLevelAndOneIsKey) {
  auto main = std::make_shared<Window>();
  auto alert = std::make_shared<Window>();
  auto overlay = std::make_shared<Window>();
  // Stays hidden throughout, so its absence from the lists below shows that creating a window does
  // not register it.
  auto never = std::make_shared<Window>();
  alert->setWindowLevel(kWindowLevelAlert);
  overlay->setWindowLevel(kWindowLevelStatusBar);
  EXPECT_TRUE(main->isHidden());

  // Shown in the order alert, main, overlay, that is levels 2000, 0, 1000, so only sorting by
  // level gives the expected list. setHidden alone does not make a window key.
  alert->setHidden(false);
  main->makeKeyAndVisible();
  overlay->makeKeyAndVisible();
  EXPECT_EQ(Window::windows(), (std::vector<std::shared_ptr<Window>>{main, overlay, alert}));
  EXPECT_EQ(Window::keyWindow(), overlay);
  EXPECT_FALSE(main->isKeyWindow());
  main->makeKeyWindow();
  EXPECT_TRUE(main->isKeyWindow());

  // This was the last owner; the weak list entry expires and the window drops out without being
  // hidden first.
  overlay.reset();
  EXPECT_EQ(Window::windows(), (std::vector<std::shared_ptr<Window>>{main, alert}));
  EXPECT_EQ(main->window(), main);
}

class FixedController : public RootViewController {
 public:
  std::shared_ptr<View> rootView() override { return view; }
  std::shared_ptr<View> view = std::make_shared<View>();
};

TEST(Windows, TheRootViewFillsTheApplicationFrameAndIsReplacedWhole) {
  auto window = std::make_shared<Window>();
  auto first = std::make_shared<FixedController>();
  window->setRootViewController(first);
  EXPECT_EQ(window->rootView(), first->view);
  // The status bar takes the top 20 points of 480, leaving 460.
  EXPECT_EQ(first->view->frame(), Rect(0, 20, 320, 460));
  EXPECT_EQ(first->view->window(), window);

  auto second = std::make_shared<FixedController>();
  window->setRootViewController(second);
  EXPECT_EQ(first->view->superview(), nullptr);
  // Comparing the whole list proves the old view was removed and not merely covered.
  EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<View>>{second->view});
  EXPECT_EQ(window->rootViewController(), second);
}

TEST(Screen, BoundsScaleApplicationFrameAndBrightness) {
  Screen& screen = Screen::main();
  EXPECT_EQ(screen.bounds(), Rect(0, 0, 320, 480));
  EXPECT_EQ(screen.scale(), 2);
  EXPECT_EQ(screen.applicationFrame(), Rect(0, 20, 320, 460));
  // The same Screen reference sees each change: 568 less the bar's 20 gives 548, and hiding the
  // bar gives back the full 568.
  Screen::setMainBounds({320, 568});
  EXPECT_EQ(screen.applicationFrame(), Rect(0, 20, 320, 548));
  Application::shared().setStatusBarHidden(true);
  EXPECT_EQ(screen.applicationFrame(), Rect(0, 0, 320, 568));
  EXPECT_EQ(StatusBar::statusBarFrame(), Rect(0, 0, 0, 0));

  // Brightness is clamped to 0 through 1. Only the first element spells out std::pair, which fixes
  // the type the other braces convert to.
  for (auto [asked, kept] : {std::pair{0.3, 0.3}, {-1.0, 0.0}, {1.5, 1.0}}) {
    screen.setBrightness(asked);
    EXPECT_EQ(screen.brightness(), kept);
  }
}

TEST(StatusBar, FollowsTheApplicationAndHasNoItemViews) {
  Screen::setMainBounds({320, 568});
  std::shared_ptr<StatusBar> bar = StatusBar::shared();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 20));
  EXPECT_EQ(StatusBar::statusBarFrame(), Rect(0, 0, 320, 20));
  EXPECT_TRUE(bar->subviews().empty());
  // The application's setting drives the bar; the bar itself is never told directly.
  Application::shared().setStatusBarHidden(true);
  EXPECT_TRUE(StatusBar::shared()->isHidden());
}

}  // namespace
}  // namespace platform
