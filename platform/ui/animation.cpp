/*
 * Turns elapsed time into animated values. momentAt() maps the seconds since the start to a
 * fraction of the cycle and a count of finished cycles, or to nothing outside the active time
 * unless the fill mode holds an end. valueAt() asks the kind of animation for its value at that
 * fraction, then adds the finished cycles when cumulative and the model value when additive. Basic
 * and keyframe animations must be resolved first: resolve() fixes the start and end, or the stops
 * and their times, that the later calls read.
 */
#include "platform/ui/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/clock.h"
#include "platform/ui/path_flattening.h"

namespace platform {

namespace {

// Clock readings of an end time and of `begin + active` may differ in the last bit.
constexpr double kTimeTolerance = 1e-9;

// `times` whole cycles of a change, for cumulative repeats.
LayerValue repeated(const LayerValue& change, double times) {
  if (const AffineTransform* t = std::get_if<AffineTransform>(&change)) {
    // A transform repeats part by part: moves and angles add up, scales multiply. Three cycles of
    // a move by 10 and a scale of 2 give a move by 30 and a scale of 8.
    TransformParts parts = decomposeTransform(*t);
    parts.translationX *= times;
    parts.translationY *= times;
    parts.rotation *= times;
    parts.skew *= times;
    parts.scaleX = std::pow(parts.scaleX, times);
    parts.scaleY = std::pow(parts.scaleY, times);
    return composeTransform(parts);
  }
  if (const Color* c = std::get_if<Color>(&change)) {
    return Color::fromRGB(c->red * times, c->green * times, c->blue * times, c->alpha * times);
  }
  // Subtracting the change from itself gives a zero of the same type. Interpolating from there
  // with times above 1 runs past the end: a change of 5 taken 3 times is 15.
  return interpolate(subtractValues(change, change), change, times);
}

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 just bend the curve. For 0, 10, 20, 0 the middle
// is 16.875, where a straight line gives 15.
double catmullRom(double p0, double p1, double p2, double p3, double t) {
  double a = 2 * p0 - 5 * p1 + 4 * p2 - p3;
  double b = 3 * p1 - p0 - 3 * p2 + p3;
  return 0.5 * (2 * p1 + (p2 - p0) * t + a * t * t + b * t * t * t);
}

// A smooth curve through the values for numbers and points; others run straight.
LayerValue cubicBetween(const LayerValue& v0, const LayerValue& v1, const LayerValue& v2, const LayerValue& v3,
                        double t) {
  // The null pointers passed in carry no value; they name the type that all four values must hold.
  auto all = [&]<class T>(const T*) {
    return std::holds_alternative<T>(v0) && std::holds_alternative<T>(v1) && std::holds_alternative<T>(v2) &&
           std::holds_alternative<T>(v3);
  };
  if (all(static_cast<const double*>(nullptr))) {
    return catmullRom(std::get<double>(v0), std::get<double>(v1), std::get<double>(v2), std::get<double>(v3), t);
  }
  if (all(static_cast<const Point*>(nullptr))) {
    const Point& p0 = std::get<Point>(v0);
    const Point& p1 = std::get<Point>(v1);
    const Point& p2 = std::get<Point>(v2);
    const Point& p3 = std::get<Point>(v3);
    return Point{catmullRom(p0.x, p1.x, p2.x, p3.x, t), catmullRom(p0.y, p1.y, p2.y, p3.y, t)};
  }
  return interpolate(v1, v2, t);
}

std::vector<double> evenTimes(std::size_t count) {
  std::vector<double> times;
  // A single stop would divide by zero below. Five stops give 0, 0.25, 0.5, 0.75 and 1; none give
  // an empty list.
  if (count == 1) return {0};
  for (std::size_t i = 0; i < count; ++i) times.push_back(static_cast<double>(i) / static_cast<double>(count - 1));
  return times;
}

// Times in proportion to the distance covered up to each stop.
std::vector<double> pacedTimes(const std::vector<double>& stepLengths) {
  double total = 0;
  for (double length : stepLengths) total += length;
  // With no distance to share out, as when all stops are equal, the steps get equal time.
  // Otherwise lengths of 10 and 30 give the times 0, 0.25 and 1.
  if (total <= 0) return evenTimes(stepLengths.size() + 1);
  std::vector<double> times{0};
  double covered = 0;
  for (double length : stepLengths) {
    covered += length;
    times.push_back(covered / total);
  }
  return times;
}

bool isPaced(CalculationMode mode) { return mode == CalculationMode::Paced || mode == CalculationMode::CubicPaced; }

}  // namespace

double mediaTime() { return Clock::current().now(); }

double Animation::cycleDuration() const {
  // A duration of zero or less means the default. Reversing counts the way back as part of the
  // cycle, so 2 seconds become 4.
  double simple = duration > 0 ? duration : kDefaultAnimationDuration;
  return autoreverses ? 2 * simple : simple;
}

double Animation::activeDuration() const {
  // repeatDuration wins over repeatCount when both are set. Three repeats of a reversing 2 second
  // animation last 12 seconds.
  if (repeatDuration > 0) return repeatDuration;
  if (repeatCount > 0) return repeatCount * cycleDuration();
  return cycleDuration();
}

std::optional<AnimationMoment> Animation::momentAt(double elapsed) const {
  bool holdsStart = fillMode == FillMode::Backwards || fillMode == FillMode::Both;
  bool holdsEnd = fillMode == FillMode::Forwards || fillMode == FillMode::Both;
  double active = activeDuration();
  if (elapsed < 0) {
    if (!holdsStart) return std::nullopt;
    elapsed = 0;
  }
  // The tolerance lets a reading a rounding error short of the end count as ended.
  bool ended = elapsed >= active - kTimeTolerance;
  if (ended) {
    if (!holdsEnd) return std::nullopt;
    elapsed = active;
  }
  double cycle = cycleDuration();
  double iteration = std::floor(elapsed / cycle);
  double local = elapsed - iteration * cycle;
  // Three cycles of 2 seconds end at 6, which divides into iteration 3 with nothing left over.
  // Stepping back gives iteration 2 at its full 2 seconds; otherwise a held animation would jump
  // back to its start value.
  if (ended && iteration > 0 && local < kTimeTolerance) {
    // The end of the last cycle rather than the start of one more.
    iteration -= 1;
    local = cycle;
  }
  double simple = autoreverses ? cycle / 2 : cycle;
  // Folds the way back onto the way out: 3 seconds into a cycle of 4 reads as 1. The timing curve
  // is applied after this, so the return retraces it.
  if (autoreverses && local > simple) local = cycle - local;
  return AnimationMoment{timingFunction.evaluate(local / simple), iteration};
}

std::optional<LayerValue> PropertyAnimation::valueAt(const AnimationMoment& moment, const LayerValue& model) const {
  std::optional<LayerValue> value = cycleValue(moment.fraction, model);
  if (!value) return std::nullopt;
  // From 0 to 10, halfway through the third cycle, the value is 5 plus two whole changes of 10, so
  // 25.
  if (cumulative && moment.iteration > 0) {
    std::optional<LayerValue> change = cycleChange(model);
    if (change) value = addValues(*value, repeated(*change, moment.iteration));
  }
  if (additive) value = addValues(model, *value);
  return value;
}

// --- Basic -----------------------------------------------------------------------------------

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
  auto animation = std::make_shared<BasicAnimation>();
  animation->keyPath = std::move(keyPath);
  return animation;
}

