/*
 * Loads and presents store pages, posting the answers to loads and Done presses to the main run
 * loop so that a caller hears nothing from inside its own call. The posted tasks and the sheet's
 * Done callback hold the page weakly: they lock it first and do nothing once it is gone. The page
 * owns its sheet, while a process-wide state shared by the pages holds the configured load outcome
 * and a weak reference to the page presented last.
 */
#include "platform/services/store_product_page.h"

#include "platform/foundation/log.h"
#include "platform/foundation/reset_registry.h"
#include "platform/foundation/run_loop.h"
#include "platform/services/service_journal.h"
#include "platform/ui/store_sheet.h"

namespace platform {

namespace {

constexpr const char* kStoreProductPageService = "store";

struct StoreState {
  bool loadsSucceed = true;
  std::string loadError;
  std::weak_ptr<StoreProductPage> presented;
};

StoreState& storeState() {
  static StoreState* instance = [] {
    auto* created = new StoreState;
    // The reset assigns into the same object, so references from storeState() stay valid across
    // it.
    registerReset("services.store", [created] { *created = {}; });
    return created;
  }();
  return *instance;
}

}  // namespace

std::shared_ptr<StoreProductPage> StoreProductPage::create() {
  return std::shared_ptr<StoreProductPage>(new StoreProductPage);
}

StoreProductPage::~StoreProductPage() {
  if (sheet_) sheet_->dismissSheet(false);
}

void StoreProductPage::loadProduct(std::string itemId, LoadCompletion completion) {
  itemId_ = std::move(itemId);
  // The outcome is settled here, so a setLoadsSucceed() between this call and the posted answer
  // does not change it.
  const bool loaded = storeState().loadsSucceed && !itemId_.empty();
  const std::string error = loaded ? std::string() : itemId_.empty() ? "no item id" : storeState().loadError;
  recordServiceCall(kStoreProductPageService, "loadProduct", {{"itemId", itemId_}, {"loaded", loaded}});
  std::weak_ptr<StoreProductPage> weak = weak_from_this();
  RunLoop::main().post([weak, loaded, error, itemId = itemId_, completion = std::move(completion)] {
    // Held while the completion runs, which may well drop the caller's last reference to it.
    auto page = weak.lock();
    if (!page) return;
    page->showLoaded(itemId, loaded);
    if (completion) completion(loaded, error);
  });
}

// A page presented before its product loaded has waited on an empty sheet: it shows the product
// now, or stops waiting for one that did not load.
void StoreProductPage::showLoaded(const std::string& itemId, bool loaded) {
  // A later loadProduct() replaces itemId_: with "1" and then "2" queued, the answer for "1" finds
  // "2" here and leaves the sheet waiting.
  if (!sheet_ || !sheet_->isWaiting() || itemId != itemId_) return;
  if (loaded) {
    sheet_->showItem(StoreItem{itemId, false});
  } else {
    sheet_->stopWaiting();
  }
}

void StoreProductPage::present(const void* presenter, bool animated) {
  recordServiceCall(kStoreProductPageService, "present", {{"itemId", itemId_}, {"presenter", presenter != nullptr}, {"animated", animated}});
  storeState().presented = weak_from_this();
  std::weak_ptr<StoreProductPage> weak = weak_from_this();
  // A strong pointer in the callback could keep alive the page that owns the sheet, and the
  // destructor would not run to take the sheet down.
  sheet_ = StoreSheet::create(StoreItem{itemId_, false}, [weak] {
    if (auto page = weak.lock()) page->pressDone();
  });
  if (!sheet_->presentOverKeyWindow(animated)) {
    log("store", "no window shows the store's page of item " + itemId_);
    sheet_.reset();
  }
}

void StoreProductPage::dismiss(bool animated) {
  recordServiceCall(kStoreProductPageService, "dismiss", {{"itemId", itemId_}, {"animated", animated}});
  // Another page may have been presented since; its entry must survive this page's dismissal.
  if (isPresented()) storeState().presented.reset();
  if (sheet_) sheet_->dismissSheet(animated);
  sheet_.reset();
}

bool StoreProductPage::isPresented() const { return storeState().presented.lock().get() == this; }

std::shared_ptr<StoreProductPage> StoreProductPage::presented() { return storeState().presented.lock(); }

void StoreProductPage::pressDone() {
  recordServiceCall(kStoreProductPageService, "done", {{"itemId", itemId_}});
  std::weak_ptr<StoreProductPage> weak = weak_from_this();
  RunLoop::main().post([weak] {
    auto page = weak.lock();
    // The delegate is read when the task runs, so one cleared after the press is not called.
    if (page && page->delegate_) page->delegate_->productPageDidFinish(*page);
  });
}

void StoreProductPage::setLoadsSucceed(bool succeed, std::string error) {
  storeState().loadsSucceed = succeed;
  storeState().loadError = std::move(error);
}

}  // namespace platform
