#include "market/data/outside/k_sk_store_product_view_controller_manager.h"

#include <string>

#include "common/helpers/common.h"
#include "platform/foundation/run_loop.h"

std::shared_ptr<kSKStoreProductViewControllerManager> kSKStoreProductViewControllerManager::ShowAppStoreViewWithAppId(
    std::uint64_t appId, platform::StoreProductPageDelegate* delegate, const void* owner,
    bool autodismissWithapplicationDidEnterBackground, bool autoHideAndShowTabBar, bool autodismiss) {
  auto manager = std::make_shared<kSKStoreProductViewControllerManager>();
  manager->delegate_ = delegate;
  manager->owner_ = owner;
  manager->autodismissWithapplicationDidEnterBackground_ = autodismissWithapplicationDidEnterBackground;
  manager->autoHideAndShowTabBar_ = autoHideAndShowTabBar;
  manager->autodismiss_ = autodismiss;
  manager->present(appId);
  return manager;
}

void kSKStoreProductViewControllerManager::present(std::uint64_t appId) {
  isError_ = false;
  sk_ = platform::StoreProductPage::create();
  page_ = sk_;
  sk_->setDelegate(this);
  self_ = shared_from_this();
  std::weak_ptr<kSKStoreProductViewControllerManager> weak = self_;
  sk_->loadProduct(std::to_string(appId), [weak](bool loaded, const std::string&) {
    auto manager = weak.lock();
    if (!manager || loaded) return;
    // The store shows its own error on the page; the page stays up, but leaving for the
    // background no longer takes it down.
    manager->sk_.reset();
    manager->isError_ = true;
  });
  if (common::isIos7()) {
    isShowAnimateding_ = kSliding;
    platform::performAfterDelay(weak_from_this(), "resetIsShowAnimateding", {}, kSlideInSeconds,
                                [this] { resetIsShowAnimateding(); });
  }
  page_->present(owner_, true);
}

void kSKStoreProductViewControllerManager::productPageDidFinish(platform::StoreProductPage& page) {
  if (common::isIos7()) {
    if (isShowAnimateding_ == kDoneWaiting) return;
    if (isShowAnimateding_ == kSliding) {
      isShowAnimateding_ = kDoneWaiting;
      platform::performAfterDelay(weak_from_this(), "resetIsShowAnimateding", {}, kWaitResetSeconds,
                                  [this] { resetIsShowAnimateding(); });
      std::weak_ptr<platform::StoreProductPage> finished = page.shared_from_this();
      platform::performAfterDelay(weak_from_this(), "productPageDidFinish", {}, kDoneAgainSeconds, [this, finished] {
        if (auto again = finished.lock()) productPageDidFinish(*again);
      });
      return;
    }
  }
  if (sk_) sk_->setDelegate(nullptr);
  sk_.reset();
  std::shared_ptr<kSKStoreProductViewControllerManager> keep = self_;
  platform::StoreProductPageDelegate* delegate = delegate_;
  if (autodismiss_) DismissViewController(true);
  if (delegate) delegate->productPageDidFinish(page);
  delegate_ = nullptr;
  owner_ = nullptr;
  letGo();
}

void kSKStoreProductViewControllerManager::DismissViewController(bool animated) {
  std::shared_ptr<kSKStoreProductViewControllerManager> keep = self_;
  if (page_) page_->dismiss(animated);
  page_.reset();
  delegate_ = nullptr;
  letGo();
}

void kSKStoreProductViewControllerManager::applicationDidEnterBackground() {
  if (!autodismissWithapplicationDidEnterBackground_ || isError_) return;
  std::shared_ptr<kSKStoreProductViewControllerManager> keep = self_;
  if (sk_) sk_->setDelegate(nullptr);
  sk_.reset();
  DismissViewController(false);
}

void kSKStoreProductViewControllerManager::letGo() {
  platform::cancelPerformRequests(this);
  self_.reset();
}
