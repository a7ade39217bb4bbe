/*
 * Plays animations on layers against a clock the tests move themselves, then checks the shown
 * value, the surviving keys, the delegate's messages and the animator's ticking. The usual course
 * is to build an animation, hand it to a layer, advance the run loop and read the presentation.
 * Loose layers serve for explicit animations; a second fixture puts a view and a standalone layer
 * into a visible window, which implicit actions and frame-by-frame redraws need. Clock, run loop,
 * animator and application are shared between tests, so expected times are offsets from each
 * test's own start.
 */
#include "platform/ui/animation.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/testing/settle.h"
#include "platform/testing/test_environment.h"
#include "platform/ui/animator.h"
#include "platform/ui/application.h"
#include "platform/ui/gradient_layer.h"
#include "platform/ui/layer.h"
#include "platform/ui/shape_layer.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/transaction.h"
#include "platform/ui/update_cycle.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr double kPi = std::numbers::pi;

class LayerAnimation : public ::testing::Test {
 protected:
  // Time moves through the run loop, so the starts, ends and frames falling due on the way are
  // handled. testing::clock().advance(), used further down, moves the clock alone and leaves the
  // current turn open.
  void advance(double seconds) { RunLoop::main().advanceBy(seconds); }
  double at(double seconds) const { return start_ + seconds; }
  // The key path must be one the layer knows and must name a number: the optional is dereferenced
  // unchecked, and std::get throws for a point or a transform.
  static double shown(const Layer& layer, std::string_view keyPath) {
    return std::get<double>(*layer.presentationValue(keyPath));
  }

  // Read while the fixture is constructed, so before SetUp and the test body.
  const double start_ = testing::clock().now();
};

// One mix of ends for a basic animation; an empty optional leaves that end unset. `halfway` is the
// value expected after 0.5 s of a one-second run.
struct Ends {
  std::optional<double> from, to, by;
  double halfway;
};

// With `by` and one other end, the missing end is computed: from 2 by 4 runs 2 to 6 (halfway 4),
// to 8 by 4 runs 4 to 8 (halfway 6). `by` alone starts at the model, 10 to 14. A lone `from` runs
// to the model, 2 to 10, and a lone `to` starts at the shown value, 10 to 20. With no ends at all
// the value stays 10.
TEST_F(LayerAnimation, BasicAnimationsFillOpenEndsFromTheShownAndModelValues) {
  // The model is 10 throughout.
  const Ends cases[] = {
      {2, 4, {}, 3},  {2, {}, 4, 4},  {{}, 8, 4, 6},    {2, {}, {}, 6},
      {{}, 20, {}, 15}, {{}, {}, 4, 12}, {{}, {}, {}, 10},
  };
  for (const Ends& c : cases) {
    auto layer = Layer::make();
    layer->setCornerRadius(10);
    auto animation = BasicAnimation::make("cornerRadius");
    if (c.from) animation->fromValue = *c.from;
    if (c.to) animation->toValue = *c.to;
    if (c.by) animation->byValue = *c.by;
    animation->duration = 1;
    layer->addAnimation(*animation, "corner");
    advance(0.5);
    EXPECT_DOUBLE_EQ(shown(*layer, "cornerRadius"), c.halfway);
    advance(0.5);
    // Wherever the run ended, even at 20, the layer falls back to its model: an animation is
    // dropped on completion unless told otherwise, so its key finds nothing either.
    EXPECT_EQ(shown(*layer, "cornerRadius"), 10);
    EXPECT_EQ(layer->animationForKey("corner"), nullptr);
  }
}

// The opacities expected 0.5 s, 1.5 s and 2.5 s after the add, which is before the animation, in
// its middle and past its end, and whether its key still finds it at the last of these.
struct Filling {
  FillMode fill;
  bool removedOnCompletion;
  double before, during, after;
  bool keptAfter;
};

