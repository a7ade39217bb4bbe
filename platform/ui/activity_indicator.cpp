/*
 * Shows a ring of spokes whose brightest one moves round while a repeating timer runs. Each tick
 * calls advance, which turns the time elapsed since stepStart_ into whole steps, moves step_ and
 * asks for a redraw; drawRect then derives each spoke's fade from step_. Starting and stopping
 * control the timer and, where hidesWhenStopped_ is set, the view's visibility.
 */
#include "platform/ui/activity_indicator.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/graphics_context.h"

namespace platform {

namespace {

// Clock readings near 1.7e9 seconds are exact to a few tenths of a microsecond, so a step due
// now may read as a hair short of it.
constexpr double kStepTolerance = 1e-4;

Color colorForStyle(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor();
}

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : ActivityIndicatorView(Rect(0, 0, diameterForStyle(style), diameterForStyle(style)), style) {}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame, ActivityIndicatorStyle style)
    : View(frame), style_(style), color_(colorForStyle(style)) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  // A new indicator is not animating, so the rule for stopped ones applies from the start.
  setHidden(hidesWhenStopped_);
}

ActivityIndicatorView::~ActivityIndicatorView() {
  // The timer's callback holds a plain pointer to this view, so it must not fire after the view is
  // gone.
  timer_.stop();
}

double ActivityIndicatorView::diameterForStyle(ActivityIndicatorStyle style) {
  return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorStyle style) {
  style_ = style;
  // Changing the style replaces any colour set earlier, so a custom colour has to be set after the
  // style.
  setColor(colorForStyle(style));
}

void ActivityIndicatorView::setColor(const Color& color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While it spins the view stays visible; the new setting takes effect at the next stop.
  if (!isAnimating()) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  // A second start changes nothing, so the spin neither jumps nor gains another timer.
  if (isAnimating()) return;
  stepStart_ = nowSince1970();
  timer_.start(kStepInterval, true, [this](Timer&) { advance(); });
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  if (!timer_) return;
  // Catches up with the clock first, so the spoke left showing matches the moment of stopping.
  // step_ is kept, and a later start goes on from there.
  advance();
  timer_.stop();
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::advance() {
  // Steps follow the clock rather than counting ticks, so a late tick still lands on the right
  // spoke.
  double steps = std::floor((nowSince1970() - stepStart_) / kStepInterval + kStepTolerance);
  if (steps < 1) return;
  // The remainder is taken before the cast, so a huge step count after a long pause still fits an
  // int.
  step_ = (step_ + static_cast<int>(std::fmod(steps, kSpokes))) % kSpokes;
  // Moves on by whole steps rather than to the present time, so the remainder counts towards the
  // next one: after 2.4 intervals, two steps are taken and 0.4 is carried over.
  stepStart_ += steps * kStepInterval;
  setNeedsDisplay();
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  double diameter = diameterForStyle(style_);
  return {diameter, diameter};
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect&) {
  // The size follows the style, not the frame, so a larger frame only centres the same ring.
  double radius = diameterForStyle(style_) / 2;
  Point middle = bounds().center();
  context.setLineCap(LineCap::Round);
  // For a diameter of 20 the line is 1.8 wide and spokes run from 4.5 to 9 points out. The round
  // cap adds 0.9, ending at 9.9, just inside the radius of 10.
  context.setLineWidth(radius * 0.18);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // Spokes behind the leading one fade in turn.
    int behind = (step_ - spoke + kSpokes) % kSpokes;
    // Spoke 0 points straight up, and the following ones go clockwise.
    double angle = -std::numbers::pi / 2 + spoke * 2 * std::numbers::pi / kSpokes;
    Point inner{middle.x + std::cos(angle) * radius * 0.45, middle.y + std::sin(angle) * radius * 0.45};
    Point outer{middle.x + std::cos(angle) * radius * 0.9, middle.y + std::sin(angle) * radius * 0.9};
    // The leading spoke keeps the full alpha and the one furthest behind gets a fifth of it, with
    // even steps between.
    context.setStrokeColor(color_.withAlpha(color_.alpha * (1 - 0.8 * behind / (kSpokes - 1))));
    context.strokeLine(inner, outer);
  }
}

}  // namespace platform
