/*
 * Opens SDL2 at run time and fills a table of pointers to its functions, once for the process. The
 * outcome, a complete table or the reason there is none, is kept in a static that later calls
 * read. A table lacking a function is not handed out, so callers need to check only the returned
 * pointer.
 */
#include "platform/host/sdl_library.h"

#include <optional>

#include "platform/foundation/shared_library.h"

namespace platform {

namespace {

// SDL2's run-time name, the same for every 2.x release.
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Every function of the table, or the name of the first one missing.
std::string resolveSdlFunctions(void* handle, SdlLibrary& sdl) {
  // Still empty after the last lookup means that the table is complete.
  std::string missing;
  shared_library::resolve(handle, "SDL_InitSubSystem", sdl.initSubSystem, missing);
  shared_library::resolve(handle, "SDL_QuitSubSystem", sdl.quitSubSystem, missing);
  shared_library::resolve(handle, "SDL_GetError", sdl.getError, missing);
  shared_library::resolve(handle, "SDL_SetHint", sdl.setHint, missing);
  shared_library::resolve(handle, "SDL_CreateWindow", sdl.createWindow, missing);
  shared_library::resolve(handle, "SDL_DestroyWindow", sdl.destroyWindow, missing);
  shared_library::resolve(handle, "SDL_GetWindowSurface", sdl.getWindowSurface, missing);
  shared_library::resolve(handle, "SDL_UpdateWindowSurface", sdl.updateWindowSurface, missing);
  shared_library::resolve(handle, "SDL_UpdateWindowSurfaceRects", sdl.updateWindowSurfaceRects, missing);
  shared_library::resolve(handle, "SDL_ConvertPixels", sdl.convertPixels, missing);
  shared_library::resolve(handle, "SDL_GetWindowWMInfo", sdl.getWindowWMInfo, missing);
  shared_library::resolve(handle, "SDL_StartTextInput", sdl.startTextInput, missing);
  shared_library::resolve(handle, "SDL_PollEvent", sdl.pollEvent, missing);
  shared_library::resolve(handle, "SDL_OpenAudioDevice", sdl.openAudioDevice, missing);
  shared_library::resolve(handle, "SDL_PauseAudioDevice", sdl.pauseAudioDevice, missing);
  shared_library::resolve(handle, "SDL_CloseAudioDevice", sdl.closeAudioDevice, missing);
  return missing;
}

// Holds either the library or the error: loadSdl fills one and leaves the other empty.
struct SdlLoad {
  std::optional<SdlLibrary> library;
  std::string error;
};

SdlLoad loadSdl() {
  SdlLoad load;
  // SDL's threads (audio, display events) live as long as the process.
  std::string reason;
  // The handle is not closed on any path here, since the table's pointers hold only while the
  // library stays mapped.
  void* handle = shared_library::openForProcess(kSdlLibraryName, reason);
  if (!handle) {
    load.error = "cannot load SDL2: " + reason;
    return load;
  }
  // Filled on the side and copied into the result only once it is complete.
  SdlLibrary sdl;
  if (std::string missing = resolveSdlFunctions(handle, sdl); !missing.empty()) {
    load.error = std::string("SDL2 (") + kSdlLibraryName + ") lacks " + missing;
    return load;
  }
  load.library = sdl;
  return load;
}

}  // namespace

const SdlLibrary* SdlLibrary::load(std::string* error) {
  // A failure is kept like a success, so a later call does not try the loading again.
  static const SdlLoad loaded = loadSdl();
  // The caller's string is written only on failure and keeps its old content otherwise.
  if (!loaded.library && error) *error = loaded.error;
  return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace platform
