#pragma once
// The screen's drawing, shared by its pictures (snapshot.h) and the window's frames drawn again
// only where they changed (screen_damage.h). Main thread only.

namespace platform {

class GraphicsContext;

// Every visible window by level, laid out first, with the status bar over those below the
// status-bar level, in the context's user space (points from the screen's top left).
void drawScreen(GraphicsContext& context);

}  // namespace platform
