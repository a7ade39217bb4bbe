#include "platform/services/store_product_page.h"

#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"

namespace platform {

namespace {

constexpr const char* kService = "store";

struct StoreState {
  bool loadsSucceed = true;
  std::string loadError;
  std::weak_ptr<StoreProductPage> presented;
};

StoreState& state() {
  static StoreState* instance = [] {
    auto* created = new StoreState;
    registerReset("services.store", [created] { *created = {}; });
    return created;
  }();
  return *instance;
}

}  // namespace

std::shared_ptr<StoreProductPage> StoreProductPage::create() {
  return std::shared_ptr<StoreProductPage>(new StoreProductPage);
}

void StoreProductPage::loadProduct(std::string itemId, LoadCompletion completion) {
  itemId_ = std::move(itemId);
  const bool loaded = state().loadsSucceed && !itemId_.empty();
  const std::string error = loaded ? std::string() : itemId_.empty() ? "no item id" : state().loadError;
  recordServiceCall(kService, "loadProduct", {{"itemId", itemId_}, {"loaded", loaded}});
  if (!completion) return;
  std::weak_ptr<StoreProductPage> weak = weak_from_this();
  RunLoop::main().post([weak, loaded, error, completion = std::move(completion)] {
    // Held while the completion runs, which may well drop the caller's last reference to it.
    if (auto page = weak.lock()) completion(loaded, error);
  });
}

void StoreProductPage::present(const void* presenter, bool animated) {
  recordServiceCall(kService, "present", {{"itemId", itemId_}, {"presenter", presenter != nullptr}, {"animated", animated}});
  state().presented = weak_from_this();
}

void StoreProductPage::dismiss(bool animated) {
  recordServiceCall(kService, "dismiss", {{"itemId", itemId_}, {"animated", animated}});
  if (isPresented()) state().presented.reset();
}

bool StoreProductPage::isPresented() const { return state().presented.lock().get() == this; }

std::shared_ptr<StoreProductPage> StoreProductPage::presented() { return state().presented.lock(); }

void StoreProductPage::pressDone() {
  recordServiceCall(kService, "done", {{"itemId", itemId_}});
  std::weak_ptr<StoreProductPage> weak = weak_from_this();
  RunLoop::main().post([weak] {
    auto page = weak.lock();
    if (page && page->delegate_) page->delegate_->productPageDidFinish(*page);
  });
}

void StoreProductPage::setLoadsSucceed(bool succeed, std::string error) {
  state().loadsSucceed = succeed;
  state().loadError = std::move(error);
}

}  // namespace platform