void BasicAnimation::resolve(const LayerValue& shown) {
  // Pairs are tested before single values, and with all three set byValue is ignored. The shown
  // value fills in a start that is not given.
  if (fromValue && toValue) {
    start_ = fromValue, end_ = toValue;
  } else if (fromValue && byValue) {
    start_ = fromValue, end_ = addValues(*fromValue, *byValue);
  } else if (byValue && toValue) {
    start_ = subtractValues(*toValue, *byValue), end_ = toValue;
  } else if (fromValue) {
    // An empty end stands for the model value, looked up at each reading, so the animation follows
    // a model that changes while it runs. The reset also clears an end from an earlier resolve.
    start_ = fromValue, end_.reset();
  } else if (toValue) {
    start_ = shown, end_ = toValue;
  } else if (byValue) {
    start_ = shown, end_ = addValues(shown, *byValue);
  } else {
    start_ = shown, end_.reset();
  }
}

std::optional<LayerValue> BasicAnimation::cycleValue(double fraction, const LayerValue& model) const {
  // Without a resolve there is no start, and the animation gives no value.
  if (!start_) return std::nullopt;
  return interpolate(*start_, end_.value_or(model), fraction);
}

std::optional<LayerValue> BasicAnimation::cycleChange(const LayerValue& model) const {
  if (!start_) return std::nullopt;
  return subtractValues(end_.value_or(model), *start_);
}

// --- Keyframes -------------------------------------------------------------------------------

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
  auto animation = std::make_shared<KeyframeAnimation>();
  animation->keyPath = std::move(keyPath);
  return animation;
}

