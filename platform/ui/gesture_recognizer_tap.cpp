/*
 * Recognizes fingers that stay nearly still, by remembering where each touch came down and
 * comparing later positions with it. A tap counts finished taps and uses its timer between them,
 * failing when the next one is late. A long press runs its timer while the fingers are down and
 * begins when it fires. Both reset() methods stop the timer and clear the starts, so nothing from
 * one gesture leaks into the next.
 */
#include "platform/ui/gesture_recognizer_tap.h"

#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/control.h"
#include "platform/ui/view.h"

namespace platform {

namespace {

using Starts = std::vector<std::pair<const Touch*, Point>>;

// The raw pointer serves only as an identity to compare in strayed(); it is not dereferenced.
void remember(Starts& starts, const TouchSet& touches) {
  for (const std::shared_ptr<Touch>& touch : touches) starts.emplace_back(touch.get(), touch->locationInView(nullptr));
}

// Whether a touch has gone further than the limit from where it came down.
bool strayed(const Starts& starts, const TouchSet& touches, double limit) {
  // A touch with no remembered start cannot stray, and a distance equal to the limit is still
  // allowed.
  for (const std::shared_ptr<Touch>& touch : touches) {
    for (const auto& [known, start] : starts) {
      if (known != touch.get()) continue;
      Point now = touch->locationInView(nullptr);
      if (std::hypot(now.x - start.x, now.y - start.y) > limit) return true;
    }
  }
  return false;
}

void stop(MemberTimer& timer) { timer.stop(); }

}  // namespace

// --- Tap ------------------------------------------------------------------------------------------

TapGestureRecognizer::~TapGestureRecognizer() { stop(nextTapTimer_); }

bool TapGestureRecognizer::acceptsTouch(const Touch& touch) const {
  if (tapsRequired_ != 1 || touchesRequired_ != 1) return true;
  std::shared_ptr<View> touched = touch.view();
  auto* control = dynamic_cast<Control*>(touched.get());
  // The tap steps aside only for an enabled control other than its own view, so a recognizer
  // attached to a control still gets that control's touches.
  return !control || touched == view() || !control->isEnabled();
}

void TapGestureRecognizer::began(const TouchSet& touches, const Event&) {
  stop(nextTapTimer_);
  remember(starts_, touches);
  // Keeps the highest number of fingers seen in this tap, so they may land and lift one after
  // another and still count as one tap.
  fingersThisTap_ = std::max(fingersThisTap_, this->touches().size());
  if (fingersThisTap_ > static_cast<std::size_t>(touchesRequired_)) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::moved(const TouchSet& touches, const Event&) {
  if (strayed(starts_, touches, kAllowableMovement)) setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::ended(const TouchSet& touches, const Event&) {
  if (this->touches().size() > touches.size()) return;  // the tap ends with its last finger
  // Too many fingers failed in began(); this catches a tap that ended with too few.
  if (fingersThisTap_ != static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  ++taps_;
  fingersThisTap_ = 0;
  starts_.clear();
  if (taps_ >= tapsRequired_) {
    setState(GestureRecognizerState::Recognized);
  } else {
    waitForNextTap();
  }
}

void TapGestureRecognizer::waitForNextTap() {
  // The weak pointer keeps a pending timer from extending the recognizer's life. Failing here is
  // also what releases a recognizer waiting for this one to fail, such as a single tap waiting for
  // a double.
  nextTapTimer_.start(kTapInterval, false, [weak = weak_from_this()](Timer&) {
    if (std::shared_ptr<GestureRecognizer> self = weak.lock()) {
      static_cast<TapGestureRecognizer&>(*self).setState(GestureRecognizerState::Failed);
    }
  });
}

void TapGestureRecognizer::reset() {
  stop(nextTapTimer_);
  taps_ = 0;
  fingersThisTap_ = 0;
  starts_.clear();
  GestureRecognizer::reset();
}

// --- Long press ---------------------------------------------------------------------------------------

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stop(pressTimer_); }

void LongPressGestureRecognizer::began(const TouchSet& touches, const Event&) {
  remember(starts_, touches);
  std::size_t down = this->touches().size();
  // An extra finger during a running press neither fails it nor restarts the timer.
  if (state() != GestureRecognizerState::Possible) return;
  if (down > static_cast<std::size_t>(touchesRequired_)) {
    stop(pressTimer_);
    setState(GestureRecognizerState::Failed);
    return;
  }
  if (down < static_cast<std::size_t>(touchesRequired_)) return;
  // Started when the last required finger lands, so the duration counts from that moment.
  pressTimer_.start(minimumPressDuration_, false, [weak = weak_from_this()](Timer&) {
    if (std::shared_ptr<GestureRecognizer> self = weak.lock()) {
      auto& press = static_cast<LongPressGestureRecognizer&>(*self);
      press.pressTimer_.stop();
      if (press.state() == GestureRecognizerState::Possible) press.setState(GestureRecognizerState::Began);
    }
  });
}

void LongPressGestureRecognizer::moved(const TouchSet& touches, const Event&) {
  // Once the press has begun, the movement limit no longer applies.
  if (state() != GestureRecognizerState::Possible) {
    setState(GestureRecognizerState::Changed);
    return;
  }
  if (strayed(starts_, touches, allowableMovement_)) {
    stop(pressTimer_);
    setState(GestureRecognizerState::Failed);
  }
}

void LongPressGestureRecognizer::ended(const TouchSet&, const Event&) {
  stop(pressTimer_);
  setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                       : GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::reset() {
  stop(pressTimer_);
  starts_.clear();
  GestureRecognizer::reset();
}

}  // namespace platform
