/*
 * Checks the recognizers end to end: touches go through the shared TouchDispatcher to a view in a
 * window, and the main run loop is advanced by hand, so durations and timers are exact without
 * real waiting. The view and the recognizers' actions write to one log, and most checks compare
 * that log, which fixes the order between view callbacks and gesture states as well as their
 * presence. Waits between gestures give the run loop a turn, in which finished recognizers return
 * to Possible.
 */
#include "platform/ui/gesture_recognizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer_drag.h"
#include "platform/ui/gesture_recognizer_tap.h"
#include "platform/ui/gesture_recognizer_two_finger.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

// Recognized has no case of its own: the tests expect a discrete gesture, such as a tap or a
// swipe, to log "ended".
const char* stateName(GestureRecognizerState state) {
  switch (state) {
    case GestureRecognizerState::Possible:
      return "possible";
    case GestureRecognizerState::Began:
      return "began";
    case GestureRecognizerState::Changed:
      return "changed";
    case GestureRecognizerState::Ended:
      return "ended";
    case GestureRecognizerState::Cancelled:
      return "cancelled";
    case GestureRecognizerState::Failed:
      return "failed";
  }
  return "?";
}

// A view that logs the touches that reach it.
class Pad : public View {
 public:
  Pad(const Rect& frame, Log& log) : View(frame), log_(log) {}
  void touchesBegan(const TouchSet&, const Event&) override { log_.push_back("view began"); }
  void touchesEnded(const TouchSet&, const Event&) override { log_.push_back("view ended"); }
  void touchesCancelled(const TouchSet&, const Event&) override { log_.push_back("view cancelled"); }

 private:
  Log& log_;
};

// Answers as told.
class Rules : public GestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return mayBegin; }
  bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return mayReceive; }
  bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return together; }
  bool mayBegin = true;
  bool mayReceive = true;
  bool together = false;
};

// Shares one window, pad and log per test. The pad sits 100 points down in the window while
// touches are given in window coordinates, so a window point (140, 210) is (140, 110) in the pad.
class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(pad_);
  }

  // Attaches the recognizer to the pad, logging "name state" at each action.
  template <class T>
  std::shared_ptr<T> attach(const std::string& name) {
    // The name is captured by value because the action runs long after attach() has returned.
    auto recognizer = std::make_shared<T>(
        this, name, [this, name](GestureRecognizer& r) { log_.push_back(name + " " + stateName(r.state())); });
    addGestureRecognizer(*pad_, recognizer);
    return recognizer;
  }

  void touch(Point p, TouchPhase phase, int finger = 0) { TouchDispatcher::shared().touch(p, phase, finger); }
  void tap() { TouchDispatcher::shared().tap(*pad_); }
  void wait(double seconds) { RunLoop::main().advanceBy(seconds); }

  // Declared before the window and the pad, since the pad holds a reference to it and must be
  // destroyed first.
  Log log_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<Pad> pad_ = std::make_shared<Pad>(Rect(0, 100, 320, 300), log_);
};

TEST_F(GestureTest, ALongPressBeginsAfterItsDurationAndNotBefore) {
  auto press = attach<LongPressGestureRecognizer>("press");
  touch({100, 200}, TouchPhase::Began);
  // The default duration is 0.5 seconds, so 0.49 is just short of it and the next 0.02 passes it.
  wait(0.49);
  EXPECT_EQ(log_, (Log{"view began"}));
  wait(0.02);
  touch({104, 203}, TouchPhase::Moved);
  touch({104, 203}, TouchPhase::Ended);
  // The timer begins the press between touch events, and the view's cancellation is logged only
  // after the next move has reached the press.
  EXPECT_EQ(log_, (Log{"view began", "press began", "press changed", "view cancelled", "press ended"}));

  log_.clear();
  wait(1);
  touch({100, 200}, TouchPhase::Began);  // lifted too soon
  wait(0.3);
  touch({100, 200}, TouchPhase::Ended);
  touch({100, 200}, TouchPhase::Began);  // moved too far
  // 15 points from the start, beyond the allowable 10, so the long wait that follows must not
  // begin a press.
  touch({100, 215}, TouchPhase::Moved);
  wait(1);
  touch({100, 215}, TouchPhase::Ended);
  EXPECT_EQ(log_, (Log{"view began", "view ended", "view began", "view ended"}));
  EXPECT_EQ(press->minimumPressDuration(), 0.5);
}

