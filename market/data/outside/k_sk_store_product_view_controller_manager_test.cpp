#include "market/data/outside/k_sk_store_product_view_controller_manager.h"

#include <gtest/gtest.h>

#include "platform/foundation/run_loop.h"

namespace {

struct DoneListener : platform::StoreProductPageDelegate {
  int done = 0;
  void productPageDidFinish(platform::StoreProductPage&) override { ++done; }
};

TEST(ProductPageManager, DoneWhileThePageSlidesInWaitsThenCloses) {
  const struct {
    double pressedAt;
    double closesAfter;  // seconds after the press
  } cases[] = {{0.5, 1.1}, {0.9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressedAt);
    DoneListener listener;
    const int owner = 0;
    auto manager = kSKStoreProductViewControllerManager::ShowAppStoreViewWithAppId(42, &listener, &owner, true, true, true);
    std::shared_ptr<platform::StoreProductPage> page = platform::StoreProductPage::presented();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->itemId(), "42");
    platform::RunLoop::main().advanceBy(c.pressedAt);
    page->pressDone();
    platform::RunLoop::main().advanceBy(0.01);
    if (c.closesAfter > 0) {
      EXPECT_TRUE(page->isPresented());
      EXPECT_EQ(manager->isShowAnimateding(), kSKStoreProductViewControllerManager::kDoneWaiting);
      page->pressDone();  // a second press while it waits changes nothing
      platform::RunLoop::main().advanceBy(c.closesAfter - 0.05);
      EXPECT_TRUE(page->isPresented());
      platform::RunLoop::main().advanceBy(0.1);
    }
    EXPECT_FALSE(page->isPresented());
    EXPECT_EQ(listener.done, 1);
    EXPECT_FALSE(manager->isAlive());
  }
}

TEST(ProductPageManager, AFailedLoadKeepsThePageThroughTheBackground) {
  platform::StoreProductPage::setLoadsSucceed(false);
  const int owner = 0;
  auto manager = kSKStoreProductViewControllerManager::ShowAppStoreViewWithAppId(7, nullptr, &owner, true, false, true);
  platform::RunLoop::main().advanceBy(1);
  EXPECT_TRUE(manager->isError());
  manager->applicationDidEnterBackground();
  EXPECT_TRUE(platform::StoreProductPage::presented());
  platform::StoreProductPage::presented()->pressDone();
  platform::RunLoop::main().advanceBy(0.1);
  EXPECT_FALSE(platform::StoreProductPage::presented());
  EXPECT_FALSE(manager->isAlive());
}

}  // namespace
