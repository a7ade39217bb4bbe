#pragma once
// The store's in-application product page. The application loads it with a product's item id,
// presents it, and hears from its delegate when the person presses Done. There is no store here:
// loads succeed by default (a test or the host can make them fail) and answer on a later turn of
// the main loop. Presented, it shows the store's page of the item over what the key window shows
// (StoreSheet: what the store knows of it), whose Done is the person's press; the host or a test
// may press Done too. Presented before its product is loaded, it waits, and shows the product once
// the load answers. Calls are recorded (service "store"). Main thread only.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class StoreProductPage;
class StoreSheet;

class StoreProductPageDelegate {
 public:
  virtual ~StoreProductPageDelegate() = default;
  virtual void productPageDidFinish(StoreProductPage&) {}
};

class StoreProductPage : public std::enable_shared_from_this<StoreProductPage> {
 public:
  using LoadCompletion = std::function<void(bool loaded, const std::string& error)>;

  static std::shared_ptr<StoreProductPage> create();
  // A page let go while shown takes its sheet down: nothing would answer its Done.
  ~StoreProductPage();

  // Not owned: clear it before the delegate goes away.
  void setDelegate(StoreProductPageDelegate* delegate) { delegate_ = delegate; }
  StoreProductPageDelegate* delegate() const { return delegate_; }

  void loadProduct(std::string itemId, LoadCompletion completion);
  const std::string& itemId() const { return itemId_; }

  // Presenting from a controller, which is only compared and recorded; the page shown is the one
  // the host and tests reach through presented(), and its sheet is on screen while a window shows
  // anything.
  void present(const void* presenter, bool animated);
  void dismiss(bool animated);
  bool isPresented() const;
  static std::shared_ptr<StoreProductPage> presented();

  // The person pressed Done: the delegate hears it on a later turn of the main loop. The page
  // stays up until the application dismisses it, as on the phone.
  void pressDone();

  // Whether loads succeed (true by default), and the error text of a failing one.
  static void setLoadsSucceed(bool succeed, std::string error = "cannot connect to the store");

  StoreProductPage(const StoreProductPage&) = delete;
  StoreProductPage& operator=(const StoreProductPage&) = delete;

 private:
  StoreProductPage() = default;
  void showLoaded(const std::string& itemId, bool loaded);

  StoreProductPageDelegate* delegate_ = nullptr;  // not owned: the delegate clears it
  std::string itemId_;
  std::shared_ptr<StoreSheet> sheet_;  // while presented over a window
};

}  // namespace platform
