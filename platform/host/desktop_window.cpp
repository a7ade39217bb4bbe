#include "platform/host/desktop_window.h"

#include "platform/foundation/log.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/host/sdl_library.h"
#include "platform/host/window_input.h"

namespace platform {

struct DesktopWindow::Impl {
  const SdlLibrary* sdl = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0;   // window pixels
  int height = 0;
  std::vector<std::uint8_t> shown;  // the pixels on screen now

  ~Impl() {
    if (texture) sdl->destroyTexture(texture);
    if (renderer) sdl->destroyRenderer(renderer);
    if (window) sdl->destroyWindow(window);
    sdl->quitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<DesktopWindow> DesktopWindow::open(const std::string& title, Size screenPoints, int zoom,
                                                   std::string* error) {
  std::string loadError;
  const SdlLibrary* sdl = SdlLibrary::load(&loadError);
  if (!sdl) {
    if (error) *error = loadError;
    return nullptr;
  }
  auto fail = [error, sdl](const char* what) -> std::unique_ptr<DesktopWindow> {
    if (error) *error = std::string(what) + ": " + sdl->getError();
    return nullptr;
  };
  if (sdl->initSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL's video");
  auto impl = std::make_unique<Impl>();
  impl->sdl = sdl;
  impl->width = static_cast<int>(screenPoints.width) * zoom;
  impl->height = static_cast<int>(screenPoints.height) * zoom;
  impl->window = sdl->createWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl->width,
                                   impl->height, 0);
  if (!impl->window) return fail("cannot open a window");
  impl->renderer = sdl->createRenderer(impl->window, -1, 0);
  if (!impl->renderer) return fail("cannot draw in the window");
  // The rendered pixels are premultiplied 0xAARRGGBB words, which is SDL's ARGB8888; the screen is
  // opaque, so they are copied without blending.
  impl->texture = sdl->createTexture(impl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     impl->width, impl->height);
  if (!impl->texture) return fail("cannot make the window's picture");
  sdl->setTextureBlendMode(impl->texture, SDL_BLENDMODE_NONE);
  sdl->startTextInput();
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopWindow::~DesktopWindow() = default;

bool DesktopWindow::handleEvents(WindowInput& input) {
  bool open = true;
  SDL_Event event;
  while (impl_->sdl->pollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) input.mouseDown(event.button.x, event.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK) input.mouseMoved(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) input.mouseUp(event.button.x, event.button.y);
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        if (key >= SDLK_a && key <= SDLK_z) input.key(static_cast<char>(key), event.key.keysym.mod & KMOD_CTRL);
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) input.returnKey();
        if (key == SDLK_BACKSPACE) input.backspace();
        break;
      }
      case SDL_TEXTINPUT:
        input.text(event.text.text);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.cancelTouch();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) present();
        break;
      default:
        break;
    }
  }
  return open;
}

void DesktopWindow::show(const Image& picture) {
  PixelBuffer pixels = picture.pixels();
  if (pixels.width != impl_->width || pixels.height != impl_->height) {
    logOnce("host.window.size", "host", "the screen's picture does not fit the window; it is not shown");
    return;
  }
  if (pixels.bytes == impl_->shown) return;
  impl_->sdl->updateTexture(impl_->texture, nullptr, pixels.bytes.data(), pixels.stride);
  impl_->shown = std::move(pixels.bytes);
  present();
}

void DesktopWindow::present() {
  impl_->sdl->renderClear(impl_->renderer);
  impl_->sdl->renderCopy(impl_->renderer, impl_->texture, nullptr, nullptr);
  impl_->sdl->renderPresent(impl_->renderer);
}

}  // namespace platform
