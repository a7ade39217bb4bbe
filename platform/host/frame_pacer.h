#pragma once
// Decides when the window presents a frame: only after the screen changed (ScreenChanges), one
// frame for all the changes of a turn, and no more often than one frame an interval while
// changes keep coming (an animation). With nothing changing no frame is drawn and nothing is
// scheduled, so the loop sleeps until an event or its next timer. Main thread only; one pacer at
// a time listens.

#include <functional>

#include "platform/foundation/member_timer.h"

namespace platform {

class FramePacer {
 public:
  // `drawFrame` renders and presents the screen; the changes it makes itself (layers drawn as
  // they are rendered) ask for no further frame.
  FramePacer(double interval, std::function<void()> drawFrame);
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // A frame as soon as the interval allows (the first one, or after the window was uncovered).
  void requestFrame();

 private:
  void drawFrame();

  const double interval_;
  std::function<void()> draw_;
  MemberTimer timer_;
  double lastFrameAt_;
  bool drawing_ = false;
};

}  // namespace platform