// Backwards shows the first value, 0, ahead of the start; Forwards holds the last, 1, after the
// end, but only while the animation stays on the layer. Hence Forwards with removal ends at the
// model's 0.5, and Removed without removal also shows 0.5 though the key still finds the
// animation.
TEST_F(LayerAnimation, FillModesHoldTheEndsAndRemovalOnCompletionDropsTheAnimation) {
  // From 0 to 1 over one second starting one second from now; the model is 0.5.
  const Filling cases[] = {
      {FillMode::Removed, true, 0.5, 0.5, 0.5, false},
      {FillMode::Backwards, true, 0, 0.5, 0.5, false},
      {FillMode::Forwards, true, 0.5, 0.5, 0.5, false},
      {FillMode::Forwards, false, 0.5, 0.5, 1, true},
      {FillMode::Both, false, 0, 0.5, 1, true},
      {FillMode::Removed, false, 0.5, 0.5, 0.5, true},
  };
  for (const Filling& c : cases) {
    auto layer = Layer::make();
    layer->setOpacity(0.5);
    auto animation = BasicAnimation::make("opacity");
    animation->fromValue = 0.0;
    animation->toValue = 1.0;
    animation->duration = 1;
    // An explicit begin time, on the media clock, leaves a second of waiting in which a backwards
    // fill can show.
    animation->beginTime = mediaTime() + 1;
    animation->fillMode = c.fill;
    animation->removedOnCompletion = c.removedOnCompletion;
    layer->addAnimation(*animation, "fade");
    advance(0.5);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, c.before);
    advance(1);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, c.during);
    advance(1);
    EXPECT_DOUBLE_EQ(layer->presentation().opacity, c.after);
    EXPECT_EQ(layer->animationForKey("fade") != nullptr, c.keptAfter);
  }
}

// Turns each delegate call into a line of text holding the key path, what happened and the time,
// so one comparison checks order and timing together. std::to_string writes six decimals, which
// hides the rounding errors of a large clock value.
class Recorder : public AnimationDelegate {
 public:
  // The function is called at each message, not here. The tests pass lambdas that capture the
  // fixture, so no message may arrive once the test is over.
  explicit Recorder(std::function<double()> clock) : clock_(std::move(clock)) {}
  void animationDidStart(const Animation& a) override {
    log.push_back(name(a) + " started at " + std::to_string(clock_()));
  }
  void animationDidStop(const Animation& a, bool finished) override {
    log.push_back(name(a) + (finished ? " finished at " : " stopped at ") + std::to_string(clock_()));
  }
  std::vector<std::string> log;

 private:
  // Casting to a reference throws std::bad_cast for anything but a property animation, so a
  // transition cannot use this recorder.
  static std::string name(const Animation& a) { return dynamic_cast<const PropertyAnimation&>(a).keyPath; }
  std::function<double()> clock_;
};

// The move is added first but starts at 0.5 s, after the fade has run from 0 to 0.25 s, so the log
// follows time and not the order of adding. The move would end at 1.5 s; replacing it at 1 s makes
// it "stopped" instead of "finished".
TEST_F(LayerAnimation, DelegatesHearStartsAndStopsInTimeOrder) {
  auto recorder = std::make_shared<Recorder>([this] { return testing::clock().now() - start_; });
  auto layer = Layer::make();
  auto delayed = BasicAnimation::make("position.x");
  delayed->toValue = 100.0;
  delayed->duration = 1;
  delayed->beginTime = mediaTime() + 0.5;
  delayed->delegate = recorder;
  layer->addAnimation(*delayed, "move");
  auto fading = BasicAnimation::make("opacity");
  fading->toValue = 0.0;
  fading->duration = 0.25;
  fading->delegate = recorder;
  layer->addAnimation(*fading, "fade");
  advance(1);
  // No duration is set, so this one runs for the default 0.25 s and finishes at 1.25 s. It shares
  // the move's key although it animates another property: replacement goes by key, not by key
  // path.
  auto replacement = BasicAnimation::make("position.y");
  replacement->toValue = 5.0;
  replacement->delegate = recorder;
  layer->addAnimation(*replacement, "move");  // replaces the running move
  advance(1);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{
                               "opacity started at 0.000000",
                               "opacity finished at 0.250000",
                               "position.x started at 0.500000",
                               "position.x stopped at 1.000000",
                               "position.y started at 1.000000",
                               "position.y finished at 1.250000",
                           }));
  // With the last animation gone nothing asks for frames, so the ticking has to end by itself.
  EXPECT_FALSE(Animator::shared().isTicking());
}

