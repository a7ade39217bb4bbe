#pragma once
// The page base of the charge-plan pages and the handbook: its view is loaded while the page is
// made and painted in the application's slate (48, 50, 58); it keeps an object pool, shows a
// skinned right button in the navigation bar, and closes through its delegate, which may veto:
// close() pops the page only when it is the top page of its navigation stack and the delegate
// agrees; whenBackButtonPressed() asks the same question without popping (the tab bar asks it
// before its back button pops a page).
//
// The arguments of a close are whatever the page hands its delegate (the plan editor gives its
// result); an empty std::any means none. The delegate is held weakly: a delegate that is gone lets
// the page close.
//
// Pages are made with create<Page>() so that the view is loaded once the page is whole. Main
// thread only.

#include <any>
#include <memory>
#include <string>
#include <utility>

#include "common/foundation/cvn_auto_release_pool.h"
#include "platform/graphics/color.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "shell/tabs/k_page_navigation_hooks.h"

namespace platform {
class Button;
}

class UIViewControllerBase;

class UIViewControllerBaseDelegate {
 public:
  virtual ~UIViewControllerBaseDelegate() = default;
  // Whether the page may close; YES when not answered.
  virtual bool controllerWillCloseWithArgs(UIViewControllerBase& /*controller*/, const std::any& /*args*/) {
    return true;
  }
};

class UIViewControllerBase : public platform::ViewController,
                             public CvnAutoReleasePoolProtocol,
                             public KBackButtonHandling {
 public:
  // The page background: red 48, green 50, blue 58.
  static platform::Color pageBackgroundColor() { return platform::Color::fromRGB255(48, 50, 58); }

  template <class Page, class... Args>
  static std::shared_ptr<Page> create(Args&&... args) {
    auto page = std::make_shared<Page>(std::forward<Args>(args)...);
    page->view()->setBackgroundColor(pageBackgroundColor());
    return page;
  }

  std::shared_ptr<UIViewControllerBaseDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIViewControllerBaseDelegate> delegate) { delegate_ = std::move(delegate); }

  // Pops the page (animated) when it is on top of its navigation stack and the delegate agrees.
  bool close(const std::any& args = {});
  // Whether a back navigation may go on.
  bool whenBackButtonPressed() override { return _doControllWillCloseWithArgs({}); }
  bool _doControllWillCloseWithArgs(const std::any& args);

  // A 60 by 30 skinned button with the title, made the page's right bar item.
  std::shared_ptr<platform::Button> configNavigationRightButton(const std::string& title);
  // The normal-state title of the left or right bar item's button; nothing for other items.
  void setNavigationLeftButtonText(const std::string& text);
  void setNavigationRightButtonText(const std::string& text);

  void addObjectToPool(std::shared_ptr<void> object, const std::shared_ptr<void>& replaceObj) override;
  void drain() override;

 private:
  CvnAutoReleasePool pool_;
  std::weak_ptr<UIViewControllerBaseDelegate> delegate_;
};
