/*
 * Puts rendered pictures into an SDL window and turns SDL's events into WindowInput calls. Opening
 * builds an Impl step by step and wraps it only once the window and its surface are there, so a
 * failure on the way is undone by Impl's destructor. Each picture is compared with a copy of the
 * pixels already on screen, and the span of rows that differ goes to that copy, to the window's
 * surface and then to the display server. That copy stays empty until a first part is accepted,
 * which the exposure handling and the read-back both check.
 */
#include "platform/host/desktop_window.h"

#include <cstring>

#include "platform/foundation/log.h"
#include "platform/graphics/image.h"
#include "platform/graphics/pixel_buffer.h"
#include "platform/host/sdl_library.h"
#include "platform/host/window_event_descriptor.h"
#include "platform/host/window_input.h"

namespace platform {

namespace {

// The rows [first, end) of a part placed at (x, y) that differ from the pixels shown there.
struct RowSpan {
  int first = 0;
  int end = 0;
  bool isEmpty() const { return end <= first; }
};

// Byte offset of a pixel of 4 bytes: with a stride of 400, pixel (2, 3) is at 3 * 400 + 2 * 4 =
// 1208. The factors are widened before multiplying, so the product is not formed in int.
std::size_t offsetOf(int x, int y, int stride) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x) * 4;
}

// Trims equal rows from the top and then from the bottom, and does not look between: if only rows
// 3 and 6 of ten differ, the span is [3, 7) and rows 4 and 5 go along. For equal pictures the
// first loop runs to the end and leaves an empty span. The caller must have checked that the part
// lies inside the shown pixels.
RowSpan changedRows(const std::vector<std::uint8_t>& shown, int shownStride, const PixelBuffer& part, int x, int y) {
  const auto differs = [&](int row) {
    return std::memcmp(shown.data() + offsetOf(x, y + row, shownStride), part.bytes.data() + offsetOf(0, row, part.stride),
                       static_cast<std::size_t>(part.width) * 4) != 0;
  };
  RowSpan span{0, part.height};
  while (span.first < span.end && !differs(span.first)) ++span.first;
  while (span.end > span.first && !differs(span.end - 1)) --span.end;
  return span;
}

}  // namespace

struct DesktopWindow::Impl {
  const SdlLibrary* sdl = nullptr;
  SDL_Window* window = nullptr;
  int width = 0;  // window pixels
  int height = 0;
  std::vector<std::uint8_t> shown;  // the pixels on screen now
  std::uint64_t presentedFrames = 0;
  std::uint64_t presentedPixels = 0;
  int eventDescriptor = -1;

  // An Impl is made only after the video subsystem started, so this quit balances that one start.
  // The window goes first, while its subsystem is still up; it is null when creating it failed.
  ~Impl() {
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
  // The message is built before the caller's locals are destroyed, so SDL's error is read ahead of
  // the clean-up calls in Impl's destructor.
  auto fail = [error, sdl](const char* what) -> std::unique_ptr<DesktopWindow> {
    if (error) *error = std::string(what) + ": " + sdl->getError();
    return nullptr;
  };
  // Else SDL backs the window's surface with a texture of a GL renderer when one starts, which on a
  // machine without a GPU is a software rasteriser with a thread a core: it cost more than the
  // frames it shows. The display server's own image (shared memory where it has it) needs none.
  sdl->setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (sdl->initSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL's video");
  // From here on every early return also quits the video subsystem, through Impl; the return above
  // must not, as nothing was started.
  auto impl = std::make_unique<Impl>();
  impl->sdl = sdl;
  // The size in points is cut to whole points before the zoom: 375.5 points at zoom 2 give 750
  // pixels, not 751.
  impl->width = static_cast<int>(screenPoints.width) * zoom;
  impl->height = static_cast<int>(screenPoints.height) * zoom;
  impl->window = sdl->createWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, impl->width,
                                   impl->height, 0);
  if (!impl->window) return fail("cannot open a window");
  // Asked for here so that a window without a surface fails to open instead of failing at its
  // first picture. The pointer is not kept: SDL owns the surface, and show asks for it again each
  // time.
  if (!sdl->getWindowSurface(impl->window)) return fail("cannot draw in the window");
  impl->eventDescriptor = windowEventDescriptor(*sdl, impl->window);
  // SDL sends SDL_TEXTINPUT events only while text input is started.
  sdl->startTextInput();
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopWindow::~DesktopWindow() = default;

PixelBuffer DesktopWindow::shownPixels() const {
  PixelBuffer pixels = PixelBuffer::make(impl_->width, impl_->height);
  if (!impl_->shown.empty()) pixels.bytes = impl_->shown;
  return pixels;
}

std::uint64_t DesktopWindow::presentedFrames() const { return impl_->presentedFrames; }

std::uint64_t DesktopWindow::presentedPixels() const { return impl_->presentedPixels; }

int DesktopWindow::eventDescriptor() const { return impl_->eventDescriptor; }

bool DesktopWindow::handleEvents(WindowInput& input) {
  // A quit only clears this flag; the loop still empties the queue, so events behind the quit
  // reach the input too.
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
        // Motion counts only while the left button is held: a drag is passed on, a hovering
        // pointer is not.
        if (event.motion.state & SDL_BUTTON_LMASK) input.mouseMoved(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) input.mouseUp(event.button.x, event.button.y);
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        // SDL's letter keycodes are the lowercase ASCII codes, so the cast gives 'a' to 'z' even
        // with Shift held. Typed characters arrive separately as SDL_TEXTINPUT.
        if (key >= SDLK_a && key <= SDLK_z) input.key(static_cast<char>(key), event.key.keysym.mod & KMOD_CTRL);
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) input.returnKey();
        if (key == SDLK_BACKSPACE) input.backspace();
        break;
      }
      case SDL_TEXTINPUT:
        input.text(event.text.text);
        break;
      case SDL_WINDOWEVENT:
        // The button's release may go elsewhere once the focus is gone, so a touch under way is
        // ended here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.cancelTouch();
        // The surface keeps the pixels shown; the server is only sent them again.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && !impl_->shown.empty()) {
          impl_->sdl->updateWindowSurface(impl_->window);
        }
        break;
      default:
        break;
    }
  }
  return open;
}

