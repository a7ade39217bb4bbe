/*
 * Paints a progress ring by filling pie wedges from the centre and then erasing their middle. The
 * view's setters write into its layer, and the drawing reads only the layer. An animated change
 * first adds an animation of the layer's progress and then stores the target, so the getter gives
 * the target at once while the drawing follows the animation.
 */
#include "common/widgets/orbix_circular_progress_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/graphics/graphics_context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/screen.h"

using platform::GraphicsContext;
using platform::Point;
using platform::Rect;

namespace {

constexpr double kProgressTurn = 2 * std::numbers::pi;

}  // namespace

// --- Layer ------------------------------------------------------------------------------------------

bool OrbixCircularProgressLayer::needsDisplayForKey(std::string_view key) const {
  return key == "progress" || Layer::needsDisplayForKey(key);
}

// The square around a round cap that is as wide as the band and centred in it. Radius 50, ratio
// 0.3 and angle pi/2 give a cap 15 across centred at (50, 92.5), midway between the hole's edge
// and the rim.
Rect OrbixCircularProgressLayer::capRect(double radius, double angle) const {
  double t = thicknessRatio;
  double diameter = radius * t;
  return Rect(radius * (1 + (1 - t / 2) * std::cos(angle)) - diameter / 2,
              radius * (1 + (1 - t / 2) * std::sin(angle)) - diameter / 2, diameter, diameter);
}

void OrbixCircularProgressLayer::drawInContext(GraphicsContext& context) {
  Rect area = bounds();
  double radius = std::min(area.width(), area.height()) / 2;
  Point centre{radius, radius};
  double shown = progress();
  double fraction = std::min(shown, kLargestFraction);
  // Fills the remainder instead: 0.25 fills 0.75 of the turn. The cap applies here too, so a
  // progress of 0 fills 0.9999999, not a full turn ending on its own start.
  if (displayWithClockwise) fraction = 1 - shown < kLargestFraction ? 1 - shown : kLargestFraction;
  // Growing angles turn from the bottom to the left, so a start of pi/2 with a fraction of 0.25
  // ends at pi. Zero keeps a tiny sweep so that the two angles differ.
  double end = fraction == 0 ? startAngle + kZeroSweep : startAngle + kProgressTurn * fraction;

  if (trackTintColor) {
    context.setFillColor(*trackTintColor);
    context.beginPath();
    context.moveTo(centre);
    context.addArc(centre, radius, 3 * std::numbers::pi / 2, -std::numbers::pi / 2, clockwise);
    context.closePath();
    context.fillPath();
  }
  // With clockwise set, the arc runs the other way from start to end and covers what the fraction
  // leaves, so zero paints nearly the whole ring. Otherwise zero paints no sector.
  if (fraction > 0 || clockwise) {
    if (progressTintColor) {
      context.setFillColor(*progressTintColor);
      context.beginPath();
      context.moveTo(centre);
      context.addArc(centre, radius, startAngle, end, clockwise);
      context.closePath();
      context.fillPath();
    }
    if (progressTintImage) drawImageThroughSector(context, centre, radius, end);
    if (fraction > 0 && roundedCorners != 0 && progressTintColor) {
      context.setFillColor(*progressTintColor);
      context.fillEllipse(capRect(radius, startAngle));
      context.fillEllipse(capRect(radius, end));
    }
  }
  // This must follow the fills, because the wedges reach the centre. The saved state keeps the
  // Clear mode from later drawing. Radius 50 with ratio 0.3 erases a circle of radius 35; ratio 0
  // erases the whole ring.
  context.saveState();
  context.setBlendMode(platform::BlendMode::Clear);
  double inner = radius * (1 - thicknessRatio);
  context.fillEllipse(Rect(centre.x - inner, centre.y - inner, 2 * inner, 2 * inner));
  context.restoreState();
}

void OrbixCircularProgressLayer::drawImageThroughSector(GraphicsContext& context, Point centre, double radius, double end) {
  context.saveState();
  context.beginPath();
  context.moveTo(centre);
  context.lineTo({centre.x, centre.y - radius});
  context.addArc(centre, radius, startAngle, end, clockwise);
  context.lineTo(centre);
  if (roundedCorners != 0) context.addEllipse(capRect(radius, end));
  // Clipping before the flip keeps the wedge in the ring's coordinates, so only the picture is
  // flipped. Restoring the state undoes both.
  context.clip();
  context.flipVertically(bounds().height());
  context.drawImage(*progressTintImage, Rect(0, 0, bounds().width(), bounds().height()), platform::ImageRows::BottomUp);
  context.restoreState();
}

