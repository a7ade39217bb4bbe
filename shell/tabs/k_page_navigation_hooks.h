#pragma once
// What a page may answer the tab bar controller, which is the delegate of every tab's navigation
// controller: whether the back button may take it off the stack, and a title view of its own.
// Pages that answer neither get the plain back behaviour and a skinned title label.

#include <memory>

namespace platform {
class View;
}

class KBackButtonHandling {
 public:
  virtual ~KBackButtonHandling() = default;
  // False keeps the page on its stack when the back button is tapped.
  virtual bool whenBackButtonPressed() = 0;
};

class KNavigationTitleViewProviding {
 public:
  virtual ~KNavigationTitleViewProviding() = default;
  virtual std::shared_ptr<platform::View> customNavigationItemTitleView() = 0;
};