TEST_F(GestureTest, SwipesAreRecognizedOnlyInTheirDirectionsAndQuickly) {
  auto right = attach<SwipeGestureRecognizer>("right");
  auto vertical = attach<SwipeGestureRecognizer>("vertical");
  // The two bits form one mask, so either direction satisfies this recognizer.
  vertical->setDirection(SwipeDirection::kUp | SwipeDirection::kDown);
  struct Case {
    Point to;
    double delay;
    const char* fires;  // null: none
  };
  // Offsets from the start at (100, 200) are (80, 5), (-60, 0), (0, -70), (60, 60) and (80, 0).
  // The first four are long and quick enough, so the left one fails on direction alone and the
  // diagonal one on its slope; the last is straight but takes 0.6 seconds against a limit of 0.5.
  const Case cases[] = {
      {{180, 205}, 0.1, "right ended"},    {{40, 200}, 0.1, nullptr},   // left
      {{100, 130}, 0.1, "vertical ended"}, {{160, 260}, 0.1, nullptr},  // diagonal
      {{180, 200}, 0.6, nullptr},                                       // too slow
  };
  for (const Case& c : cases) {
    log_.clear();
    wait(1);
    touch({100, 200}, TouchPhase::Began);
    wait(c.delay);
    touch(c.to, TouchPhase::Moved);
    touch(c.to, TouchPhase::Ended);
    Log swipes;
    // Both swipes see each touch, and the pad logs its own entries too; only the recognizers'
    // entries matter here.
    for (const std::string& entry : log_) {
      if (entry.rfind("view", 0) != 0) swipes.push_back(entry);
    }
    EXPECT_EQ(swipes, c.fires ? Log{c.fires} : Log{}) << c.to.x << "," << c.to.y;
  }
}

TEST_F(GestureTest, ADoubleTapNeedsTwoTapsAndASingleTapWaitsForItToFail) {
  auto single = attach<TapGestureRecognizer>("single");
  auto twice = attach<TapGestureRecognizer>("double");
  twice->setNumberOfTapsRequired(2);
  single->requireGestureRecognizerToFail(twice);

  tap();
  wait(0.1);
  tap();
  wait(1);
  // The second tap comes 0.1 seconds after the first, inside the 0.35 interval. No "single ended"
  // appears, because the double succeeded instead of failing.
  EXPECT_EQ(log_, (Log{"view began", "view ended", "view began", "double ended", "view cancelled"}));

  log_.clear();
  tap();
  wait(0.3);
  EXPECT_EQ(log_, (Log{"view began", "view ended"}));  // the double might still come
  // At 0.4 seconds in all the interval has run out, the double fails, and the single tap held back
  // since the finger went up is reported.
  wait(0.1);
  EXPECT_EQ(log_, (Log{"view began", "view ended", "single ended"}));
}

TEST_F(GestureTest, WithoutARequirementSingleAndDoubleTapsBothFire) {
  attach<TapGestureRecognizer>("single");
  attach<TapGestureRecognizer>("double")->setNumberOfTapsRequired(2);
  tap();
  wait(0.1);
  tap();
  wait(1);
  // The single tap fires for each of the two taps, the second time along with the double. Counting
  // leaves the order of those two open.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "single ended"), 2);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "double ended"), 1);
}

TEST_F(GestureTest, TouchesInTheViewAreCancelledOnlyWhenAskedAndControlsKeepTheirTaps) {
  auto recognizer = attach<TapGestureRecognizer>("tap");
  recognizer->setCancelsTouchesInView(false);
  tap();
  // With cancelling off the view gets its normal end, after the tap's action; by default it would
  // log "view cancelled".
  EXPECT_EQ(log_, (Log{"view began", "tap ended", "view ended"}));

  auto button = Button::make(ButtonType::RoundedRect);
  button->setFrame(Rect(10, 10, 100, 40));
  pad_->addSubview(button);
  int pressed = 0;
  button->addTarget(
      this, "press", [&](Control&) { ++pressed; }, ControlEvent::kTouchUpInside);
  log_.clear();
  wait(1);
  TouchDispatcher::shared().tap(*button);
  // The tap recognizer refuses touches on an enabled control inside its view, so the button gets
  // its press and neither the recognizer nor the pad logs anything.
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(log_.empty());
}

TEST_F(GestureTest, APanReportsTranslationAndVelocity) {
  auto pan = attach<PanGestureRecognizer>("pan");
  touch({100, 200}, TouchPhase::Began);
  wait(0.1);
  touch({105, 200}, TouchPhase::Moved);  // within the hysteresis
  EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);
  wait(0.1);
  touch({140, 210}, TouchPhase::Moved);
  // The translation counts from the touch down at (100, 200), so it includes the 5 points moved
  // before the pan began. The velocity covers just the last step, from (105, 200) in 0.1 seconds:
  // 35 / 0.1 = 350 and 10 / 0.1 = 100.
  EXPECT_EQ(pan->translationInView(pad_.get()), (Point{40, 10}));
  // Clock readings near 1.7e9 seconds are exact to a few tenths of a microsecond.
  EXPECT_NEAR(pan->velocityInView(nullptr).x, 350, 0.01);
  EXPECT_NEAR(pan->velocityInView(nullptr).y, 100, 0.01);
  EXPECT_EQ(pan->locationInView(pad_.get()), (Point{140, 110}));
  // Zeroing the translation moves the anchor to the current point, so the next 10 points read as
  // 10, not 50.
  pan->setTranslation({0, 0}, pad_.get());
  wait(0.1);
  touch({150, 210}, TouchPhase::Moved);
  EXPECT_EQ(pan->translationInView(pad_.get()), (Point{10, 0}));
  touch({150, 210}, TouchPhase::Ended);
  EXPECT_EQ(pan->state(), GestureRecognizerState::Ended);
  EXPECT_EQ(log_, (Log{"view began", "pan began", "view cancelled", "pan changed", "pan ended"}));
  // The recognizer stays Ended until the run loop gets a turn, even one of no length, and is then
  // reset.
  wait(0);
  EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);
}