// A turn that fades one layer out, then spends 0.3 s building another and fades that in: the time
// between the two adds comes out of neither fade. Both show their first moment until the turn ends
// and begin together then; an animation given its own begin time keeps it.
TEST_F(LayerAnimation, AnimationsAddedInATurnBeginTogetherAsItEnds) {
  auto recorder = std::make_shared<Recorder>([this] { return testing::clock().now() - start_; });
  auto fade = [&](Layer& layer, double from, double to, double duration) {
    auto animation = BasicAnimation::make("opacity");
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = duration;
    animation->timingFunction = TimingFunction::linear();
    animation->delegate = recorder;
    layer.addAnimation(*animation, "fade");
  };
  auto leaving = Layer::make();
  // The model takes the final value first, so the layer stays faded out when the animation is
  // dropped. It has never been on screen, so this change starts no action.
  leaving->setOpacity(0);
  fade(*leaving, 1, 0, 0.5);
  testing::clock().advance(0.3);  // the rest of the turn builds the page that fades in
  auto coming = Layer::make();
  fade(*coming, 0, 1, 0.2);
  EXPECT_EQ(leaving->presentation().opacity, 1) << "its first moment until the turn ends";
  EXPECT_EQ(coming->presentation().opacity, 0);

  // Settling ends the open turn with the clock at 0.3 s, and that becomes the begin time of both
  // fades.
  ASSERT_TRUE(testing::settle());
  advance(0.1);
  // A tenth of a second into linear fades: 1 - 0.1 / 0.5 = 0.8 for the one leaving and 0.1 / 0.2 =
  // 0.5 for the one coming. Counted from its own add, the first would already be at 0.2.
  EXPECT_NEAR(leaving->presentation().opacity, 0.8, 1e-6);
  EXPECT_NEAR(coming->presentation().opacity, 0.5, 1e-6);
  advance(0.4);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"opacity started at 0.300000", "opacity started at 0.300000",
                                                      "opacity finished at 0.500000", "opacity finished at 0.800000"}));
}

// A turn takes 5 s, so 1.25 s, 6.25 s and 101.25 s are all a quarter past a whole turn, after 0, 1
// and 20 rounds. The determinant stays 1 only if the angle is interpolated: averaging the matrices
// for 0 and 120 degrees entry by entry would give 0.25.
TEST_F(LayerAnimation, ARepeatForeverRotationTurnsWithoutShrinkingUntilRemovedByKey) {
  auto recorder = std::make_shared<Recorder>([this] { return testing::clock().now() - start_; });
  auto layer = Layer::make();
  auto spin = KeyframeAnimation::make("transform");
  // A full turn has the same matrix as none, so two keyframes alone would not move. Steps of 120
  // degrees, below half a turn, also leave no doubt about the direction.
  for (double turn : {0.0, 2 * kPi / 3, 4 * kPi / 3, 2 * kPi}) spin->values.push_back(AffineTransform::rotation(turn));
  spin->duration = 5;
  spin->repeatCount = kRepeatForever;
  spin->delegate = recorder;
  layer->addAnimation(*spin, "spin");
  for (double when : {1.25, 6.25, 101.25}) {
    // The wait is computed from the absolute time wanted, since the listed times count from the
    // start and not from the previous check.
    advance(at(when) - testing::clock().now());
    AffineTransform t = layer->presentation().transform;
    EXPECT_NEAR(decomposeTransform(t).rotation, kPi / 2, 1e-9) << when;
    EXPECT_NEAR(t.determinant(), 1, 1e-9) << when;
  }
  EXPECT_TRUE(Animator::shared().isTicking());
  layer->removeAnimationForKey("spin");
  // Removal shows at once in the presentation; the log and the ticking are read after the loop has
  // gone idle.
  EXPECT_TRUE(layer->presentation().transform.isIdentity());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(recorder->log.back(), "transform stopped at 101.250000");
  EXPECT_FALSE(Animator::shared().isTicking());
}

// A finite animation must still start and end on time in the background so that its delegate hears
// both, while the endless one needs no wake-ups there.
TEST_F(LayerAnimation, InTheBackgroundOnlyStartsAndEndsTickAndFramesComeBackWithTheApplication) {
  Application& application = Application::shared();
  application.launch();
  application.becomeActive();
  RunLoop::main().runUntilIdle();
  auto recorder = std::make_shared<Recorder>([this] { return testing::clock().now() - start_; });
  auto layer = Layer::make();
  auto spin = BasicAnimation::make("opacity");
  spin->toValue = 0.0;
  spin->repeatCount = kRepeatForever;
  layer->addAnimation(*spin, "spin");
  application.enterBackground();
  advance(1);
  EXPECT_FALSE(Animator::shared().isTicking()) << "a repeating animation alone has no frames in the background";

  // Added at 1 s and lasting 2 s, so its end at 3 s falls inside the next advance, which goes on
  // to 4 s.
  auto fading = BasicAnimation::make("position.x");
  fading->toValue = 10.0;
  fading->duration = 2;
  fading->delegate = recorder;
  layer->addAnimation(*fading, "fade");
  advance(3);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"position.x started at 1.000000",
                                                      "position.x finished at 3.000000"}));
  EXPECT_FALSE(Animator::shared().isTicking());

  // The endless animation has stayed on the layer all along, which gives the animator something to
  // tick for again.
  application.enterForeground();
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(Animator::shared().isTicking());
}

