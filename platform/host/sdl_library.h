#pragma once
// SDL2, loaded when a window run first needs it (the desktop window or the sound device) instead
// of linked: a headless run and a snapshot never map SDL and the thirty-odd libraries it brings
// (display servers, sound servers, input), which were a quarter of the program's start. The
// program is built against SDL's headers only; every call goes through the table below. Main
// thread only.

#include <SDL.h>

#include <string>

namespace platform {

struct SdlLibrary {
  decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
  decltype(&SDL_GetError) getError = nullptr;
  decltype(&SDL_SetHint) setHint = nullptr;
  decltype(&SDL_CreateWindow) createWindow = nullptr;
  decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
  decltype(&SDL_GetWindowSurface) getWindowSurface = nullptr;
  decltype(&SDL_UpdateWindowSurface) updateWindowSurface = nullptr;
  decltype(&SDL_UpdateWindowSurfaceRects) updateWindowSurfaceRects = nullptr;
  decltype(&SDL_ConvertPixels) convertPixels = nullptr;
  // Declared in SDL_syswm.h, which brings the display servers' headers.
  SDL_bool (*getWindowWMInfo)(SDL_Window*, struct SDL_SysWMinfo*) = nullptr;
  decltype(&SDL_StartTextInput) startTextInput = nullptr;
  decltype(&SDL_PollEvent) pollEvent = nullptr;
  decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;

  // The library, loaded on the first call and kept for the process; null, with the loader's
  // reason, when it is not installed or lacks a function (later calls answer the same).
  static const SdlLibrary* load(std::string* error = nullptr);
};

}  // namespace platform
