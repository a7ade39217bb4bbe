#pragma once
// What the desktop window's mouse and keys mean to the application and the host, kept apart from
// SDL so that it runs without a window: the left button is a finger (down, dragged, up at the
// point under the pointer), letters are the host's shortcuts, typed text, Return and Backspace go
// to the text input being edited (see Keyboard).
// Positions are in window pixels; the window shows the screen at `zoom` pixels a point.
// Main thread only.

#include <functional>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace platform {

enum class HostAction { ToggleBackground, OpenFetchWindow, Snapshot, Quit, FireNextNotification, ToggleLock };

class WindowInput {
 public:
  WindowInput(int zoom, std::function<void(HostAction)> act);

  void mouseDown(double x, double y);
  // Moves the finger while the button is down; otherwise nothing.
  void mouseMoved(double x, double y);
  void mouseUp(double x, double y);
  // The window lost the pointer or the focus: a finger that is down is cancelled.
  void cancelTouch();

  // B, F, L, N, P and Q (either case) ask for the host's actions, unless text is being typed; with
  // Ctrl they always do. False when the key is not one of them or belongs to the text.
  bool key(char letter, bool control);

  // For the text input being edited; nothing while none is.
  void text(std::string_view utf8);
  void returnKey();
  void backspace();

 private:
  Point toScreen(double x, double y) const;

  const int zoom_;
  std::function<void(HostAction)> act_;
  bool fingerDown_ = false;
};

}  // namespace platform