TEST_F(LayerAnimation, PartsOfATransformAnimateWithoutDisturbingTheRest) {
  auto layer = Layer::make();
  layer->setTransform(AffineTransform::scale(2, 2));
  auto turn = BasicAnimation::make("transform.rotation.z");
  turn->byValue = 6 * kPi;
  turn->duration = 15;
  turn->timingFunction = TimingFunction::linear();
  layer->addAnimation(*turn, "turn");
  advance(1.25);  // half a turn
  // 6 pi over 15 s is 0.4 pi a second, so 1.25 s gives pi / 2. The absolute value leaves the sign
  // of the angle open. The scale of 2 comes from the model and must survive when the animated
  // rotation is put back into the transform.
  EXPECT_NEAR(std::abs(shown(*layer, "transform.rotation")), kPi / 2, 1e-9);
  EXPECT_NEAR(shown(*layer, "transform.scale"), 2, 1e-9);
}

// Two finished repeats leave 20 and half of the third adds 5, making 25. Without accumulation each
// repeat would start from 0 again and show 5.
TEST_F(LayerAnimation, CumulativeRepeatsContinueFromTheLastEnd) {
  auto layer = Layer::make();
  auto step = BasicAnimation::make("position.x");
  step->byValue = 10.0;
  step->duration = 1;
  step->repeatCount = 3;
  step->cumulative = true;
  layer->addAnimation(*step, "steps");
  advance(2.5);
  EXPECT_DOUBLE_EQ(shown(*layer, "position.x"), 25);
  step->cumulative = false;  // the layer keeps its own copy
  EXPECT_DOUBLE_EQ(shown(*layer, "position.x"), 25);
}

// An empty `keyTimes` leaves the spacing to the mode; `at` is in seconds, which equals the
// fraction of the one-second run.
struct KeyframeCase {
  CalculationMode mode;
  std::vector<double> keyTimes;
  double at;
  double expected;
};

// Linear gives each step equal time unless key times say otherwise: with 0.2 as the middle key,
// 0.6 is half of the second step, so 25. Discrete holds each of the three values for a third of
// the run. Paced moves evenly over the distance of 40 and ignores key times, so 0.25 gives 10
// where they would give 5. Cubic still passes through the middle value.
TEST_F(LayerAnimation, KeyframesFollowTheirTimesAndMode) {
  // Values 0, 10, 40 over one second, linear pacing overall.
  const KeyframeCase cases[] = {
      {CalculationMode::Linear, {}, 0.25, 5},        {CalculationMode::Linear, {}, 0.75, 25},
      {CalculationMode::Linear, {0, 0.2, 1}, 0.1, 5}, {CalculationMode::Linear, {0, 0.2, 1}, 0.6, 25},
      {CalculationMode::Discrete, {}, 0.2, 0},        {CalculationMode::Discrete, {}, 0.5, 10},
      {CalculationMode::Discrete, {}, 0.9, 40},       {CalculationMode::Paced, {0, 0.5, 1}, 0.25, 10},
      {CalculationMode::Paced, {}, 0.625, 25},        {CalculationMode::Cubic, {}, 0.5, 10},
  };
  for (const KeyframeCase& c : cases) {
    auto layer = Layer::make();
    auto keys = KeyframeAnimation::make("position.y");
    keys->values = {0.0, 10.0, 40.0};
    keys->keyTimes = c.keyTimes;
    keys->calculationMode = c.mode;
    keys->duration = 1;
    layer->addAnimation(*keys, "keys");
    advance(c.at);
    // The clock counts seconds since 1970, good to a few tenths of a microsecond.
    EXPECT_NEAR(shown(*layer, "position.y"), c.expected, 1e-4) << static_cast<int>(c.mode) << " at " << c.at;
    layer->removeAllAnimations();
  }
}

