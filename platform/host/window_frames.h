#pragma once
// The window's frames: the area where the screen changed since the last frame (ScreenDamage),
// drawn again into one kept bitmap and shown in the desktop window. Main thread only; while one
// lives, the screen's changes are kept for it.

#include <memory>

namespace platform {

class DesktopWindow;
class ReusableBitmap;
class ScreenDamage;

class WindowFrames {
 public:
  // For a window showing the screen at `zoom` pixels a point.
  WindowFrames(DesktopWindow& window, int zoom);
  ~WindowFrames();
  WindowFrames(const WindowFrames&) = delete;
  WindowFrames& operator=(const WindowFrames&) = delete;

  // Draws and shows the area changed since the last frame; whether the window presented a frame
  // (nothing changed, or the area drawn again came out as it was shown).
  bool present();

 private:
  DesktopWindow& window_;
  const int zoom_;
  std::unique_ptr<ScreenDamage> damage_;
  // The damaged area's pixels are let go once shown, so the next frame draws into them.
  std::unique_ptr<ReusableBitmap> bitmap_;
};

}  // namespace platform