void DesktopWindow::show(const Image& part, int x, int y) {
  PixelBuffer pixels = part.pixels();
  // The comparison and copies below index by these bounds without further checks. In a window 780
  // pixels wide, a part 80 wide at x = 700 just fits; one of 81 is refused whole, not clipped.
  if (x < 0 || y < 0 || pixels.isEmpty() || x + pixels.width > impl_->width || y + pixels.height > impl_->height) {
    logOnce("host.window.size", "host", "a part of the screen's picture does not fit the window; it is not shown");
    return;
  }
  const int stride = impl_->width * 4;
  // Starts as zeros, so an opaque black part (0xFF000000) still differs and is presented.
  if (impl_->shown.empty()) impl_->shown.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(impl_->height), 0);
  RowSpan changed = changedRows(impl_->shown, stride, pixels, x, y);
  if (changed.isEmpty()) return;
  // Fetched before the copy of the shown pixels is touched: if it fails, that copy still matches
  // the screen, and the same part is found changed when shown again.
  SDL_Surface* surface = impl_->sdl->getWindowSurface(impl_->window);
  if (!surface) {
    logOnce("host.window.surface", "host", std::string("the window lost its surface: ") + impl_->sdl->getError());
    return;
  }
  for (int row = changed.first; row < changed.end; ++row) {
    std::memcpy(impl_->shown.data() + offsetOf(x, y + row, stride), pixels.bytes.data() + offsetOf(0, row, pixels.stride),
                static_cast<std::size_t>(pixels.width) * 4);
  }
  // The rendered pixels are premultiplied 0xAARRGGBB words, which is SDL's ARGB8888; the screen is
  // opaque, so they convert to the surface's format without blending.
  const int top = y + changed.first;
  const int rows = changed.end - changed.first;
  // The surface has its own pitch and pixel size, which need not be width * 4 and 4, so the target
  // address is worked out from the surface's fields and not with offsetOf.
  auto* to = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(top) * surface->pitch +
             static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel;
  impl_->sdl->convertPixels(pixels.width, rows, SDL_PIXELFORMAT_ARGB8888, pixels.bytes.data() + offsetOf(0, changed.first, pixels.stride),
                            pixels.stride, surface->format->format, to, surface->pitch);
  SDL_Rect sent{x, top, pixels.width, rows};
  impl_->sdl->updateWindowSurfaceRects(impl_->window, &sent, 1);
  ++impl_->presentedFrames;
  // Counts the whole rectangle sent, unchanged pixels in it included: a part 100 wide with 4 rows
  // sent adds 400.
  impl_->presentedPixels += static_cast<std::uint64_t>(sent.w) * static_cast<std::uint64_t>(sent.h);
}

}  // namespace platform