// One timing function per step, so two for three values. At 0.25 s the first step is half over and
// easing in lags behind the even 5; at 0.75 s the linear second step is exactly halfway, 15.
TEST_F(LayerAnimation, KeyframeStepsCanHaveTimingFunctionsOfTheirOwn) {
  auto layer = Layer::make();
  auto keys = KeyframeAnimation::make("position.y");
  keys->values = {0.0, 10.0, 20.0};
  keys->timingFunctions = {TimingFunction::easeIn(), TimingFunction::linear()};
  keys->duration = 1;
  layer->addAnimation(*keys, "keys");
  advance(0.25);
  EXPECT_LT(shown(*layer, "position.y"), 5);
  advance(0.5);
  EXPECT_NEAR(shown(*layer, "position.y"), 15, 1e-9);
}

// The segments are 100 and 300 long. Linear spends a second on each, so after one it stands at the
// corner. Paced covers 200 of the 400 by then, 100 past the corner, at (100, 100).
TEST_F(LayerAnimation, APathMovesThePositionAlongItsSegments) {
  Path path;
  path.moveTo({0, 0});
  path.lineTo({100, 0});
  path.lineTo({100, 300});
  struct Case {
    CalculationMode mode;
    Point halfway;
  };
  for (Case c : {Case{CalculationMode::Linear, {100, 0}}, Case{CalculationMode::Paced, {100, 100}}}) {
    auto layer = Layer::make();
    auto along = KeyframeAnimation::make("position");
    along->path = path;
    along->calculationMode = c.mode;
    along->duration = 2;
    layer->addAnimation(*along, "along");
    advance(1);
    Point p = std::get<Point>(*layer->presentationValue("position"));
    EXPECT_NEAR(p.x, c.halfway.x, 1e-9);
    EXPECT_NEAR(p.y, c.halfway.y, 1e-9);
    advance(1);
  }
}

// The stroke runs from 0 to its model value of 1, and the gradient's end point from x = 0.5 to 1,
// so halfway they show 0.5 and 0.75. Animating only `endPoint.x` must leave y at 1.
TEST_F(LayerAnimation, PropertiesOfLayerKindsAnimateAndSetByKeyPath) {
  auto shape = ShapeLayer::make();
  auto gradient = GradientLayer::make();
  auto grow = BasicAnimation::make("strokeEnd");
  grow->fromValue = 0.0;
  grow->duration = 1;
  shape->addAnimation(*grow, "grow");
  auto tilt = BasicAnimation::make("endPoint.x");
  tilt->toValue = 1.0;
  tilt->duration = 1;
  gradient->addAnimation(*tilt, "tilt");
  advance(0.5);
  EXPECT_DOUBLE_EQ(shown(*shape, "strokeEnd"), 0.5);
  EXPECT_EQ(std::get<Point>(*gradient->presentationValue("endPoint")), (Point{0.75, 1}));

  // The stroke animation is still running here; the getter answers the new model value regardless.
  EXPECT_TRUE(shape->setModelValue("strokeEnd", 0.3));
  EXPECT_EQ(shape->strokeEnd(), 0.3);
  EXPECT_TRUE(shape->setModelValue("bounds.size.width", 50.0));
  EXPECT_EQ(shape->bounds(), Rect(0, 0, 50, 0));
  EXPECT_TRUE(gradient->setModelValue("startPoint", Point{0, 0.5}));
  EXPECT_EQ(gradient->startPoint(), (Point{0, 0.5}));
  // Three ways to be refused: a point for a number, an unknown part of a known property, and a
  // property that belongs to another kind of layer.
  EXPECT_FALSE(shape->setModelValue("strokeEnd", Point{1, 1}));
  EXPECT_FALSE(shape->setModelValue("bounds.middle", 1.0));
  EXPECT_FALSE(gradient->setModelValue("strokeEnd", 1.0));
}

// The path has to stay one that layers do not animate, or the test loses its subject. The second,
// identical add is dropped as well but must not log a second line.
TEST_F(LayerAnimation, AnUnknownKeyPathIsDroppedAndSaidOnce) {
  LogCapture log;
  auto layer = Layer::make();
  auto animation = BasicAnimation::make("contentsRect");
  animation->toValue = 1.0;
  layer->addAnimation(*animation, "odd");
  layer->addAnimation(*animation, "odd");
  EXPECT_EQ(layer->animationForKey("odd"), nullptr);
  EXPECT_FALSE(Animator::shared().isTicking());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("contentsRect"));
}

