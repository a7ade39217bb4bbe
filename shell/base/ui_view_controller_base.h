#pragma once
// The page base of the charge-plan pages and the handbook: its view is loaded while the page is
// made and painted in the application's slate (48, 50, 58), and it closes through its delegate,
// which may veto: close() pops the page only when it is the top page of its navigation stack and
// the delegate agrees; whenBackButtonPressed() asks the same question without popping.
//
// The arguments of a close are whatever the page hands its delegate (the plan editor gives its
// result); an empty std::any means none. The delegate is held weakly.
//
// Pages are made with create<Page>() so that the view is loaded once the page is whole. Main
// thread only.

#include <any>
#include <memory>

#include "platform/ui/view_controller.h"

class UIViewControllerBase;

class UIViewControllerBaseDelegate {
 public:
  virtual ~UIViewControllerBaseDelegate() = default;
  // Whether the page may close; YES when not answered.
  virtual bool controllerWillCloseWithArgs(UIViewControllerBase& /*controller*/, const std::any& /*args*/) {
    return true;
  }
};

class UIViewControllerBase : public platform::ViewController {
 public:
  template <class Page, class... Args>
  static std::shared_ptr<Page> create(Args&&... args) {
    auto page = std::make_shared<Page>(std::forward<Args>(args)...);
    page->view();
    page->view()->setBackgroundColor(platform::Color::fromRGB255(48, 50, 58));
    return page;
  }

  std::shared_ptr<UIViewControllerBaseDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIViewControllerBaseDelegate> delegate) { delegate_ = std::move(delegate); }

  // Pops the page (animated) when it is on top of its navigation stack and the delegate agrees.
  bool close(const std::any& args = {});
  // Whether a back navigation may go on.
  virtual bool whenBackButtonPressed() { return _doControllWillCloseWithArgs({}); }
  bool _doControllWillCloseWithArgs(const std::any& args);

 private:
  std::weak_ptr<UIViewControllerBaseDelegate> delegate_;
};
