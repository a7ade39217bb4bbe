#pragma once
// The desktop window that shows the application's screen (SDL2, loaded on the first open: see
// sdl_library.h), at one or two window pixels a point. It only moves pixels and events: the host
// renders the screen, and the events go through WindowInput. Opened only when asked for and a
// display is there; a headless run never loads SDL. Main thread only.
//
// Pixels go to the window's own surface, copied by the display server (shared memory where it
// has it): no GPU and no GL context is needed, and only the rows that changed are sent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/geometry.h"
#include "platform/graphics/pixel_buffer.h"

namespace platform {

class Image;
class WindowInput;

class DesktopWindow {
 public:
  // A window for a screen of that size in points; null, with SDL's reason, when it cannot open.
  static std::unique_ptr<DesktopWindow> open(const std::string& title, Size screenPoints, int zoom,
                                             std::string* error = nullptr);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Hands every waiting event to the input; false when the person closed the window.
  bool handleEvents(WindowInput& input);
  // Shows a part of the screen drawn again (at `zoom` pixels a point) with its top left at window
  // pixel (x, y), sending only its rows that differ from the ones shown; a part equal to the one
  // shown presents nothing. Until a first picture the window is black.
  void show(const Image& part, int x, int y);
  // What the window shows now, one pixel a window pixel as the parts came (premultiplied
  // 0xAARRGGBB); all zero before the first picture.
  PixelBuffer shownPixels() const;
  // The frames presented since the window opened, and the pixels they sent to the display server.
  std::uint64_t presentedFrames() const;
  std::uint64_t presentedPixels() const;
  // The descriptor on which the window's events arrive; -1 when it is not known (then the caller
  // asks handleEvents at a steady rate).
  int eventDescriptor() const;

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
