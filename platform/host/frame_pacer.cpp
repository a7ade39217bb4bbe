/*
 * Turns change notices into one-shot timer runs, at most one pending at a time.
 */
#include "platform/host/frame_pacer.h"

#include <algorithm>
#include <limits>

#include "platform/foundation/clock.h"
#include "platform/ui/screen_changes.h"

namespace platform {

// With the last frame at minus infinity, the first request gets a delay of 0.
FramePacer::FramePacer(double interval, std::function<void()> drawFrame)
    : interval_(interval), draw_(std::move(drawFrame)), lastFrameAt_(-std::numeric_limits<double>::infinity()) {
  ScreenChanges::setListener([this] { requestFrame(); });
}

FramePacer::~FramePacer() { ScreenChanges::setListener(nullptr); }

void FramePacer::requestFrame() {
  if (drawing_ || timer_.isRunning()) return;
  // Last frame at 10.000, interval 0.016, request at 10.010: the timer waits 0.006.
  double delay = std::max(0.0, lastFrameAt_ + interval_ - nowSince1970());
  timer_.start(delay, false, [this](Timer&) { drawFrame(); });
}

void FramePacer::drawFrame() {
  lastFrameAt_ = nowSince1970();
  drawing_ = true;
  draw_();
  drawing_ = false;
}

}  // namespace platform
