#pragma once
// Shows the store's in-application product page for an App Store id over its owner (the tab bar's
// controller) and takes it down when the person is done. On system version 7 the page slides in
// for 0.8 s; a Done pressed while it slides waits (1.0 s, then Done again after 1.1 s), so the page
// is never dismissed mid-animation. The manager keeps itself alive while its page is up. Main
// thread; the delays run on the main loop's clock.

#include <cstdint>
#include <memory>

#include "platform/services/store_product_page.h"

class kSKStoreProductViewControllerManager final : public platform::StoreProductPageDelegate,
                                                    public std::enable_shared_from_this<kSKStoreProductViewControllerManager> {
 public:
  static constexpr double kSlideInSeconds = 0.8;
  static constexpr double kWaitResetSeconds = 1.0;
  static constexpr double kDoneAgainSeconds = 1.1;
  enum ShowAnimating : int { kNone = 0, kSliding = 1, kShown = 2, kDoneWaiting = 3 };

  // Presents the page over the owner (compared only); the delegate hears of Done.
  static std::shared_ptr<kSKStoreProductViewControllerManager> ShowAppStoreViewWithAppId(
      std::uint64_t appId, platform::StoreProductPageDelegate* delegate, const void* owner,
      bool autodismissWithapplicationDidEnterBackground, bool autoHideAndShowTabBar, bool autodismiss);

  void productPageDidFinish(platform::StoreProductPage& page) override;
  void DismissViewController(bool animated);
  void applicationDidEnterBackground();
  void resetIsShowAnimateding() { isShowAnimateding_ = kShown; }

  int isShowAnimateding() const { return isShowAnimateding_; }
  bool isError() const { return isError_; }
  bool isAlive() const { return self_ != nullptr; }

 private:
  void present(std::uint64_t appId);
  void letGo();

  bool autodismissWithapplicationDidEnterBackground_ = false;
  bool autoHideAndShowTabBar_ = false;
  bool autodismiss_ = false;
  bool isError_ = false;
  const void* owner_ = nullptr;
  platform::StoreProductPageDelegate* delegate_ = nullptr;  // not owned: the caller keeps it until Done
  std::shared_ptr<platform::StoreProductPage> sk_;
  std::shared_ptr<platform::StoreProductPage> page_;  // the page shown, kept for the dismissal
  int isShowAnimateding_ = kNone;
  std::shared_ptr<kSKStoreProductViewControllerManager> self_;
};
