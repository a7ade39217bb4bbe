/*
 * Drives a switch with simulated taps and a run loop clock that the tests move by hand, checking
 * its state, its fixed size, the count of value-changed actions and the knob's place during the
 * slide.
 */
#include "platform/ui/switch.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

TEST(SwitchTest, ATapFlipsItAndSendsValueChangedWhileCodeSendsNothing) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto toggle = std::make_shared<Switch>(Rect(200, 10, 10, 10));
  window->addSubview(toggle);
  EXPECT_EQ(toggle->frame(), Rect(200, 10, Switch::kWidth, Switch::kHeight));
  int changes = 0;
  toggle->addTarget(
      nullptr, "changed", [&](Control&) { ++changes; }, ControlEvent::kValueChanged);

  EXPECT_EQ(TouchDispatcher::shared().tap(*toggle), toggle);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes, 1);

  // Off and on again from code, once plain and once animated: the count must stay at 1.
  toggle->setOn(false);
  toggle->setOn(true, true);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(changes, 1);

  RunLoop::main().advanceBy(1);  // not a double tap
  TouchDispatcher::shared().tap(*toggle);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(changes, 2);
}

TEST(SwitchTest, TheKnobSlidesOverAQuarterSecondWhenAnimated) {
  Switch toggle;
  // The constructor adds the knob last, so it is at the back of the list.
  View& knob = *toggle.subviews().back();
  toggle.setOn(true, true);
  double end = Switch::kWidth - Switch::kHeight;
  EXPECT_EQ(knob.frame().origin.x, end);  // the model is there at once
  // Half of 0.25 seconds in, the knob on show must be strictly between 0 and 79 - 27 = 52.
  RunLoop::main().advanceBy(Switch::kAnimationDuration / 2);
  double shown = knob.layer().presentation().frame().origin.x;
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, end);
  RunLoop::main().advanceBy(Switch::kAnimationDuration);
  EXPECT_EQ(knob.layer().presentation().frame().origin.x, end);
}

}  // namespace
}  // namespace platform
