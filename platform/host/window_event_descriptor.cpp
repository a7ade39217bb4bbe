#include "platform/host/window_event_descriptor.h"

#include <SDL_syswm.h>

#include <string>

#include "platform/foundation/shared_library.h"
#include "platform/host/sdl_library.h"

namespace platform {

namespace {

// The display library's function that answers its connection's descriptor, looked up in the
// library SDL has already loaded for the window.
template <class Display>
int connectionDescriptor(const char* library, const char* function, Display* display) {
  std::string reason;
  void* handle = shared_library::openForProcess(library, reason);
  if (!handle || !display) return -1;
  int (*descriptorOf)(Display*) = nullptr;
  std::string missing;
  shared_library::resolve(handle, function, descriptorOf, missing);
  return descriptorOf ? descriptorOf(display) : -1;
}

}  // namespace

int windowEventDescriptor(const SdlLibrary& sdl, SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl.getWindowWMInfo(window, &info)) return -1;
  switch (info.subsystem) {
    case SDL_SYSWM_X11:
      return connectionDescriptor("libX11.so.6", "XConnectionNumber", info.info.x11.display);
    case SDL_SYSWM_WAYLAND:
      return connectionDescriptor("libwayland-client.so.0", "wl_display_get_fd", info.info.wl.display);
    default:
      return -1;
  }
}

}  // namespace platform
