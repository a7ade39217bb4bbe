/*
 * Turns mouse positions into touches on the screen, and keys into host actions or edits of the
 * active text input. A press sets one flag and a release or cancel clears it, so moves and
 * releases outside a touch are dropped.
 */
#include "platform/host/window_input.h"

#include "platform/ui/keyboard.h"
#include "platform/ui/touch_dispatcher.h"

namespace platform {

WindowInput::WindowInput(int zoom, std::function<void(HostAction)> act) : zoom_(zoom), act_(std::move(act)) {}

// The division keeps fractions: at a zoom of 2, window pixel 7 is screen point 3.5.
Point WindowInput::toScreen(double x, double y) const { return Point(x / zoom_, y / zoom_); }

void WindowInput::mouseDown(double x, double y) {
  // A touch that began but never ended (the button released outside the window) ends here first.
  if (fingerDown_) cancelTouch();
  fingerDown_ = true;
  TouchDispatcher::shared().touch(toScreen(x, y), TouchPhase::Began);
}

void WindowInput::mouseMoved(double x, double y) {
  if (!fingerDown_) return;
  TouchDispatcher::shared().touch(toScreen(x, y), TouchPhase::Moved);
}

void WindowInput::mouseUp(double x, double y) {
  if (!fingerDown_) return;
  fingerDown_ = false;
  TouchDispatcher::shared().touch(toScreen(x, y), TouchPhase::Ended);
}

void WindowInput::cancelTouch() {
  if (!fingerDown_) return;
  // With the flag cleared, a release that comes after the cancel is ignored by mouseUp.
  fingerDown_ = false;
  TouchDispatcher::shared().cancelAll();
}

bool WindowInput::key(char letter, bool control) {
  // While a text input is active, a plain letter is left unhandled so that it triggers no action;
  // with control held, the shortcuts still work.
  if (!control && Keyboard::shared().activeInput()) return false;
  switch (letter) {
    case 'b': case 'B': act_(HostAction::ToggleBackground); return true;
    case 'f': case 'F': act_(HostAction::OpenFetchWindow); return true;
    case 'l': case 'L': act_(HostAction::ToggleLock); return true;
    case 'n': case 'N': act_(HostAction::FireNextNotification); return true;
    case 'p': case 'P': act_(HostAction::Snapshot); return true;
    case 'q': case 'Q': act_(HostAction::Quit); return true;
    default: return false;
  }
}

void WindowInput::text(std::string_view utf8) {
  if (TextInput* input = Keyboard::shared().activeInput()) input->insertText(utf8);
}

// Goes through text, so without an active input it does nothing.
void WindowInput::returnKey() { text("\n"); }

void WindowInput::backspace() {
  if (TextInput* input = Keyboard::shared().activeInput()) input->deleteBackward();
}

}  // namespace platform
