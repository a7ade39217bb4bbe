#pragma once
// The screen's drawing, shared by its pictures (snapshot.h) and the window's frames drawn again
// only where they changed (screen_damage.h). Main thread only.

#include <functional>

namespace platform {

class GraphicsContext;
class Layer;

// Every visible window by level, laid out first, with the status bar over those below the
// status-bar level, in the context's user space (points from the screen's top left).
void drawScreen(GraphicsContext& context);
// The same, leaving out the layers (with their sublayers) for which `shows` answers false.
void drawScreen(GraphicsContext& context, const std::function<bool(const Layer&)>& shows);

}  // namespace platform
