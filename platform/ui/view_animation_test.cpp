/*
 * Checks view animations by advancing the main run loop by hand and comparing the model values a
 * view answers with what its presentation layer shows. The tests share a fixture holding the start
 * time and a log of strings, which completions and a delegate append to, so order and timing can
 * be checked by comparing one list. Callbacks come through the run loop, so a test has to advance
 * or drain it before looking at what they wrote.
 */
#include "platform/ui/view_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/animator.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Times are taken relative to start_, read when the fixture is made, so the expected log strings
// count from 0 whatever the shared clock read before.
class ViewAnimation : public ::testing::Test {
 protected:
  double elapsed() const { return testing::clock().now() - start_; }
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }
  static double shownAlpha(const View& view) { return view.layer().presentation().opacity; }
  static Point shownCenter(const View& view) { return view.layer().presentation().position; }

  const double start_ = testing::clock().now();
  std::vector<std::string> log_;
};

TEST_F(ViewAnimation, ModelChangesAtOnceWhileThePresentationMovesOverTheDuration) {
  auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
  int completions = 0;
  bool finishedFlag = false;
  View::animate(
      1.0,
      [&] {
        view->setAlpha(0);
        view->setFrame({100, 0, 100, 100});
      },
      [&](bool finished) {
        ++completions;
        finishedFlag = finished;
      });

  EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(view->frame(), Rect(100, 0, 100, 100));
  EXPECT_EQ(shownAlpha(*view), 1);
  EXPECT_EQ(shownCenter(*view).x, 50);

  advance(0.25);
  // Ease-in-out starts slowly: a quarter of the time shows less than a quarter of the change.
  EXPECT_GT(shownAlpha(*view), 0.75);
  EXPECT_LT(shownAlpha(*view), 1);
  advance(0.25);
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-6);  // the curve is symmetric
  EXPECT_NEAR(shownCenter(*view).x, 100, 1e-6);
  // Brings the total to 0.99 s, just short of the end, to show that the completion does not come
  // early.
  advance(0.49);
  EXPECT_EQ(completions, 0);
  EXPECT_LT(shownAlpha(*view), 0.01);

  advance(0.01);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(finishedFlag);
  EXPECT_EQ(shownAlpha(*view), 0);
  EXPECT_EQ(shownCenter(*view).x, 150);
  advance(2);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Animator::shared().isTicking());
}

TEST_F(ViewAnimation, CompletionsComeInTheOrderTheAnimationsEnd) {
  auto a = std::make_shared<View>(Rect(0, 0, 10, 10));
  auto b = std::make_shared<View>(Rect(0, 0, 10, 10));
  auto c = std::make_shared<View>(Rect(0, 0, 10, 10));
  // Makes a completion that logs its name and time. The name is copied into the inner lambda
  // because note's own parameter is gone when the completion runs; std::to_string gives six
  // decimals, hence 0.250000.
  auto note = [this](std::string name) {
    return [this, name](bool finished) {
      log_.push_back(name + (finished ? " finished at " : " stopped at ") + std::to_string(elapsed()));
    };
  };
  View::animate(1.0, [&] { a->setAlpha(0); }, note("a"));
  // Delayed by 0.5 s and lasting 1 s, it runs from 0.5 to 1.5: at 1.0 it is halfway, and it ends
  // last although it was started before c.
  View::animate(1.0, 0.5, {}, [&] { b->setAlpha(0); }, note("b"));
  View::animate(0.25, [&] { c->setAlpha(0); }, note("c"));

  advance(0.4);
  // The delayed one shows its starting value until its delay is over.
  EXPECT_EQ(b->alpha(), 0);
  EXPECT_EQ(shownAlpha(*b), 1);
  advance(0.6);
  EXPECT_NEAR(shownAlpha(*b), 0.5, 1e-6);  // half of its second
  advance(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"c finished at 0.250000", "a finished at 1.000000",
                                            "b finished at 1.500000"}));
}

struct Interruption {
  bool fromCurrentState;
  double shownAtOnce;   // centre x just after the second animation starts
  double shownHalfway;  // half a second later
};

TEST_F(ViewAnimation, AnInterruptedAnimationStopsUnfinishedAndTheNextStartsWhereAsked) {
  // The first animation goes linearly from 0 to 100, so after 0.5 s it shows 50 while the model is
  // 100. From the current state the second goes from 50 to 0 and shows 25 halfway; from the model
  // it goes from 100 to 0 and shows 50.
  const Interruption cases[] = {{true, 50, 25}, {false, 100, 50}};
  for (const Interruption& c : cases) {
    log_.clear();
    auto view = std::make_shared<View>(Rect(-10, 0, 20, 20));  // centre x 0
    ViewAnimationOptions linear{.curve = AnimationCurve::Linear};
    View::animate(1, 0, linear, [&] { view->setCenter({100, 10}); },
                  [&](bool finished) { log_.push_back(finished ? "first finished" : "first stopped"); });
    advance(0.5);
    ViewAnimationOptions second = linear;
    second.beginFromCurrentState = c.fromCurrentState;
    View::animate(1, 0, second, [&] { view->setCenter({0, 10}); },
                  [&](bool finished) { log_.push_back(finished ? "second finished" : "second stopped"); });
    EXPECT_NEAR(shownCenter(*view).x, c.shownAtOnce, 1e-9);
    advance(0.5);
    EXPECT_NEAR(shownCenter(*view).x, c.shownHalfway, 1e-9);
    EXPECT_EQ(log_, std::vector<std::string>{"first stopped"});
    advance(0.5);
    EXPECT_EQ(log_, (std::vector<std::string>{"first stopped", "second finished"}));
  }
}

