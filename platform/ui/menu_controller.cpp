/*
 * Keeps the edit menu's target and visibility in one shared object, which a registered reset
 * returns to its initial state.
 */
#include "platform/ui/menu_controller.h"

#include "platform/foundation/reset_registry.h"
#include "platform/ui/view.h"

namespace platform {

MenuController& MenuController::shared() {
  // Never deleted, so the pointer held by the reset closure stays valid.
  static MenuController* instance = [] {
    auto* created = new MenuController;
    registerReset("ui.menu_controller", [created] { created->reset(); });
    return created;
  }();
  return *instance;
}

void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
  targetRect_ = rect;
  targetView_ = view;
}

// The animation flag is ignored; the change is immediate.
void MenuController::setMenuVisible(bool visible, bool) { visible_ = visible; }

void MenuController::reset() {
  targetRect_ = {};
  targetView_.reset();
  visible_ = false;
}

}  // namespace platform
