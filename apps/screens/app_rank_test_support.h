#pragma once
// Shared by the rank page's tests and pictures: the fixture apps of all three kinds, a window with
// the page pushed, and a drive of the main loop through the page's 5 s polls until the load ends.

#include <memory>

#include "apps/rank/rank_test_support.h"
#include "apps/screens/app_rank_view_controller.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/string_table.h"
#include "platform/testing/settle.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace ranktest {

class RankPageFixture {
 public:
  void show(double height = 480) {
    platform::Screen::setMainBounds({320, height});
    window_ = std::make_shared<platform::Window>();
    window_->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    page_ = AppRankViewController::create();
    // The page is pushed over the module grid, whose title its back button carries.
    auto grid = std::make_shared<platform::ViewController>();
    grid->setTitle(platform::localizedString("more"));
    navigation_ = std::make_shared<platform::NavigationController>(grid);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    navigation_->pushViewController(page_, false);
    platform::RunLoop::main().advanceBy(0.1);
  }

  // The first load starts 0.8 s after the page shows; the loader works on its own thread, and the
  // next 5 s poll finds it done. A run may end before the page first asks, which ends the cycle at
  // once: a test that looks at the cycle under way holds the run at a probe (ProbeGate) meanwhile.
  bool startLoad() {
    platform::RunLoop::main().advanceBy(AppRankViewController::kFirstLoadDelay);
    return page_->isLoadingCycle();
  }
  bool loadToEnd() {
    if (!page_->isLoadingCycle()) startLoad();
    return finishCycle();
  }
  // Ends a cycle that has started, whether or not a poll since then has already found the loader
  // done: the loader's thread runs in real time while the tests move the clock. The next poll then
  // shows the rows, whose icons come from the server.
  bool finishCycle() {
    if (!platform::testing::settle() || AppRankDataMgr::create()->isLoading()) return false;
    if (page_->isLoadingCycle() && !platform::testing::settleFor(AppRankViewController::kPollSeconds)) return false;
    return !page_->isLoadingCycle();
  }

  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<AppRankViewController> page_;
};

}  // namespace ranktest
