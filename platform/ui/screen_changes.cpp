#include "platform/ui/screen_changes.h"

#include "platform/foundation/reset_registry.h"
#include "platform/ui/layer.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"

namespace platform {

namespace {

std::function<void()>& listener() {
  static auto* held = [] {
    auto* made = new std::function<void()>;
    registerReset("ui.screenChanges", [made] { *made = nullptr; });
    return made;
  }();
  return *held;
}

// The screen draws the trees of windows and of the status bar.
bool isScreenRoot(const Layer& root) {
  View* view = root.view();
  return view && (view->isWindow() || dynamic_cast<StatusBar*>(view));
}

}  // namespace

void ScreenChanges::setListener(std::function<void()> listener) { platform::listener() = std::move(listener); }

bool ScreenChanges::isListened() { return static_cast<bool>(listener()); }

void ScreenChanges::layerChanged(const Layer& layer) {
  if (!isListened()) return;
  const Layer* top = &layer;
  for (const Layer* above = layer.holder(); above; above = above->holder()) {
    if (above->isHidden()) return;
    top = above;
  }
  // A window's own layer counts even hidden: hiding it is the change.
  if (isScreenRoot(*top)) screenChanged();
}

void ScreenChanges::screenChanged() {
  // A copy: the listener may set another.
  if (std::function<void()> heard = listener()) heard();
}

}  // namespace platform
