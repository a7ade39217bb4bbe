#pragma once
// The base of the pages that keep an object pool, may be closed with a veto of their delegate,
// show the dark page background and a skinned right button in the navigation bar (the
// maintenance handbook and the charge-plan pages).
//
// Pages are made with create<Page>(...): the page's view is loaded and its background set while it
// is being made, so its view-loading work is done before anyone holds it, as the design has it.
//
// Main thread only.

#include <memory>
#include <string>
#include <utility>

#include "common/foundation/cvn_auto_release_pool.h"
#include "platform/foundation/value.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_page_navigation_hooks.h"

namespace platform {
class Button;
}

class UIViewControllerBase;

// The close veto. A page whose delegate is not one of these closes without asking.
class UIViewControllerBaseDelegate {
 public:
  virtual ~UIViewControllerBaseDelegate() = default;
  // A result that is not nil lets the page close.
  virtual platform::Value controllerWillCloseWithArgs(UIViewControllerBase& controller,
                                                      const platform::Value& args) = 0;
};

class UIViewControllerBase : public platform::ViewController,
                             public CvnAutoReleasePoolProtocol,
                             public KBackButtonHandling {
 public:
  // The page background: red 48, green 50, blue 58.
  static platform::Color pageBackgroundColor();

  template <class Page, class... Args>
  static std::shared_ptr<Page> create(Args&&... args) {
    auto page = std::make_shared<Page>(std::forward<Args>(args)...);
    page->loadViewWhileMade();
    return page;
  }

  UIViewControllerBase();

  // Pops the page (animated) when it is the top of its navigation stack and the delegate allows it.
  bool close(const platform::Value& args);
  bool close() { return close(platform::Value()); }
  bool whenBackButtonPressed() override { return doControllWillCloseWithArgs(platform::Value()); }

  // A 60 by 30 skinned button with the title, made the page's right bar item.
  std::shared_ptr<platform::Button> configNavigationRightButton(const std::string& title);
  void setNavigationLeftButtonText(const std::string& text);
  void setNavigationRightButtonText(const std::string& text);

  void addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) override;
  void drain() override;

  // Held weakly: a delegate that is gone lets the page close.
  std::shared_ptr<UIViewControllerBaseDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIViewControllerBaseDelegate> delegate) { delegate_ = std::move(delegate); }

 protected:
  bool doControllWillCloseWithArgs(const platform::Value& args);

 private:
  void loadViewWhileMade();

  CvnAutoReleasePool pool_;
  std::weak_ptr<UIViewControllerBaseDelegate> delegate_;
};
