#pragma once
// The night screen as its followers see it: whether it shows, its slide-in and slide-out, its
// full-screen cover and the mark that it was opened from a message. Unlinked, the night screen never
// shows and every action does nothing, and the first call logs that the port is unlinked.
//
// The night screen's delegate protocol: the one object that follows the night screen adopts it,
// and the night screen calls it. Main thread only.

#include <memory>

#include "common/ports/ports.h"

namespace platform {
class ViewController;
}

// Sent by the night-screen controller to its one delegate; the sender is that controller.
class ScreenSafeViewDelegate {
 public:
  virtual ~ScreenSafeViewDelegate() = default;
  // The night screen starts to slide in.
  virtual void screenSafeViewWillShow(platform::ViewController& /*sender*/) {}
  // The slide-in has finished.
  virtual void screenSafeViewDidShow(platform::ViewController& /*sender*/) {}
  // It starts to slide out, or is hidden at once.
  virtual void screenSafeViewWillHide(platform::ViewController& /*sender*/) {}
  virtual void screenSafeViewDidHide(platform::ViewController& /*sender*/) {}
  // Its view's frame changed: movedAside is YES when the view's x is above 0.
  virtual void screenSafeViewIsZero(platform::ViewController& /*sender*/, bool /*movedAside*/) {}
};

class NightScreenPort {
 public:
  virtual ~NightScreenPort() = default;
  // `ScreenSafeViewController` `setDelegate:` (an empty pointer clears it).
  virtual void setDelegate(std::weak_ptr<ScreenSafeViewDelegate> /*delegate*/) {}
  virtual bool isShowing() const { return false; }
  virtual void showViewOnScreen() {}
  virtual void showSwitchButtonAnimation() {}
  virtual void hideViewWithUnplug() {}
  // `TotalScreen` `setHidden:`.
  virtual void setTotalScreenHidden(bool /*hidden*/) {}
  // `ScreenSaverDataSource` `IsJumpScreenSaverFromMessage` and its setter.
  virtual bool isJumpScreenSaverFromMessage() const { return false; }
  virtual void setIsJumpScreenSaverFromMessage(bool /*fromMessage*/) {}
};

ports::PortSlot<NightScreenPort>& nightScreenPort();
