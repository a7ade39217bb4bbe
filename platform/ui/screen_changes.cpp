#include "platform/ui/screen_changes.h"

#include <unordered_set>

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

struct KeptChanges {
  bool keeping = false;
  HeardChanges heard;
  std::unordered_set<const Layer*> listed;  // the layers in heard.layers
};

KeptChanges& kept() {
  static auto* held = [] {
    auto* made = new KeptChanges;
    registerReset("ui.screenChanges.kept", [made] { *made = KeptChanges(); });
    return made;
  }();
  return *held;
}

void keepLayer(const Layer& layer) {
  KeptChanges& changes = kept();
  if (!changes.keeping || changes.heard.wholeScreen || !changes.listed.insert(&layer).second) return;
  std::weak_ptr<const Layer> held = layer.weak_from_this();
  if (held.expired()) {
    // A layer nothing shares cannot be looked up at the frame: the whole screen is redrawn.
    changes.heard = HeardChanges{true, {}};
    changes.listed.clear();
    return;
  }
  changes.heard.layers.push_back({&layer, std::move(held)});
}

void tellListener() {
  // A copy: the listener may set another.
  if (std::function<void()> heard = listener()) heard();
}

// A layer faded out draws nothing of its tree (as ScreenDamage and the renderer leave it out): a
// change under it is seen by nobody, and its own change of opacity is heard when it shows again.
bool isTransparent(const Layer& layer) {
  return (layer.hasAnimations() ? layer.presentation().opacity : layer.opacity()) <= 0;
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
    if (above->isHidden() || isTransparent(*above)) return;
    top = above;
  }
  // A window's own layer counts even hidden: hiding it is the change.
  if (!isScreenRoot(*top)) return;
  keepLayer(layer);
  tellListener();
}

void ScreenChanges::screenChanged() {
  if (!isListened()) return;
  KeptChanges& changes = kept();
  if (changes.keeping) {
    changes.heard = HeardChanges{true, {}};
    changes.listed.clear();
  }
  tellListener();
}

void ScreenChanges::setKeepingChanges(bool keeping) {
  kept() = KeptChanges();
  kept().keeping = keeping;
}

HeardChanges ScreenChanges::takeChanges() {
  KeptChanges& changes = kept();
  HeardChanges taken = std::move(changes.heard);
  changes.heard = HeardChanges();
  changes.listed.clear();
  return taken;
}

}  // namespace platform
