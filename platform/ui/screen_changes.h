#pragma once
// What tells a window that the screen it shows has changed: a layer of a shown window (or of the
// status bar) moved, changed its look, its tree or its drawn contents, or took an animation step.
// A window presents a new frame only then, so a screen at rest costs nothing. With nobody
// listening (headless, a snapshot) a change costs the test of one pointer. Main thread only.

#include <functional>

namespace platform {

class Layer;

class ScreenChanges {
 public:
  // The one listener, called at each change (as often as changes come: the listener coalesces);
  // null stops listening.
  static void setListener(std::function<void()> listener);
  static bool isListened();
  // A change of that layer: heard only when the layer hangs (through its superlayers, or as a
  // mask) under a shown window or the status bar, with no hidden layer above it.
  static void layerChanged(const Layer& layer);
  // A change of the screen as a whole (a window shown, hidden or gone).
  static void screenChanged();
};

}  // namespace platform