TEST_F(GestureTest, PinchAndRotationFollowTwoFingersWhenAllowedTogether) {
  auto rules = std::make_shared<Rules>();
  rules->together = true;
  auto pinch = attach<PinchGestureRecognizer>("pinch");
  auto rotation = attach<RotationGestureRecognizer>("rotation");
  // Only the pinch has the delegate: permission from one side is enough for the two to run
  // together.
  pinch->setDelegate(rules);
  touch({100, 200}, TouchPhase::Began, 0);
  touch({200, 200}, TouchPhase::Began, 1);
  EXPECT_EQ(pinch->scale(), 1);
  wait(0.5);
  // The distance grows from 100 to 200 while the line between the fingers stays level, so the
  // scale doubles and the rotation has nothing to report.
  touch({300, 200}, TouchPhase::Moved, 1);
  EXPECT_DOUBLE_EQ(pinch->scale(), 2);
  EXPECT_NEAR(pinch->velocity(), 2, 1e-4);  // from 1 to 2 in half a second
  EXPECT_EQ(rotation->state(), GestureRecognizerState::Possible);
  wait(0.5);
  touch({100, 400}, TouchPhase::Moved, 1);  // a quarter turn, clockwise on screen, at the same distance
  EXPECT_DOUBLE_EQ(rotation->rotation(), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(pinch->scale(), 2);
  touch({100, 400}, TouchPhase::Ended, 1);
  touch({100, 200}, TouchPhase::Ended, 0);
  // The pinch logs "changed" for the quarter turn although its scale stays 2, since a running
  // gesture reports every move. The two touches that began in the view are matched by two
  // cancellations.
  EXPECT_EQ(log_, (Log{"view began", "view began", "pinch began", "view cancelled", "pinch changed", "rotation began",
                       "pinch ended", "rotation ended", "view cancelled"}));
}

TEST_F(GestureTest, OneContinuousGestureAtATimeUnlessAllowed) {
  auto pan = attach<PanGestureRecognizer>("pan");
  auto press = attach<LongPressGestureRecognizer>("press");
  touch({100, 200}, TouchPhase::Began);
  touch({100, 205}, TouchPhase::Moved);
  touch({100, 220}, TouchPhase::Moved);  // the pan begins and fails the press
  // Outlasts the press duration, to show that the press does not begin beside a running pan.
  wait(1);
  touch({100, 220}, TouchPhase::Ended);
  wait(0);
  EXPECT_EQ(press->state(), GestureRecognizerState::Possible);
  EXPECT_EQ(log_, (Log{"view began", "pan began", "view cancelled", "pan ended"}));
}

TEST_F(GestureTest, DelegateEnablingAndDetachingStopRecognizers) {
  auto rules = std::make_shared<Rules>();
  auto press = attach<LongPressGestureRecognizer>("press");
  press->setDelegate(rules);
  EXPECT_EQ(gestureRecognizers(*pad_), (std::vector<std::shared_ptr<GestureRecognizer>>{press}));
  EXPECT_EQ(press->view(), pad_);

  rules->mayBegin = false;
  touch({100, 200}, TouchPhase::Began);
  // The press duration passes with the touch down, but the delegate refuses the beginning; in the
  // next round it refuses the touch itself. Neither may log "press began".
  wait(1);
  touch({100, 200}, TouchPhase::Ended);
  rules->mayBegin = true;
  rules->mayReceive = false;
  touch({100, 200}, TouchPhase::Began);
  wait(1);
  touch({100, 200}, TouchPhase::Ended);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "press began"), 0);

  rules->mayReceive = true;
  touch({100, 200}, TouchPhase::Began);
  wait(1);
  press->setEnabled(false);  // a running gesture is cancelled
  touch({100, 200}, TouchPhase::Ended);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "press cancelled"), 1);

  press->setEnabled(true);
  removeGestureRecognizer(*pad_, *press);
  EXPECT_TRUE(gestureRecognizers(*pad_).empty());
  EXPECT_EQ(press->view(), nullptr);
  log_.clear();
  touch({100, 200}, TouchPhase::Began);
  wait(1);
  touch({100, 200}, TouchPhase::Ended);
  // Once detached, the recognizer no longer affects the view, which gets a plain beginning and end
  // despite the long hold.
  EXPECT_EQ(log_, (Log{"view began", "view ended"}));
}

}  // namespace
}  // namespace platform