void KeyframeAnimation::resolve(const LayerValue&) {
  stops_.clear();
  pathSteps_.clear();
  std::vector<double> stepLengths;
  if (path) {
    FlattenedPath flat = flattenPath(*path);
    // A path without steps leaves no stops, and cycleValue() then gives nothing.
    if (flat.steps.empty()) return;
    std::vector<Point> points{flat.start};
    for (std::size_t i = 0; i < flat.steps.size(); ++i) {
      // A jump counts as no distance, so paced timing spends no time on it. points.back() is where
      // this step begins, the end of the one before.
      stepLengths.push_back(flat.jumps[i] ? 0 : polylineLength(points.back(), flat.steps[i]));
      points.push_back(flat.steps[i].back());
    }
    for (Point p : points) stops_.emplace_back(std::in_place_type<Point>, p);
    pathSteps_ = std::move(flat.steps);
  } else {
    stops_ = values;
    for (std::size_t i = 1; i < stops_.size(); ++i) stepLengths.push_back(valueDistance(stops_[i - 1], stops_[i]));
  }
  // In discrete mode each stop holds until the next time, so the last one needs an end as well:
  // three stops take the times 0, 1/3, 2/3 and 1.
  std::size_t timesWanted = stops_.size() + (calculationMode == CalculationMode::Discrete ? 1 : 0);
  // Paced modes ignore keyTimes. In the other modes a list of the wrong length is passed over for
  // even times, which keeps times_ and stops_ in step for cycleValue().
  if (isPaced(calculationMode)) {
    times_ = pacedTimes(stepLengths);
  } else if (keyTimes.size() == timesWanted) {
    times_ = keyTimes;
  } else {
    times_ = evenTimes(timesWanted);
  }
}

std::optional<LayerValue> KeyframeAnimation::stepValue(std::size_t step, double t) const {
  // A path is followed along its own flattened line, whatever the calculation mode.
  if (!pathSteps_.empty()) return pointAlongPolyline(std::get<Point>(stops_[step]), pathSteps_[step], t);
  if (calculationMode == CalculationMode::Cubic || calculationMode == CalculationMode::CubicPaced) {
    // The first and last steps lack a neighbour on one side, so the end stop itself is used twice.
    const LayerValue& before = stops_[step > 0 ? step - 1 : step];
    const LayerValue& after = stops_[std::min(step + 2, stops_.size() - 1)];
    return cubicBetween(before, stops_[step], stops_[step + 1], after, t);
  }
  return interpolate(stops_[step], stops_[step + 1], t);
}

std::optional<LayerValue> KeyframeAnimation::cycleValue(double fraction, const LayerValue&) const {
  if (stops_.empty()) return std::nullopt;
  if (stops_.size() == 1) return stops_.front();
  if (calculationMode == CalculationMode::Discrete) {
    // Finds the last stop whose time has come: with three even stops a fraction of 0.5 lies
    // between 1/3 and 2/3 and shows the second.
    std::size_t index = 0;
    while (index + 1 < stops_.size() && times_[index + 1] <= fraction) ++index;
    return stops_[index];
  }
  // Key times need not start at 0 or end at 1; outside them the nearest end stop holds.
  if (fraction <= times_.front()) return stops_.front();
  if (fraction >= times_.back()) return stops_.back();
  std::size_t step = 0;
  while (step + 2 < times_.size() && fraction > times_[step + 1]) ++step;
  double span = times_[step + 1] - times_[step];
  // With times 0, 0.25 and 1, a fraction of 0.625 falls in step 1 at t = 0.5. A step of no length
  // counts as finished, which avoids dividing by zero.
  double t = span > 0 ? (fraction - times_[step]) / span : 1;
  // This curve bends time within one step, on top of the whole cycle's curve applied in
  // momentAt(). Steps beyond the end of the list run evenly.
  if (step < timingFunctions.size()) t = timingFunctions[step].evaluate(t);
  return stepValue(step, t);
}

std::optional<LayerValue> KeyframeAnimation::cycleChange(const LayerValue&) const {
  if (stops_.empty()) return std::nullopt;
  // What counts for repeats is the last stop less the first: 4, 10, 7 moves on by 3 each cycle.
  return subtractValues(stops_.back(), stops_.front());
}

// --- Transitions -----------------------------------------------------------------------------

std::shared_ptr<TransitionAnimation> TransitionAnimation::make(TransitionType type, TransitionSubtype subtype) {
  auto animation = std::make_shared<TransitionAnimation>();
  animation->type = type;
  animation->subtype = subtype;
  return animation;
}

}  // namespace platform
