#pragma once
// The descriptor on which a desktop window's events arrive (the display server's connection), so
// that the main loop sleeps until there is one instead of asking SDL at a fixed rate. Kept apart
// from the window because the display servers' headers define names that clash with the
// program's.

#include <SDL.h>

namespace platform {

struct SdlLibrary;

// The connection's descriptor; -1 when the window's video driver is not one whose connection is
// known (X11, Wayland) or its library lacks the function that answers it.
int windowEventDescriptor(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace platform