// --- View -------------------------------------------------------------------------------------------

OrbixCircularProgressView::OrbixCircularProgressView() : OrbixCircularProgressView(Rect(0, 0, 40, 40)) {}

OrbixCircularProgressView::OrbixCircularProgressView(const Rect& frame)
    : View(frame, std::make_shared<OrbixCircularProgressLayer>()) {
  circularProgressLayer().startAngle = static_cast<float>(std::numbers::pi / 2);
  setBackgroundColor(platform::Color::clearColor());
  circularProgressLayer().setLayerDelegate(this);
  circularProgressLayer().setNeedsDisplay();
}

// The cast holds because the constructor gives the base a layer of this type.
OrbixCircularProgressLayer& OrbixCircularProgressView::circularProgressLayer() const {
  return static_cast<OrbixCircularProgressLayer&>(layer());
}

void OrbixCircularProgressView::didMoveToWindow() {
  layer().setContentsScale(platform::Screen::main().scale());
}

// Only adds the animation. Callers store the target themselves, after reading the old value as the
// starting point.
void OrbixCircularProgressView::addProgressAnimation(float from, float to, double duration, bool easeOutOnly) {
  auto animation = platform::BasicAnimation::make("progress");
  animation->fromValue = static_cast<double>(from);
  animation->toValue = static_cast<double>(to);
  animation->duration = duration;
  animation->timingFunction =
      easeOutOnly ? platform::TimingFunction::easeOut() : platform::TimingFunction::easeInEaseOut();
  layer().addAnimation(*animation, kProgressAnimationKey);
}

void OrbixCircularProgressView::setProgress(float value, bool animated) {
  float target = std::clamp(value, 0.0f, 1.0f);
  float current = progress();
  if (!animated) {
    layer().setNeedsDisplay();
  } else if (isReboundAnimate_) {
    auto rebound = platform::KeyframeAnimation::make("progress");
    // With the default rebounds, 0.5 to 0.7 stops at 0.5, 0.74, 0.68 and 0.7. Both overshoots stay
    // within 0 to 1.
    for (float stop : {current, std::min(target + bigRebound_, 1.0f), std::max(target - smallRebound_, 0.0f), target}) {
      rebound->values.emplace_back(static_cast<double>(stop));
    }
    rebound->duration = animationDuration_;
    layer().addAnimation(*rebound, kProgressAnimationKey);
  } else {
    addProgressAnimation(current, target, static_cast<double>(animationDuration_) * std::fabs(current - target), false);
  }
  circularProgressLayer().setProgress(target);
}

void OrbixCircularProgressView::setProgressFromZero(float value) {
  // The floor also reaches the stored value: after 0.05, or even 0, progress() gives 0.1.
  float target = std::clamp(value, 0.1f, 1.0f);
  addProgressAnimation(0, target, 2.0 * target, true);
  circularProgressLayer().setProgress(target);
}

void OrbixCircularProgressView::setProgressTo(float value) {
  float target = std::clamp(value, 0.0f, 1.0f);
  addProgressAnimation(progress(), target, 2.0 * target, true);
  circularProgressLayer().setProgress(target);
}

// The colour is a plain field that the layer does not watch, so the redraw is requested here. An
// empty colour leaves the track out.
void OrbixCircularProgressView::setTrackTintColor(std::optional<platform::Color> color) {
  circularProgressLayer().trackTintColor = std::move(color);
  layer().setNeedsDisplay();
}

void OrbixCircularProgressView::setProgressTintColor(std::optional<platform::Color> color) {
  circularProgressLayer().progressTintColor = std::move(color);
  layer().setNeedsDisplay();
}

void OrbixCircularProgressView::setRoundedCorners(int rounded) {
  circularProgressLayer().roundedCorners = rounded;
  layer().setNeedsDisplay();
}

void OrbixCircularProgressView::setThicknessRatio(float ratio) {
  circularProgressLayer().thicknessRatio = std::clamp(ratio, 0.0f, 1.0f);
  layer().setNeedsDisplay();
}

void OrbixCircularProgressView::setProgressTintImage(std::shared_ptr<const platform::Image> image) {
  circularProgressLayer().progressTintImage = std::move(image);
}

void OrbixCircularProgressView::onProgressUpdate(const platform::Value& number) {
  // The locked pointer keeps the listener alive during the call; an expired one is skipped.
  if (auto listener = delegate()) listener->orbixCircularProgressView_onProgressChanged(*this, number.floatValue());
}
