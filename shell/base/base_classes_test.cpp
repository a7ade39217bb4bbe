#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/window.h"
#include "shell/base/ui_view_base.h"
#include "shell/base/ui_view_controller_base.h"

namespace {

// A delegate with a fixed answer that records the arguments it was last asked with.
class ClosingVeto : public UIViewControllerBaseDelegate {
 public:
  explicit ClosingVeto(bool answer) : answer_(answer) {}
  bool controllerWillCloseWithArgs(UIViewControllerBase&, const std::any& args) override {
    // any_cast throws for another type, so a test must pass a std::string: a bare literal would be
    // stored as a const char*. No arguments are recorded as an empty text.
    lastArgs = args.has_value() ? std::any_cast<std::string>(args) : "";
    return answer_;
  }
  std::string lastArgs;

 private:
  bool answer_;
};

class BaseClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = UIViewControllerBase::create<UIViewControllerBase>();
    navigation_ = std::make_shared<platform::NavigationController>(root_);
    window_ = std::make_shared<platform::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  std::shared_ptr<UIViewControllerBase> pushPage() {
    auto page = UIViewControllerBase::create<UIViewControllerBase>();
    navigation_->pushViewController(page, false);
    // Lets work the push left to the run loop finish before the test goes on.
    platform::RunLoop::main().advanceBy(1);
    return page;
  }

  std::shared_ptr<UIViewControllerBase> root_;
  std::shared_ptr<platform::NavigationController> navigation_;
  std::shared_ptr<platform::Window> window_;
};

TEST_F(BaseClassesTest, APageIsMadeWithItsViewLoadedOnTheDarkBackground) {
  ASSERT_TRUE(root_->isViewLoaded());
  EXPECT_EQ(root_->view()->backgroundColor(), platform::Color::fromRGB255(48, 50, 58));
}

TEST_F(BaseClassesTest, CloseAsksTheDelegateAndPopsOnlyTheTopPage) {
  auto page = pushPage();
  auto veto = std::make_shared<ClosingVeto>(false);
  page->setDelegate(veto);
  // A refusal shows in three ways: close() gives false, the back button's question gives false,
  // and the page is still on top.
  EXPECT_FALSE(page->close(std::string("why")));
  EXPECT_EQ(veto->lastArgs, "why");
  EXPECT_FALSE(page->whenBackButtonPressed());
  EXPECT_EQ(navigation_->topViewController(), page);

  auto allow = std::make_shared<ClosingVeto>(true);
  page->setDelegate(allow);
  EXPECT_FALSE(root_->close()) << "a page under another one stays";
  EXPECT_TRUE(page->close());
  // close() pops with animation, so the loop is advanced before the top page is compared.
  platform::RunLoop::main().advanceBy(1);
  EXPECT_EQ(navigation_->topViewController(), root_);
}

TEST_F(BaseClassesTest, APageWithoutDelegateClosesAndAGoneDelegateDoesNotVeto) {
  auto page = pushPage();
  {
    // The page holds its delegate weakly, so the refusing one dies with this block and its false
    // no longer counts.
    auto veto = std::make_shared<ClosingVeto>(false);
    page->setDelegate(veto);
  }
  EXPECT_TRUE(page->whenBackButtonPressed());
  EXPECT_TRUE(page->close());
}

TEST_F(BaseClassesTest, RightButtonIsSkinnedAndItsTitleCanChange) {
  auto button = root_->configNavigationRightButton("Edit");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->frame(), platform::Rect(0, 0, 60, 30));
  EXPECT_EQ(root_->navigationItem().rightBarButtonItem()->customView(), button);
  EXPECT_EQ(button->titleForState(platform::ControlState::kNormal), "Edit");
  EXPECT_EQ(button->titleColorForState(platform::ControlState::kNormal), platform::Color::whiteColor());
  EXPECT_TRUE(button->backgroundImageForState(platform::ControlState::kNormal));
  root_->setNavigationRightButtonText("Done");
  EXPECT_EQ(button->titleForState(platform::ControlState::kNormal), "Done");
  root_->setNavigationLeftButtonText("ignored: no left item");
  EXPECT_FALSE(root_->navigationItem().leftBarButtonItem());
}

TEST(BasePoolTest, ReplacingSwapsWhatThePoolKeeps) {
  UIViewBase view;
  auto kept = std::make_shared<int>(1);
  std::weak_ptr<int> watch = kept;
  // Moving the pointer in leaves the pool as the only owner, so the weak pointer tells exactly
  // whether the pool still keeps the object.
  view.addObjectToPool(std::move(kept), nullptr);
  EXPECT_FALSE(watch.expired());
  auto other = std::make_shared<int>(2);
  std::weak_ptr<int> watchOther = other;
  // The locked pointer is a temporary that lasts until the end of this statement, so the first
  // object can be gone by the next line.
  view.addObjectToPool(std::move(other), watch.lock());
  EXPECT_TRUE(watch.expired());
  view.addObjectToPool(nullptr, std::make_shared<int>(3));
  EXPECT_FALSE(watchOther.expired()) << "a replacement not in the pool changes nothing";
  view.drain();
  EXPECT_TRUE(watchOther.expired());
}

}  // namespace
