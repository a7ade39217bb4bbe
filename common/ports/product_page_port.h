#pragma once
// The market's presenter of store product pages (`kSKStoreProductViewControllerManager`), which
// shows the page over the tab bar. The market's screens install it from their module; until then
// the helpers present the platform's product page themselves and dismiss it when the person is
// done, and the first call logs that the port is unlinked. Main thread only.

#include <cstdint>

#include "common/ports/ports.h"

namespace platform {
class StoreProductPageDelegate;
}

class ProductPagePort {
 public:
  virtual ~ProductPagePort() = default;
  // Answers whether the page was taken over; unlinked: NO, nothing shown.
  virtual bool present(std::uint64_t /*appId*/, platform::StoreProductPageDelegate* /*delegate*/,
                       bool /*dismissOnEnteringBackground*/, bool /*autoHideAndShowTabBar*/, bool /*autoDismiss*/) {
    return false;
  }
};

ports::PortSlot<ProductPagePort>& productPagePort();