// Writes starts and stops into a log it holds by reference, which must outlive it, with times from
// the clock function it is given.
class PhaseDelegate : public ViewAnimationDelegate {
 public:
  PhaseDelegate(std::vector<std::string>& log, std::function<double()> clock) : log_(log), clock_(std::move(clock)) {}
  void animationDidStart(const std::string& name, const Value& context) override {
    log_.push_back("start " + name + " " + context.stringValue() + " at " + std::to_string(clock_()));
  }
  void animationDidStop(const std::string& name, bool finished, const Value& context) override {
    log_.push_back("stop " + name + (finished ? " finished " : " unfinished ") + context.stringValue() + " at " +
                   std::to_string(clock_()));
    // Runs after the stop is logged, so whatever the chained block logs comes later. Matching on
    // the name keeps the stop of dim from starting another dim.
    if (name == "grow" && next) next();
  }
  std::function<void()> next;

 private:
  std::vector<std::string>& log_;
  std::function<double()> clock_;
};

TEST_F(ViewAnimation, NamedAnimationsTellTheirDelegateAndCanChainFromItsStop) {
  auto panel = std::make_shared<View>(Rect(0, 0, 100, 100));
  auto delegate = std::make_shared<PhaseDelegate>(log_, [this] { return elapsed(); });
  // Captures by reference: a copied delegate pointer stored in the delegate's own next would keep
  // it alive for ever. The locals are still there because advance runs this before the test
  // returns.
  delegate->next = [&] {
    View::beginAnimations("dim", Value("second"));
    View::setAnimationDelegate(delegate);
    View::setAnimationCurve(AnimationCurve::EaseIn);
    panel->setAlpha(0.8);
    View::setAnimationDuration(1.1);  // settings apply to the whole block, whenever set
    View::commitAnimations();
  };

  View::beginAnimations("grow", Value("first"));
  View::setAnimationDelegate(delegate);
  View::setAnimationDuration(1.0);
  View::setAnimationCurve(AnimationCurve::EaseOut);
  panel->setFrame({0, 0, 250, 170});
  panel->setAlpha(1);
  View::commitAnimations();
  EXPECT_TRUE(log_.empty());

  advance(3);
  // The dim block is committed inside the stop of grow at 1.0 and lasts 1.1 s, so it ends at 2.1,
  // within the 3 s advanced.
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "start grow first at 0.000000",
                      "stop grow finished first at 1.000000",
                      "start dim second at 1.000000",
                      "stop dim finished second at 2.100000",
                  }));
}

TEST_F(ViewAnimation, ABlockThatChangesNothingCompletesOnTheNextTurn) {
  auto delegate = std::make_shared<PhaseDelegate>(log_, [this] { return elapsed(); });
  View::beginAnimations("nothing");
  View::setAnimationDelegate(delegate);
  View::setAnimationDuration(5);
  View::commitAnimations();
  bool done = false;
  View::animate(5, [] {}, [&](bool finished) { done = finished; });
  EXPECT_FALSE(done);
  // Drains the loop without advancing the time, so both blocks end at 0 in spite of their 5 s
  // durations.
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(done);
  // The double spaces come from the empty context, which is joined between two separators.
  EXPECT_EQ(log_, (std::vector<std::string>{"start nothing  at 0.000000", "stop nothing finished  at 0.000000"}));
}

TEST_F(ViewAnimation, TwoChangesOfOnePropertyInABlockAnimateFromTheFirstValue) {
  auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
  View::animate(1, 0, {.curve = AnimationCurve::Linear}, [&] {
    view->setAlpha(0.5);
    view->setAlpha(0);
  });
  advance(0.5);
  // Alpha runs from 1 to 0, giving 0.5 halfway; starting from the intermediate 0.5 would give
  // 0.25.
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);
}

TEST_F(ViewAnimation, AnimatedViewsTakeNoTouchesUnlessAllowed) {
  auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto view = std::make_shared<View>(Rect(0, 0, 100, 100));
  window->addSubview(view);
  View::animate(1, [&] { view->setAlpha(0.5); });
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), window);
  advance(1);
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), view);

  View::animate(1, 0, {.allowUserInteraction = true}, [&] { view->setAlpha(1); });
  EXPECT_EQ(window->hitTest({50, 50}, nullptr), view);
}

TEST_F(ViewAnimation, RepeatingAutoreversedAnimationRunsBackAndForthUntilReplaced) {
  auto view = std::make_shared<View>(Rect(0, 0, 10, 10));
  bool finished = true;
  int completions = 0;
  // Out and back take 2 s. At 10.25 s five rounds are over and the next is 0.25 s in, so alpha is
  // 0.75; at 11.25 s the way back is 0.25 s in, so alpha is 0.25.
  View::animate(1, 0, {.curve = AnimationCurve::Linear, .repeat = true, .autoreverse = true},
                [&] { view->setAlpha(0); },
                [&](bool f) {
                  ++completions;
                  finished = f;
                });
  advance(10.25);
  EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-9);
  advance(1);
  EXPECT_NEAR(shownAlpha(*view), 0.25, 1e-9);  // on the way back
  EXPECT_EQ(completions, 0);
  view->setAlpha(0.3);  // outside any block: shown at once, the animation stays
  // Removing the animation ends the block unfinished; the completion arrives through the run loop,
  // and with nothing left running the presentation shows the model's 0.3.
  view->layer().removeAllAnimations();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(finished);
  EXPECT_EQ(shownAlpha(*view), 0.3);
}

}  // namespace
}  // namespace platform
