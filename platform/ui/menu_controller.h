#pragma once
// The shared edit menu (Copy, Paste...) that a view shows over a part of itself. Here it keeps
// where it points and whether it is shown; nothing is drawn, and the one command a view offers
// is performed by that view when the person (or a test) picks it.
//
// Main thread only. The test reset hides it.

#include <memory>

#include "platform/graphics/geometry.h"

namespace platform {

class View;

class MenuController {
 public:
  static MenuController& shared();

  // The rectangle in the view's coordinates that the menu points at; the view is held weakly.
  void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
  Rect targetRect() const { return targetRect_; }
  std::shared_ptr<View> targetView() const { return targetView_.lock(); }

  bool isMenuVisible() const { return visible_; }
  void setMenuVisible(bool visible, bool animated = false);

  MenuController(const MenuController&) = delete;
  MenuController& operator=(const MenuController&) = delete;

 private:
  MenuController() = default;
  void reset();

  Rect targetRect_;
  std::weak_ptr<View> targetView_;
  bool visible_ = false;
};

}  // namespace platform
