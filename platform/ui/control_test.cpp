#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_environment.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

struct EventName {
  ControlEvents event;
  const char* name;
};

constexpr EventName kEventNames[] = {
    {ControlEvent::kTouchDown, "down"},           {ControlEvent::kTouchDownRepeat, "repeat"},
    {ControlEvent::kTouchDragInside, "inside"},   {ControlEvent::kTouchDragOutside, "outside"},
    {ControlEvent::kTouchDragEnter, "enter"},     {ControlEvent::kTouchDragExit, "exit"},
    {ControlEvent::kTouchUpInside, "up-inside"},  {ControlEvent::kTouchUpOutside, "up-outside"},
    {ControlEvent::kTouchCancel, "cancel"},       {ControlEvent::kValueChanged, "value"},
};

// A shown window with a button at (20, 100, 100, 40) that logs every touch event by name.
class ControlTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    button_->setFrame(Rect(20, 100, 100, 40));
    window_->addSubview(button_);
    for (const EventName& entry : kEventNames) {
      button_->addTarget(this, entry.name, [this, name = entry.name](Control&) { log_.push_back(name); },
                         entry.event);
    }
  }

  TouchDispatcher& touches() { return TouchDispatcher::shared(); }

  std::vector<std::string> log_;
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<Button> button_ = Button::make(ButtonType::Custom);
};

using Log = std::vector<std::string>;

TEST_F(ControlTracking, ATapSendsTouchDownThenOneUpInside) {
  EXPECT_EQ(touches().tap(*button_), button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
  EXPECT_FALSE(button_->isHighlighted());
  EXPECT_FALSE(button_->isTracking());
}

TEST_F(ControlTracking, DraggingOutAndReleasingSendsUpOutside) {
  touches().touch({70, 120}, TouchPhase::Began);
  EXPECT_TRUE(button_->isHighlighted());
  touches().touch({100, 130}, TouchPhase::Moved);
  touches().touch({300, 400}, TouchPhase::Moved);  // beyond the 70-point slop
  EXPECT_FALSE(button_->isHighlighted());
  touches().touch({300, 410}, TouchPhase::Moved);
  touches().touch({300, 420}, TouchPhase::Ended);
  EXPECT_EQ(log_, (Log{"down", "inside", "outside", "exit", "outside", "up-outside"}));
}

TEST_F(ControlTracking, AFingerSlippingWithinTheSlopStillCountsAsInside) {
  touches().touch({70, 120}, TouchPhase::Began);
  touches().touch({185, 205}, TouchPhase::Moved);  // 65 points past the right edge and the bottom
  touches().touch({70, 300}, TouchPhase::Moved);   // 160 points below: out
  touches().touch({70, 150}, TouchPhase::Moved);   // back in
  touches().touch({70, 150}, TouchPhase::Ended);
  EXPECT_EQ(log_, (Log{"down", "inside", "outside", "exit", "inside", "enter", "up-inside"}));
}

TEST_F(ControlTracking, CancelledTouchesSendCancelAndUnhighlight) {
  touches().touch({70, 120}, TouchPhase::Began);
  touches().cancelAll();
  EXPECT_EQ(log_, (Log{"down", "cancel"}));
  EXPECT_FALSE(button_->isHighlighted());
}

TEST_F(ControlTracking, ASecondQuickTapAlsoSendsTouchDownRepeat) {
  touches().tap(*button_);
  testing::clock().advance(0.1);
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside", "down", "repeat", "up-inside"}));
}

TEST_F(ControlTracking, DisabledControlsSendNothingAndLetTheTouchThrough) {
  button_->setEnabled(false);
  EXPECT_EQ(button_->state(), ControlState::kDisabled);
  EXPECT_EQ(touches().tap(*button_), window_);
  EXPECT_TRUE(log_.empty());
  button_->setEnabled(true);
  testing::clock().advance(1);  // not a double tap
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
}

TEST_F(ControlTracking, TheApplicationWideIgnoreCounterBlocksTaps) {
  touches().beginIgnoringInteractionEvents();
  touches().beginIgnoringInteractionEvents();
  EXPECT_EQ(touches().tap(*button_), nullptr);
  touches().endIgnoringInteractionEvents();
  EXPECT_EQ(touches().tap(*button_), nullptr);  // still counted once
  EXPECT_TRUE(log_.empty());
  touches().endIgnoringInteractionEvents();
  touches().tap(*button_);
  EXPECT_EQ(log_, (Log{"down", "up-inside"}));
}

TEST(ControlTargets, AddingAndRemovingByTargetAndActionName) {
  Control control;
  std::vector<std::string> calls;
  int a = 0;
  int b = 0;
  auto record = [&](std::string name) { return [&calls, name](Control&) { calls.push_back(name); }; };
  control.addTarget(&a, "first", record("a.first"), ControlEvent::kTouchUpInside);
  control.addTarget(&a, "second", record("a.second"), ControlEvent::kTouchUpInside | ControlEvent::kValueChanged);
  control.addTarget(&b, "first", record("b.first"), ControlEvent::kTouchUpInside);
  // The same target and name again joins the events to one registration.
  control.addTarget(&a, "first", record("a.first"), ControlEvent::kTouchDown);

  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.first", "a.second", "b.first"}));
  EXPECT_EQ(control.actionsForTarget(&a, ControlEvent::kTouchDown), (std::vector<std::string>{"first"}));
  EXPECT_EQ(control.allTargets(), (std::vector<const void*>{&a, &b}));

  struct Case {
    const void* target;
    std::string action;
    ControlEvents events;
    std::vector<std::string> left;  // what a send of up-inside and value-changed calls after it
  };
  const std::vector<Case> removals = {
      {&a, "second", ControlEvent::kValueChanged, {"a.first", "a.second", "b.first"}},
      {&a, "second", ControlEvent::kTouchUpInside, {"a.first", "b.first"}},
      {nullptr, "first", ControlEvent::kTouchUpInside, {}},
  };
  for (const Case& removal : removals) {
    control.removeTarget(removal.target, removal.action, removal.events);
    calls.clear();
    control.sendActionsForControlEvents(ControlEvent::kTouchUpInside | ControlEvent::kValueChanged);
    EXPECT_EQ(calls, removal.left) << removal.action;
  }
  // "a.first" still listens to touch down; removing every action of every target empties it.
  EXPECT_EQ(control.allControlEvents(), ControlEvent::kTouchDown);
  control.removeTarget(nullptr, "", ControlEvent::kAllEvents);
  EXPECT_EQ(control.allControlEvents(), 0u);
  EXPECT_TRUE(control.allTargets().empty());
}

TEST(ControlTargets, ATargetHeldBySharedPointerIsNotKeptAliveAndIsSkippedOnceGone) {
  Control control;
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  control.addTarget(owner, "tap", [&](Control&) { ++calls; }, ControlEvent::kTouchUpInside);
  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  EXPECT_EQ(owner.use_count(), 1);
  owner.reset();
  control.sendActionsForControlEvents(ControlEvent::kTouchUpInside);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(control.allTargets().empty());
}

TEST(ControlTargets, AnActionMayRemoveItselfAndDropTheLastReferenceToTheControl) {
  auto control = std::make_shared<Control>();
  std::weak_ptr<Control> weak = control;
  int calls = 0;
  control->addTarget(nullptr, "once",
                     [&](Control& sender) {
                       ++calls;
                       sender.removeTarget(nullptr, "once", ControlEvent::kAllEvents);
                       control.reset();
                     },
                     ControlEvent::kValueChanged);
  Control* raw = control.get();
  raw->sendActionsForControlEvents(ControlEvent::kValueChanged);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace platform
