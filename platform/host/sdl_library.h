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
  decltype(&SDL_CreateWindow) createWindow = nullptr;
  decltype(&SDL_DestroyWindow) destroyWindow = nullptr;
  decltype(&SDL_CreateRenderer) createRenderer = nullptr;
  decltype(&SDL_DestroyRenderer) destroyRenderer = nullptr;
  decltype(&SDL_CreateTexture) createTexture = nullptr;
  decltype(&SDL_DestroyTexture) destroyTexture = nullptr;
  decltype(&SDL_SetTextureBlendMode) setTextureBlendMode = nullptr;
  decltype(&SDL_UpdateTexture) updateTexture = nullptr;
  decltype(&SDL_RenderClear) renderClear = nullptr;
  decltype(&SDL_RenderCopy) renderCopy = nullptr;
  decltype(&SDL_RenderPresent) renderPresent = nullptr;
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
