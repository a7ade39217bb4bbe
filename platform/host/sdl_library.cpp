#include "platform/host/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace platform {

namespace {

// SDL2's run-time name, the same for every 2.x release.
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

template <class Function>
bool resolveSdl(void* handle, const char* name, Function& slot, std::string& missing) {
  slot = reinterpret_cast<Function>(::dlsym(handle, name));
  if (!slot && missing.empty()) missing = name;
  return slot != nullptr;
}

// Every function of the table, or the name of the first one missing.
std::string resolveSdlFunctions(void* handle, SdlLibrary& sdl) {
  std::string missing;
  resolveSdl(handle, "SDL_InitSubSystem", sdl.initSubSystem, missing);
  resolveSdl(handle, "SDL_QuitSubSystem", sdl.quitSubSystem, missing);
  resolveSdl(handle, "SDL_GetError", sdl.getError, missing);
  resolveSdl(handle, "SDL_CreateWindow", sdl.createWindow, missing);
  resolveSdl(handle, "SDL_DestroyWindow", sdl.destroyWindow, missing);
  resolveSdl(handle, "SDL_CreateRenderer", sdl.createRenderer, missing);
  resolveSdl(handle, "SDL_DestroyRenderer", sdl.destroyRenderer, missing);
  resolveSdl(handle, "SDL_CreateTexture", sdl.createTexture, missing);
  resolveSdl(handle, "SDL_DestroyTexture", sdl.destroyTexture, missing);
  resolveSdl(handle, "SDL_SetTextureBlendMode", sdl.setTextureBlendMode, missing);
  resolveSdl(handle, "SDL_UpdateTexture", sdl.updateTexture, missing);
  resolveSdl(handle, "SDL_RenderClear", sdl.renderClear, missing);
  resolveSdl(handle, "SDL_RenderCopy", sdl.renderCopy, missing);
  resolveSdl(handle, "SDL_RenderPresent", sdl.renderPresent, missing);
  resolveSdl(handle, "SDL_StartTextInput", sdl.startTextInput, missing);
  resolveSdl(handle, "SDL_PollEvent", sdl.pollEvent, missing);
  resolveSdl(handle, "SDL_OpenAudioDevice", sdl.openAudioDevice, missing);
  resolveSdl(handle, "SDL_PauseAudioDevice", sdl.pauseAudioDevice, missing);
  resolveSdl(handle, "SDL_CloseAudioDevice", sdl.closeAudioDevice, missing);
  return missing;
}

struct SdlLoad {
  std::optional<SdlLibrary> library;
  std::string error;
};

SdlLoad loadSdl() {
  SdlLoad load;
  // Never closed: SDL's threads (audio, display events) live as long as the process.
  void* handle = ::dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    load.error = std::string("cannot load SDL2: ") + (reason ? reason : kSdlLibraryName);
    return load;
  }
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
  static const SdlLoad loaded = loadSdl();
  if (!loaded.library && error) *error = loaded.error;
  return loaded.library ? &*loaded.library : nullptr;
}

}  // namespace platform
