#pragma once
// What tells a window that the screen it shows has changed: a layer of a shown window (or of the
// status bar) moved, changed its look, its tree or its drawn contents, or took an animation step.
// A window presents a new frame only then, so a screen at rest costs nothing. With nobody
// listening (headless, a snapshot) a change costs the test of one pointer. Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Layer;

// A changed layer, and its address: a layer gone since (a window hidden and let go in one turn)
// is still found by it among the places of the last frame.
struct HeardLayer {
  const Layer* address = nullptr;
  std::weak_ptr<const Layer> layer;
};

// The changes heard since they were last taken, for a window that redraws only where they are.
struct HeardChanges {
  bool wholeScreen = false;
  // Each changed layer once, in the order first heard; a layer gone since counts as expired.
  std::vector<HeardLayer> layers;
};

class ScreenChanges {
 public:
  // The one listener, called at each change (as often as changes come: the listener coalesces);
  // null stops listening.
  static void setListener(std::function<void()> listener);
  static bool isListened();
  // A change of that layer: heard only when the layer hangs (through its superlayers, or as a
  // mask) under a shown window or the status bar, with no hidden or fully transparent layer above
  // it (a waiting indicator left turning in a faded-out placeholder asks for no frame).
  static void layerChanged(const Layer& layer);
  // A change of the screen as a whole (a window shown, hidden or gone).
  static void screenChanged();

  // While on, the changes heard are also kept until taken (see ScreenDamage); off drops them.
  static void setKeepingChanges(bool keeping);
  static HeardChanges takeChanges();
};

}  // namespace platform