class ImplicitAnimation : public LayerAnimation {
 protected:
  // Running the loop ends a turn with the window visible, and only that marks the standalone layer
  // as on screen. Without it the changes in the tests below would start no implicit animation.
  void SetUp() override {
    window_->makeKeyAndVisible();
    window_->addSubview(view_);
    view_->layer().addSublayer(standalone_);
    RunLoop::main().runUntilIdle();  // now on screen
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<View> view_ = std::make_shared<View>(Rect(0, 0, 100, 100));
  std::shared_ptr<Layer> standalone_ = Layer::make();
};

// The same change is made to both kinds of layer: the view's backing layer takes it at once
// because no view animation is open, while the standalone one starts an action under the
// property's name.
TEST_F(ImplicitAnimation, StandaloneLayersAnimateTheirChangesForAQuarterSecond) {
  standalone_->setOpacity(0);
  view_->setAlpha(0);
  EXPECT_EQ(view_->layer().animationForKey("opacity"), nullptr);
  ASSERT_NE(standalone_->animationForKey("opacity"), nullptr);
  // Halfway only the range is checked, so the test does not depend on the pacing curve.
  advance(0.125);
  EXPECT_GT(standalone_->presentation().opacity, 0);
  EXPECT_LT(standalone_->presentation().opacity, 1);
  advance(0.125);
  EXPECT_EQ(standalone_->presentation().opacity, 0);

  auto fresh = Layer::make();
  view_->layer().addSublayer(fresh);
  fresh->setOpacity(0);  // not yet on screen: nothing to animate from
  EXPECT_EQ(fresh->animationForKey("opacity"), nullptr);
}

// Settings belong to the innermost open transaction. Opacity, changed inside the inner one, jumps
// to 0.2; after its commit the outer settings hold again, so the background colour animates, as
// the position does for 1 s.
TEST_F(ImplicitAnimation, TransactionsSetTheDurationOrTurnActionsOff) {
  Transaction::begin();
  Transaction::setAnimationDuration(1);
  standalone_->setPosition({100, 100});
  Transaction::begin();
  Transaction::setDisableActions(true);
  standalone_->setOpacity(0.2);
  Transaction::commit();
  standalone_->setBackgroundColor(Color::redColor());
  Transaction::commit();
  EXPECT_EQ(standalone_->presentation().opacity, 0.2);
  EXPECT_EQ(standalone_->animationForKey("opacity"), nullptr);
  ASSERT_NE(standalone_->animationForKey("backgroundColor"), nullptr);
  EXPECT_EQ(standalone_->animationForKey("position")->duration, 1);

  // Outside any begin and commit the setting lasts until the turn ends. Running the loop ends it,
  // and the next change animates again.
  Transaction::setDisableActions(true);  // the turn's own transaction
  standalone_->setOpacity(1);
  EXPECT_EQ(standalone_->animationForKey("opacity"), nullptr);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(Transaction::disableActions());
  standalone_->setOpacity(0.5);
  EXPECT_NE(standalone_->animationForKey("opacity"), nullptr);
}

// Draws nothing and notes the value it would have drawn, so `seen` tells both how often the layer
// was displayed and with which shown value.
class ProgressLayer : public Layer {
 public:
  bool needsDisplayForKey(std::string_view key) const override {
    return key == "progress" || Layer::needsDisplayForKey(key);
  }
  void drawInContext(GraphicsContext&) override { seen.push_back(valueForKey("progress").doubleValue()); }
  std::vector<double> seen;
};

TEST_F(ImplicitAnimation, ACustomPropertyIsRedrawnEveryFrameWithItsShownValue) {
  auto progress = std::make_shared<ProgressLayer>();
  progress->setBounds({0, 0, 40, 40});
  view_->layer().addSublayer(progress);
  progress->setValueForKey("progress", 0.25);
  RunLoop::main().runUntilIdle();
  // Adding the layer and setting the value happen in one turn and lead to a single display at its
  // end.
  EXPECT_EQ(progress->seen, std::vector<double>{0.25});

  auto grow = BasicAnimation::make("progress");
  grow->fromValue = 0.25;
  grow->toValue = 1.0;
  grow->duration = 1;
  grow->timingFunction = TimingFunction::easeInEaseOut();
  progress->addAnimation(*grow, "progress");
  // The model takes the end value, so the redraw after the animation is dropped records 1 and not
  // 0.25.
  progress->setValueForKey("progress", 1.0);
  advance(0.5);
  // Half a second at about 60 frames a second is some 30 displays; 25 leaves room. The values must
  // never fall, so a model value of 1 drawn in mid-run would break the order.
  ASSERT_GE(progress->seen.size(), 25u);  // about 60 frames a second
  EXPECT_TRUE(std::is_sorted(progress->seen.begin(), progress->seen.end()));
  EXPECT_GT(progress->seen.back(), 0.25);
  EXPECT_LT(progress->seen.back(), 1);
  std::size_t halfway = progress->seen.size();
  advance(0.6);
  EXPECT_GT(progress->seen.size(), halfway + 25);
  EXPECT_EQ(progress->seen.back(), 1);
  std::size_t done = progress->seen.size();
  advance(1);
  EXPECT_EQ(progress->seen.size(), done);  // no redraws once it is over
}

// Headless, where nothing shows the screen: no frame ticks, so the loop wakes only at a finite
// animation's start and end (its delegate hears them then) and an endless one never wakes it; what
// is read or pictured in between is still the moment's.
TEST_F(ImplicitAnimation, WithNothingShowingTheScreenTheLoopWakesOnlyAtStartsAndEnds) {
  // A static switch, not part of the fixture, so it has to be turned on again before the test
  // ends.
  UpdateCycle::setScreenShown(false);
  auto pulse = BasicAnimation::make("transform.scale");
  pulse->toValue = 0.7;
  pulse->autoreverses = true;
  pulse->duration = 0.8;
  pulse->repeatCount = kRepeatForever;
  standalone_->addAnimation(*pulse, "pulse");
  auto progress = std::make_shared<ProgressLayer>();
  progress->setBounds({0, 0, 40, 40});
  view_->layer().addSublayer(progress);
  auto recorder = std::make_shared<Recorder>([this] { return testing::clock().now() - start_; });
  auto grow = BasicAnimation::make("progress");
  grow->fromValue = 0.25;
  grow->toValue = 1.0;
  grow->duration = 1;
  // Running from 0.5 s to 1.5 s, it gives the loop two separate dates to wake for, and at 1 s it
  // is halfway: 0.25 + 0.75 / 2 = 0.625.
  grow->beginTime = at(0.5);
  grow->delegate = recorder;
  progress->addAnimation(*grow, "grow");
  RunLoop::main().runUntilIdle();
  EXPECT_DOUBLE_EQ(RunLoop::main().nextWakeDate(), at(0.5)) << "the start, not a frame";

  advance(1);
  EXPECT_DOUBLE_EQ(RunLoop::main().nextWakeDate(), at(1.5)) << "the end, not a frame";
  // Each leg of the pulse takes 0.8 s, so 1 s is 0.2 s into the way back: 0.7 + 0.3 / 4 = 0.775.
  EXPECT_NEAR(shown(*standalone_, "transform.scale.x"), 0.775, 1e-9);  // a quarter of the way back
  // Cleared so that what follows can only come from taking the picture, which has to mark the
  // layer for display itself as no frame has done so.
  progress->seen.clear();
  renderView(*view_);
  EXPECT_EQ(progress->seen, std::vector<double>{0.625}) << "a picture draws the moment it is taken";

  advance(0.5);
  EXPECT_EQ(recorder->log, (std::vector<std::string>{"progress started at 0.500000", "progress finished at 1.500000"}));
  ASSERT_NE(standalone_->animationForKey("pulse"), nullptr);
  EXPECT_EQ(RunLoop::main().nextWakeDate(), std::numeric_limits<double>::infinity())
      << "an endless animation alone never wakes the loop";
  EXPECT_FALSE(Animator::shared().isTicking());

  UpdateCycle::setScreenShown(true);  // a window shows it: frames again
  EXPECT_TRUE(testing::settle()) << "frames fall due later, so the endless one leaves the program at rest";
  // The endless pulse is still on its layer, so the next wake is one frame away instead of
  // infinitely far.
  EXPECT_NEAR(RunLoop::main().nextWakeDate(), testing::clock().now() + Animator::kFrameInterval, 1e-9);
}

}  // namespace
}  // namespace platform
